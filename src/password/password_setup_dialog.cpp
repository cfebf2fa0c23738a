#include "password_setup_dialog.h"

#include "password_window_parts.h"
#include "platform/file_system.h"
#include "platform/front_keeper.h"
#include "platform/screen_metrics.h"
#include "settings/settings_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QHideEvent>
#include <QShowEvent>

#include <algorithm>

namespace platterix {

using namespace password_window;

namespace {

// Places in twips: the window's inner size, and each element relative to the window or,
// for the frame's elements, to the frame.
constexpr TwipsRect kWindow{0, 0, 5016, 2388};
constexpr TwipsRect kFrame1{120, 96, 3540, 2172};
constexpr TwipsRect kCommand14{240, 360, 612, 470};
constexpr TwipsRect kText1{840, 360, 2412, 480};
constexpr TwipsRect kCheck1{3888, 156, 972, 252};
constexpr TwipsRect kImage1{3792, 408, 384, 384};
constexpr TwipsRect kCommand3{3804, 1512, 1092, 372};
constexpr TwipsRect kCommand4{3804, 1896, 1092, 372};
// Outside the window: never seen, yet able to hold the focus.
constexpr TwipsRect kCommand13{100000, 960, 492, 252};
// The keypad's "1" key, in the frame.
constexpr double kKeypadLeft = 600;
constexpr double kKeypadTop = 1080;
constexpr double kEntryPointSize = 18;

// Icons are painted on a design grid and scaled, so they stay sharp on any pixel ratio.
QPixmap PaintIcon(const QSize& size, const QSizeF& grid, void (*paint)(QPainter&)) {
    const qreal ratio = qApp->devicePixelRatio();
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size.width() / grid.width(), size.height() / grid.height());
    paint(painter);
    return pixmap;
}

// A backspace key: a tag pointing left with a cross in it.
void PaintDeleteSign(QPainter& painter) {
    QPainterPath tag;
    tag.moveTo(1, 8);
    tag.lineTo(8, 1);
    tag.lineTo(23, 1);
    tag.lineTo(23, 15);
    tag.lineTo(8, 15);
    tag.closeSubpath();
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xF4, 0xF4, 0xF4));
    painter.drawPath(tag);
    painter.setPen(QPen(QColor(0xC0, 0x10, 0x10), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(11.5, 4.5), QPointF(18.5, 11.5));
    painter.drawLine(QPointF(11.5, 11.5), QPointF(18.5, 4.5));
}

// A closed padlock: a steel shackle over a brass body with a keyhole.
void PaintPadlock(QPainter& painter) {
    QPainterPath shackle;
    shackle.moveTo(6.5, 11);
    shackle.lineTo(6.5, 7.5);
    shackle.arcTo(QRectF(6.5, 2.5, 9, 9), 180, -180);
    shackle.lineTo(15.5, 11);
    painter.setPen(QPen(QColor(0x70, 0x70, 0x78), 2.4, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shackle);

    painter.setPen(QPen(QColor(0x8A, 0x6A, 0x10), 1.2));
    painter.setBrush(QColor(0xD8, 0xA8, 0x28));
    painter.drawRoundedRect(QRectF(3, 10, 16, 11), 2, 2);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3A, 0x2A, 0x05));
    painter.drawEllipse(QPointF(11, 14.3), 1.7, 1.7);
    painter.drawRect(QRectF(10.35, 14.5, 1.3, 3.8));
}

}  // namespace

