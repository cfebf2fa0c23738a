#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace platterix::testing {

// Answers the next modal dialog from the test: as soon as one is up, `answer` gets it (and
// must close it). Gives up after a few seconds, so a test never waits for a person; `answered`
// (when given) tells whether it ran.
inline void AnswerNextModal(std::function<void(QWidget*)> answer, bool* answered = nullptr) {
    if (answered) *answered = false;
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [answer, answered, tries, poll] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            if (answered) *answered = true;
            answer(dialog);
            *poll = nullptr;  // breaks the cycle
            return;
        }
        if (++*tries > 500) {
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

}  // namespace platterix::testing
