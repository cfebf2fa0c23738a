/*
 * Adds the Sound Output submenu and the Even Loudness, Rooms and All Rooms Settings items to a
 * given menu, and carries out what they choose. Each choice is written to ProgramConfig through a
 * Remember call and then passed to the player when player_ returns one. watchLocalSpeakers keeps
 * its own SnapcastControl and LocalSpeakers only while the chosen output is Snapcast, and
 * reconnects when the server changes. Their problem text goes to the operator notices once those
 * are set. Both dialogs are held by QPointer and delete themselves on close, so the pointer
 * empties and the next request makes a new dialog.
 */
#include "sound_menu.h"

#include "platform/sound_device_caption.h"

#include "all_rooms_dialog.h"
#include "platform/media_player.h"
#include "platform/operator_notices.h"
#include "platform/snapcast_local_speakers.h"
#include "rooms_dialog.h"
#include "settings/sound_config.h"

#include <QActionGroup>
#include <QMenu>

namespace platterix {

SoundMenu::SoundMenu(QMenu& modeMenu, ProgramConfig& config,
                     std::function<MediaPlayer*()> player, QObject* parent)
    : QObject(parent), config_(config), player_(std::move(player)) {
    modeMenu.addSeparator();
    output_ = modeMenu.addMenu(QStringLiteral("Sound &Output"));
    output_->setObjectName(QStringLiteral("soundOutputMenu"));
    connect(output_, &QMenu::aboutToShow, this, &SoundMenu::fillOutputs);
    evenLoudness_ = modeMenu.addAction(QStringLiteral("Even &Loudness"));
    evenLoudness_->setObjectName(QStringLiteral("evenLoudnessItem"));
    evenLoudness_->setCheckable(true);
    // The item starts from the stored choice; it is connected afterward, so this first setChecked
    // is not written back.
    evenLoudness_->setChecked(ReadSoundChoices(config_).evenLoudness);
    connect(evenLoudness_, &QAction::toggled, this, &SoundMenu::setEvenLoudness);
    rooms_ = modeMenu.addAction(QStringLiteral("&Rooms..."));
    rooms_->setObjectName(QStringLiteral("roomsItem"));
    connect(rooms_, &QAction::triggered, this, &SoundMenu::showRooms);
    allRoomsSettings_ = modeMenu.addAction(QStringLiteral("All Rooms Se&ttings..."));
    allRoomsSettings_->setObjectName(QStringLiteral("allRoomsSettingsItem"));
    connect(allRoomsSettings_, &QAction::triggered, this, &SoundMenu::showAllRoomsSettings);
    // Filled once now so the submenu has items before it first opens; it is filled again on each
    // aboutToShow.
    fillOutputs();
    // Starts the speakers watch when the stored output is already Snapcast.
    watchLocalSpeakers();
}

SoundMenu::~SoundMenu() {
    // The speakers watch reports to the control it holds: it goes first.
    speakers_.reset();
}

void SoundMenu::setNotices(OperatorNotices* notices) {
    notices_ = notices;
    // Passes on the current state at once, so a problem found before the notices were set is still
    // shown; with no watch, an empty text clears the notice.
    showSpeakersProblem(speakers_ ? speakers_->problem() : QString());
}

AllRoomsDialog* SoundMenu::showAllRoomsSettings() {
    // An open dialog is only raised, and the operator check is not asked again.
    if (allRoomsDialog_) {
        allRoomsDialog_->raise();
        return allRoomsDialog_;
    }
    // When no check is set, the dialog opens without asking.
    if (operatorCheck_ && !operatorCheck_()) return nullptr;
    allRoomsDialog_ = new AllRoomsDialog(ReadSoundChoices(config_), qobject_cast<QWidget*>(parent()));
    allRoomsDialog_->setAttribute(Qt::WA_DeleteOnClose);
    AllRoomsDialog* dialog = allRoomsDialog_;
    // The dialog pointer is captured by value because allRoomsDialog_ empties when the dialog
    // closes and deletes itself.
    connect(dialog, &QDialog::accepted, this,
            [this, dialog] { applyAllRooms(dialog->target(), dialog->localSpeakers()); });
    dialog->open();
    return dialog;
}

void SoundMenu::applyAllRooms(const SnapcastTarget& target, bool localSpeakers) {
    // When the target cannot be remembered, nothing else changes: the local speakers choice is not
    // stored and the player keeps its target.
    if (!RememberSnapcastTarget(config_, target)) return;
    RememberLocalSpeakers(config_, localSpeakers);
    if (MediaPlayer* player = player_()) player->setSnapcastTarget(target);
    watchLocalSpeakers();
}

void SoundMenu::watchLocalSpeakers() {
    const SoundChoices choices = ReadSoundChoices(config_);
    // Any output other than Snapcast drops the watch and then its connection, and clears the
    // notice.
    if (choices.output != QStringView(kSnapcastOutput)) {
        speakers_.reset();
        speakersControl_.reset();
        showSpeakersProblem({});
        return;
    }
    // Another server: another connection. The same one: only the choice may have changed.
    if (!speakersControl_ || speakersTarget_ != choices.snapcast) {
        // The old watch is dropped before its control is replaced, because it reports to the
        // control it was given.
        speakers_.reset();
        speakersControl_ = std::make_unique<SnapcastControl>();
        speakersTarget_ = choices.snapcast;
        speakersControl_->connectTo(choices.snapcast.host, choices.snapcast.port);
        speakers_ = std::make_unique<LocalSpeakers>(*speakersControl_, choices.snapcast.host,
                                                    choices.localSpeakers);
        connect(speakers_.get(), &LocalSpeakers::problemChanged, this,
                &SoundMenu::showSpeakersProblem);
    }
    // Runs for a new watch and a kept one alike, so a changed local-speakers choice on the same
    // server still takes effect.
    speakers_->setWanted(choices.localSpeakers);
    showSpeakersProblem(speakers_->problem());
}

void SoundMenu::showSpeakersProblem(const QString& problem) {
    if (!notices_) return;
    if (problem.isEmpty()) {
        notices_->clear(NoticeTopic::LocalSpeakers,
                        QStringLiteral("This machine's snapclient plays all rooms again"));
    } else {
        notices_->raise(NoticeTopic::LocalSpeakers, problem);
    }
}

void SoundMenu::fillOutputs() {
    output_->clear();
    // A new group each time makes the items exclusive, so ticking one unticks the others.
    auto* group = new QActionGroup(output_);
    const QString chosen = ReadSoundChoices(config_).output;
    const auto add = [&](const QString& caption, const QString& device) {
        QAction* item = output_->addAction(caption);
        item->setCheckable(true);
        item->setActionGroup(group);
        item->setData(device);
        // An empty stored output counts as "auto", so Automatic is ticked before anything has been
        // chosen.
        item->setChecked(device == (chosen.isEmpty() ? QStringLiteral("auto") : chosen));
        connect(item, &QAction::triggered, this, [this, device] { chooseOutput(device); });
        return item;
    };
    add(QStringLiteral("Automatic"), QStringLiteral("auto"));
    add(QStringLiteral("All rooms (Snapcast)"), QString::fromUtf16(kSnapcastOutput));
    // Automatic and All rooms are always listed, so only a device choice can be missing from the
    // menu.
    bool chosenListed = chosen.isEmpty() || chosen == QStringView(kSnapcastOutput);
    if (MediaPlayer* player = player_()) {
        for (const SoundDevice& device : player->soundDevices()) {
            // The player's own "auto" device is skipped, because Automatic already stands for it.
            if (device.name == u"auto") continue;
            add(SoundDeviceCaption(device.name, device.description), device.name);
            chosenListed = chosenListed || device.name == chosen;
        }
    }
    // A chosen device that is gone stays chosen, and visible as such.
    if (!chosenListed) add(QStringLiteral("%1 (not found)").arg(chosen), chosen);
}

void SoundMenu::chooseOutput(const QString& device) {
    RememberSoundOutput(config_, device);
    if (MediaPlayer* player = player_()) player->setSoundOutput(device);
    // Filled again so the tick moves to the new device.
    fillOutputs();
    // Switching to or from Snapcast starts or drops the speakers watch.
    watchLocalSpeakers();
}

RoomsDialog* SoundMenu::showRooms() {
    if (!rooms_dialog_) {
        MediaPlayer* player = player_();
        // With no player yet, the volume limit is taken as 100.
        rooms_dialog_ = new RoomsDialog(ReadSoundChoices(config_).snapcast,
                                        player ? player->volumeLimit() : 100,
                                        qobject_cast<QWidget*>(parent()));
        rooms_dialog_->setObjectName(QStringLiteral("roomsDialog"));
        rooms_dialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    rooms_dialog_->show();
    rooms_dialog_->raise();
    return rooms_dialog_;
}

void SoundMenu::setEvenLoudness(bool on) {
    RememberEvenLoudness(config_, on);
    // Keeps the item in step when the call comes from outside. The toggled signal this raises
    // re-enters with the item already matching, so the nesting stops after one level.
    if (evenLoudness_->isChecked() != on) evenLoudness_->setChecked(on);
    if (MediaPlayer* player = player_()) player->setEvenLoudness(on);
}

}  // namespace platterix
