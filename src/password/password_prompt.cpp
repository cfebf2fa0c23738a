#include "password_prompt.h"

#include "password/prompt_verdict.h"
#include "password/stored_password.h"
#include "password_window_parts.h"
#include "platform/front_keeper.h"
#include "platform/screen_metrics.h"
#include "platform/window_manager.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHideEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QtConcurrent/QtConcurrentRun>

namespace platterix {

using namespace password_window;

namespace {

// Places in twips: the window's inner size, and each element relative to the window or,
// for the frame's elements, to the frame.
constexpr TwipsRect kWindow{0, 0, 3144, 2868};
constexpr TwipsRect kFrame1{120, 0, 2892, 2292};
constexpr TwipsRect kText1{240, 360, 2412, 480};
constexpr TwipsRect kCommand3{1030, 2400, 1092, 372};
// Outside the window: never seen, yet able to hold the focus.
constexpr TwipsRect kCommand4{10000, 2400, 492, 372};
// The keypad's "1" key, in the frame.
constexpr double kKeypadLeft = 240;
constexpr double kKeypadTop = 1080;
constexpr double kEntryPointSize = 22.2;
constexpr int kMaxEntryLength = 10;

QString& LastVerdict() {
    static QString verdict;
    return verdict;
}

}  // namespace

PasswordPrompt::PasswordPrompt(const QString& storedPassword, WindowManager& windowManager,
                               QWidget* parent, GuessDelay* guessDelay)
    : QDialog(parent),
      storedPassword_(storedPassword),
      windowManager_(windowManager),
      guessDelay_(guessDelay ? *guessDelay : ownDelay_),
      keeper_(std::make_unique<FrontKeeper>(*this, windowManager)) {
    buildWindow();
    connect(&check_, &QFutureWatcher<bool>::finished, this, [this] {
        checking_ = false;
        if (!up_) return;  // closed some other way meanwhile
        settle(check_.result());
        QDialog::done(verdict_ == kVerdictRight ? QDialog::Accepted : QDialog::Rejected);
    });
    waitTicker_.setInterval(1000);
    connect(&waitTicker_, &QTimer::timeout, this, &PasswordPrompt::showWait);
}

PasswordPrompt::~PasswordPrompt() {
    // Destroyed while still up (its parent went first): the same way out as any other. A
    // check still running ends on its own; its result is not waited for.
    Form_QueryUnload();
    keeper_.reset();
}

QString PasswordPrompt::LastPromptResult() {
    return LastVerdict();
}

void PasswordPrompt::buildWindow() {
    setObjectName(QStringLiteral("pedida"));
    setWindowTitle(QStringLiteral("Password"));
    // A fixed tool window with a close box only; tool windows stay out of the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(FormFont());

    const double perPixel = twips::PerPixel();
    setFixedSize(ToPixels(kWindow, perPixel).size());

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(ToPixels(kFrame1, perPixel));

    Text1 = new QLineEdit(Frame1);
    Text1->setGeometry(ToPixels(kText1, perPixel));
    StyleEntryField(*Text1, kEntryPointSize, kMaxEntryLength);
    // Typed characters are taken as they come and shown as "*" only: never copied, dragged
    // or shown in clear, not even the last one typed for a moment.
    Text1->setEchoMode(QLineEdit::Password);
    Text1->setStyleSheet(QStringLiteral(
        "QLineEdit { lineedit-password-character: 42; lineedit-password-mask-delay: 0; }"));

    AddKeypad(*Frame1, kKeypadLeft, kKeypadTop, perPixel,
              [this](QChar digit) { Keypad_Click(digit); });

    Command3 = new QPushButton(QStringLiteral("OK"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(ToPixels(kCommand3, perPixel));
    // Enter confirms the typed entry, as OK does.
    Command3->setDefault(true);
    connect(Command3, &QPushButton::clicked, this, &QDialog::accept);

    Command4 = AddFocusSink(*this, "Command4", kCommand4, perPixel);
    // Holding the focus after a key press, it leaves Enter to OK; Space presses nothing.
    Command4->setAutoDefault(false);

    CentreOnScreen(*this);
}

void PasswordPrompt::setVisible(bool visible) {
    if (visible && !isVisible() && !windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // The window manager makes it topmost before it is first shown, and shows it.
        Form_Resize();
        if (isVisible()) return;
    }
    QDialog::setVisible(visible);
}

void PasswordPrompt::Form_Resize() {
    windowManager_.makeTopmost(*this);
}

void PasswordPrompt::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        up_ = true;
        Text1->clear();
        CentreOnScreen(*this);
        showWait();
        // Taken as soon as the X server shows the prompt, and again once it is active.
        keeper_->hold();
    }
    QDialog::showEvent(event);
}

bool PasswordPrompt::takesEntry() const {
    return guessDelay_.remaining().count() == 0;
}

QString PasswordPrompt::waitText() const {
    return takesEntry() ? QString()
                        : QStringLiteral("Try again in %1 s").arg(guessDelay_.remainingSeconds());
}

// While a wait lasts the frame says how long, and neither the keypad, the entry field nor OK
// take anything.
void PasswordPrompt::showWait() {
    const bool open = takesEntry() && !checking_;
    Frame1->setTitle(waitText());
    Frame1->setEnabled(open);
    Command3->setEnabled(open);
    if (!takesEntry() && !waitTicker_.isActive()) waitTicker_.start();
    if (takesEntry()) waitTicker_.stop();
    if (open && up_ && !Text1->hasFocus()) Text1->setFocus();
}

bool PasswordPrompt::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(event);
}

void PasswordPrompt::Form_Activate() {
    if (!up_) return;
    keeper_->hold();
}

void PasswordPrompt::Keypad_Click(QChar digit) {
    if (Text1->text().size() < kMaxEntryLength) Text1->setText(Text1->text() + digit);
    // So that Space does not press the same key again.
    Command4->setFocus();
}

// Every way out yields the verdict, whichever button or key it came by. The digest is
// checked off the user-interface thread; the prompt closes once it is known.
void PasswordPrompt::done(int /*result*/) {
    if (checking_) return;  // the check under way closes the prompt
    if (!up_ || !takesEntry()) {
        // Not shown, or closed while it takes no entry: nothing was tried.
        Form_QueryUnload();
        QDialog::done(verdict_ == kVerdictRight ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    startCheck();
}

void PasswordPrompt::startCheck() {
    checking_ = true;
    showWait();
    // Copies: the thread never touches the prompt, which may be gone when it ends.
    check_.setFuture(QtConcurrent::run(
        [entry = Text1->text(), stored = storedPassword_] {
            return stored_password::Matches(entry, stored);
        }));
}

void PasswordPrompt::hideEvent(QHideEvent* event) {
    // Hidden by the caller without closing: still a way out.
    if (!event->spontaneous()) Form_QueryUnload();
    QDialog::hideEvent(event);
}

// The ways out that cannot wait for a check (hidden by the caller, destroyed) check here.
void PasswordPrompt::Form_QueryUnload() {
    if (!up_) return;
    settle(takesEntry() && stored_password::Matches(Text1->text(), storedPassword_));
}

void PasswordPrompt::settle(bool matches) {
    up_ = false;
    verdict_ = matches ? QString(kVerdictRight) : QString(kVerdictWrong);
    LastVerdict() = verdict_;
    // An empty entry guesses nothing: closing the prompt untouched costs no wait.
    if (matches) {
        guessDelay_.rightPassword();
    } else if (!Text1->text().isEmpty()) {
        guessDelay_.wrongPassword();
    }
    Text1->clear();
    waitTicker_.stop();
    keeper_->release();
}

}  // namespace platterix
