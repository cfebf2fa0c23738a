#pragma once

#include "phone/phone_desk.h"
#include "phone/phone_settings.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace platterix {

class JukeboxWindow;
class PhoneServer;
class PlayerWindow;
struct JukeboxContext;

// Requests from phones, wired into the program: the operator's settings from the program's
// configuration, the desk answering on this (the screen's) thread over the real queue, the
// server, the invitation on the screen and the notice when the service cannot start.
class PhoneService : public QObject, public PhoneJukebox {
    Q_OBJECT
public:
    PhoneService(JukeboxContext& context, JukeboxWindow& screen, PlayerWindow& player,
                 QObject* parent = nullptr);
    ~PhoneService() override;

    const PhoneSettings& settings() const { return desk_->settings(); }
    // Takes the operator's new settings: remembered, then the service started, moved or
    // stopped as they say. False when it should run and could not start.
    bool apply(const PhoneSettings& settings);
    bool running() const;
    int port() const;  // where it listens (the chosen one, or the system's for port 0)
    QString currentCode();
    void renewCode();
    // Opens the operator's dialog.
    void showDialog();

    // PhoneJukebox
    const Catalogue& catalogue() const override;
    const SearchIndex& searchIndex() const override;
    PhoneQueueView queueView() const override;
    bool creditsOn() const override;
    PhoneRefusal queueSong(int album, int song) override;

private:
    void showInvite();

    JukeboxContext& context_;
    JukeboxWindow& screen_;
    PlayerWindow& player_;
    std::unique_ptr<PhoneDesk> desk_;
    std::unique_ptr<PhoneServer> server_;
    QTimer dayWatch_;  // the code of a new day reaches the screen
    QString shownCode_;
};

}  // namespace platterix