PasswordSetupDialog::PasswordSetupDialog(SettingsState& settings, const FileSystem& fs,
                                         WindowManager& windowManager, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      fs_(fs),
      entry_(settings.passwordEnabled),
      keeper_(std::make_unique<FrontKeeper>(*this, windowManager, FrontKeeper::Keep::InView)) {
    buildWindow();
    Form_Load();
}

PasswordSetupDialog::~PasswordSetupDialog() = default;

void PasswordSetupDialog::buildWindow() {
    setObjectName(QStringLiteral("pass"));
    setWindowTitle(QStringLiteral("Password"));
    // A fixed tool window with a close box only; tool windows stay out of the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(FormFont());

    const double perPixel = twips::PerPixel();
    setFixedSize(ToPixels(kWindow, perPixel).size());

    Frame1 = new QGroupBox(QStringLiteral("Enter New Password"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(ToPixels(kFrame1, perPixel));

    Command14 = new QPushButton(Frame1);
    Command14->setObjectName(QStringLiteral("Command14"));
    Command14->setGeometry(ToPixels(kCommand14, perPixel));
    Command14->setToolTip(QStringLiteral("Delete Password"));
    Command14->setAccessibleName(QStringLiteral("Delete Password"));
    const QSize signSize(24, 16);
    Command14->setIcon(QIcon(PaintIcon(signSize, signSize, PaintDeleteSign)));
    Command14->setIconSize(signSize);
    connect(Command14, &QPushButton::clicked, this, &PasswordSetupDialog::Command14_Click);

    Text1 = new QLineEdit(Frame1);
    Text1->setGeometry(ToPixels(kText1, perPixel));
    StyleEntryField(*Text1, kEntryPointSize, PasswordEntry::kMaxLength);
    // Only the keypad writes here; the field shows one "*" per character and never the
    // digits themselves.
    Text1->setReadOnly(true);

    AddKeypad(*Frame1, kKeypadLeft, kKeypadTop, perPixel,
              [this](QChar digit) { Keypad_Click(digit); });

    Check1 = new QCheckBox(QStringLiteral("Enabled"), this);
    Check1->setObjectName(QStringLiteral("Check1(1)"));
    // Wider than designed when the caption needs it in the font at hand, up to the window's
    // edge, so that "Enabled" is never cut.
    QRect checkPlace = ToPixels(kCheck1, perPixel);
    checkPlace.setWidth(
        std::clamp(Check1->sizeHint().width(), checkPlace.width(), width() - checkPlace.left()));
    Check1->setGeometry(checkPlace);
    Check1->setToolTip(QStringLiteral("Enable/Disable Password"));
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { entry_.setLockEnabled(on); });

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QRect imagePlace = ToPixels(kImage1, perPixel);
    Image1->setGeometry(imagePlace);
    Image1->setToolTip(QStringLiteral("Enable/Disable Password"));
    Image1->setAccessibleName(QStringLiteral("Padlock"));
    Image1->setAlignment(Qt::AlignCenter);
    const int lockSide = std::min(imagePlace.width(), imagePlace.height()) - 2;
    Image1->setPixmap(PaintIcon(QSize(lockSide, lockSide), QSizeF(22, 22), PaintPadlock));

    Command3 = new QPushButton(QStringLiteral("OK"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(ToPixels(kCommand3, perPixel));
    connect(Command3, &QPushButton::clicked, this, &PasswordSetupDialog::Command3_Click);

    Command4 = new QPushButton(QStringLiteral("CANCEL"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setGeometry(ToPixels(kCommand4, perPixel));
    connect(Command4, &QPushButton::clicked, this, &PasswordSetupDialog::Command4_Click);

    // FocusSink. As the dialog's default button it also takes the Enter key wherever the
    // focus is not on another button, so Enter never presses a keypad key or OK unseen.
    Command13 = AddFocusSink(*this, "Command13", kCommand13, perPixel);
    Command13->setDefault(true);

    CentreOnScreen(*this);
}

void PasswordSetupDialog::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // Every opening starts afresh, even when a caller shows the same object again.
        Form_Load();
        CentreOnScreen(*this);
        keeper_->hold();
    }
    QDialog::showEvent(event);
}

void PasswordSetupDialog::hideEvent(QHideEvent* event) {
    // Closed or hidden by the program; a window manager's minimise is undone instead.
    if (!event->spontaneous()) keeper_->release();
    QDialog::hideEvent(event);
}

void PasswordSetupDialog::Form_Load() {
    entry_ = PasswordEntry(settings_.passwordEnabled);
    Check1->setChecked(settings_.passwordEnabled);
    showEntry();
    Command13->setFocus();
}

void PasswordSetupDialog::Keypad_Click(QChar digit) {
    entry_.appendDigit(digit);
    showEntry();
    // So that Space or Enter do not press the same key again.
    Command13->setFocus();
}

void PasswordSetupDialog::Command14_Click() {
    entry_.deletePassword();
    showEntry();
}

void PasswordSetupDialog::Command3_Click() {
    entry_.confirm(settings_);
    // A failed write keeps the new state until the program ends; the caller tells the operator.
    settingsWritten_ = WriteSettings(fs_, settings_);
    accept();
}

void PasswordSetupDialog::Command4_Click() {
    reject();
}

void PasswordSetupDialog::reject() {
    entry_.cancel();
    Check1->setChecked(entry_.lockEnabled());
    showEntry();
    QDialog::reject();
}

void PasswordSetupDialog::showEntry() {
    Text1->setText(QString(entry_.entry().size(), u'*'));
}

}  // namespace platterix
