/*
 * The dialog builds its form from the current SoundChoices, then keeps one SnapcastControl
 * connected to the host and port the fields name, rebuilt only when they change after editing
 * finishes. The control's status and problem signals, and the speakers box, redraw the speakers
 * line, which names this machine's connected snapclients. OK checks target() with
 * SnapcastTargetProblem and closes only when no problem is given; otherwise the problem line shows
 * it and the dialog grows to fit.
 */
#include "all_rooms_dialog.h"

#include "named.h"
#include "platform/snapcast_target.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace platterix {

namespace {

QLabel* PlainLine(const char* name) {
    auto* line = Named(new QLabel, name);
    // Plain text, so a client name or problem holding markup is shown as written.
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    return line;
}

}  // namespace

AllRoomsDialog::AllRoomsDialog(const SoundChoices& current, QWidget* parent)
    : QDialog(parent), me_(LocalSpeakers::CurrentMachine()) {
    setObjectName(QStringLiteral("allRoomsDialog"));
    setWindowTitle(QStringLiteral("All Rooms Settings"));
    auto* form = new QFormLayout;
    server_ = Named(new QLineEdit(current.snapcast.host), "server");
    server_->setPlaceholderText(QStringLiteral("this machine"));
    server_->setMaxLength(253);
    form->addRow(QStringLiteral("Snapcast &server:"), server_);
    port_ = Named(new QSpinBox, "port");
    port_->setRange(1, 65535);
    // The spin box accepts only 1 to 65535, so a stored port of 0 is shown as the port of a
    // default SnapcastTarget.
    port_->setValue(current.snapcast.port == 0 ? SnapcastTarget().port : current.snapcast.port);
    form->addRow(QStringLiteral("&Control port:"), port_);
    stream_ = Named(new QLineEdit(current.snapcast.stream), "stream");
    stream_->setMaxLength(snapcast::kMaxIdChars);
    form->addRow(QStringLiteral("S&tream:"), stream_);
    speakers_ = Named(new QCheckBox(QStringLiteral("This machine's speakers &too")), "localSpeakers");
    speakers_->setChecked(current.localSpeakers);
    form->addRow(speakers_);

    speakersLine_ = PlainLine("speakersLine");
    problem_ = PlainLine("problemLine");
    problem_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &AllRoomsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AllRoomsDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(speakersLine_);
    layout->addWidget(problem_);
    layout->addWidget(buttons);
    setMinimumWidth(440);

    connect(server_, &QLineEdit::editingFinished, this, &AllRoomsDialog::watchServer);
    connect(port_, &QSpinBox::editingFinished, this, &AllRoomsDialog::watchServer);
    connect(speakers_, &QCheckBox::toggled, this, &AllRoomsDialog::showSpeakers);
    // Run once here so the watch starts and the speakers line has a text before the dialog is
    // first shown.
    watchServer();
}

AllRoomsDialog::~AllRoomsDialog() = default;

SnapcastTarget AllRoomsDialog::target() const {
    return {server_->text().trimmed(), static_cast<quint16>(port_->value()),
            stream_->text().trimmed()};
}

bool AllRoomsDialog::localSpeakers() const {
    return speakers_->isChecked();
}

void AllRoomsDialog::accept() {
    const QString problem = SnapcastTargetProblem(target());
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
    growToFit();
    // With a problem the dialog stays open, the problem line visible.
    if (problem.isEmpty()) QDialog::accept();
}

void AllRoomsDialog::watchServer() {
    SnapcastTarget wanted = target();
    // Setting the stream to its default makes a change of stream alone compare equal to watched_,
    // so it never causes a reconnect.
    wanted.stream = SnapcastTarget().stream;  // the stream plays no part in the clients
    // Reconnects only when host or port changed, or when no control exists yet.
    if (control_ && wanted == watched_) return;
    control_.reset();
    watched_ = wanted;
    if (SnapcastTargetProblem(wanted).isEmpty()) {
        control_ = std::make_unique<SnapcastControl>();
        connect(control_.get(), &SnapcastControl::statusChanged, this, &AllRoomsDialog::showSpeakers);
        connect(control_.get(), &SnapcastControl::problemChanged, this, &AllRoomsDialog::showSpeakers);
        // The signals are connected before connecting, so no status change is missed.
        control_->connectTo(wanted.host, wanted.port);
    }
    showSpeakers();
}

void AllRoomsDialog::showSpeakers() {
    QString text;
    if (!control_) {
        text = QStringLiteral("This machine's speakers: the server's address is not valid.");
    } else if (!control_->isReady()) {
        text = control_->problem().isEmpty()
                   ? QStringLiteral("This machine's speakers: asking the Snapcast server...")
                   : QStringLiteral("This machine's speakers: %1.").arg(control_->problem());
    } else {
        // The ids of this machine's clients, as ThisMachinesClients finds them from the status,
        // this machine's identity and whether the watched host is this machine.
        const std::vector<QString> mine =
            ThisMachinesClients(control_->status(), me_, IsServerHere(watched_.host, me_));
        text = LocalSpeakersProblem(control_->status(), mine, true);
        // An empty text means no problem was found; the connected ones among those clients are
        // then named.
        if (text.isEmpty()) {
            QStringList names;
            for (const QString& id : mine) {
                const SnapcastClient* client = control_->status().client(id);
                if (client->connected) {
                    names << QStringLiteral("\"%1\"").arg(
                        RoomCaption(control_->status().clients, *client));
                }
            }
            // Wording follows the count of names: two give "snapclients "a", "b" are connected:
            // …".
            text = (names.size() == 1
                        ? QStringLiteral("This machine's snapclient %1 is connected: %2.")
                        : QStringLiteral("This machine's snapclients %1 are connected: %2."))
                       .arg(names.join(QStringLiteral(", ")),
                            speakers_->isChecked()
                                ? QStringLiteral("its speakers play all rooms")
                                : QStringLiteral("muted while this option is off"));
        } else if (!speakers_->isChecked()) {
            // With the box off, the problem text is replaced by this plain statement.
            text = QStringLiteral("No snapclient of this machine is connected to the server.");
        }
    }
    speakersLine_->setText(text);
    growToFit();
}

void AllRoomsDialog::growToFit() {
    // Wrapped lines that grow must not squeeze the fields.
    const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                     : sizeHint().height();
    // The dialog only grows here, never shrinks.
    if (needed > height()) resize(width(), needed);
}

}  // namespace platterix
