#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

namespace platterix {

// The start-up window (`Splash`): borderless, centred, out of the task bar, a picture with a
// grey line and a white caption. Its timer fires once, 2000 ms after the window exists.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    // `timerStep` runs on the timer's tick; `closeStep` whenever the window closes.
    SplashWindow(std::function<void()> timerStep, std::function<void()> closeStep);

    QTimer Timer1;
    void Timer1_Timer();
    bool timerStepDone() const { return timerStepDone_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> timerStep_;
    std::function<void()> closeStep_;
    bool timerStepDone_ = false;
    bool closed_ = false;
};

}  // namespace platterix
