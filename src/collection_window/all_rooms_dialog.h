#pragma once

#include "platform/snapcast_control.h"
#include "platform/snapcast_local_speakers.h"
#include "platform/sound_choices.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace platterix {

// "All Rooms Settings...": the Snapcast server of all rooms (its address, this machine when
// empty; its control port), the stream the jukebox feeds, and whether this machine's own
// speakers play too. While open it watches the server named and says whether a snapclient
// of this machine is connected to it. OK keeps only settings that pass the checks; what is
// wrong is said in the dialog, which stays open.
class AllRoomsDialog : public QDialog {
    Q_OBJECT
public:
    explicit AllRoomsDialog(const SoundChoices& current, QWidget* parent = nullptr);
    ~AllRoomsDialog() override;

    // What the fields say (checked only on OK).
    SnapcastTarget target() const;
    bool localSpeakers() const;

    QLineEdit* serverField() const { return server_; }
    QSpinBox* portField() const { return port_; }
    QLineEdit* streamField() const { return stream_; }
    QCheckBox* localSpeakersBox() const { return speakers_; }
    QLabel* speakersLine() const { return speakersLine_; }
    QLabel* problemLine() const { return problem_; }

    void accept() override;

private:
    // Watches the server the fields name, when they name one that passes the checks.
    void watchServer();
    void showSpeakers();
    void growToFit();

    QLineEdit* server_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLineEdit* stream_ = nullptr;
    QCheckBox* speakers_ = nullptr;
    QLabel* speakersLine_ = nullptr;
    QLabel* problem_ = nullptr;
    SnapcastTarget watched_;
    std::unique_ptr<SnapcastControl> control_;
    MachineIdentity me_;
};

}  // namespace platterix
