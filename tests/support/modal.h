#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace platterix::testing {

inline constexpr const char* kModalAnswerName = "platterix-test-modal-answer";

// Answers the next modal dialog from the test: as soon as one is up, `answer` gets it (and
// must close it). Gives up after a few seconds, so a test never waits for a person; `answered`
// (when given) tells whether it ran.
inline void AnswerNextModal(std::function<void(QWidget*)> answer, bool* answered = nullptr) {
    if (answered) *answered = false;
    // The application owns the poller, so one still waiting when a test ends goes with it.
    // The first look comes as soon as the event loop runs, then one every 10 ms.
    auto* poller = new QTimer(qApp);
    poller->setObjectName(kModalAnswerName);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poller, &QTimer::timeout, poller,
                     [poller, answer = std::move(answer), answered, tries] {
                         QWidget* dialog = QApplication::activeModalWidget();
                         // A dialog another answer has taken is on its way out.
                         if (dialog && dialog->property(kModalAnswerName).toBool()) {
                             dialog = nullptr;
                         }
                         poller->setInterval(10);
                         if (!dialog && ++*tries <= 500) return;
                         poller->stop();
                         poller->deleteLater();
                         if (!dialog) return;
                         const QPointer<QWidget> taken(dialog);
                         taken->setProperty(kModalAnswerName, true);
                         if (answered) *answered = true;
                         answer(dialog);
                         // Once closed, the same dialog may be shown and answered again.
                         if (taken && !taken->isVisible()) {
                             taken->setProperty(kModalAnswerName, QVariant());
                         }
                     });
    poller->start(0);
}

// Drops the answers still waiting, so that one a test did not use cannot answer the dialog
// of the next test.
inline void CancelModalAnswers() {
    for (QTimer* poller : qApp->findChildren<QTimer*>(kModalAnswerName, Qt::FindDirectChildrenOnly)) {
        delete poller;
    }
}

}  // namespace platterix::testing
