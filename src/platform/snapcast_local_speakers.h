#pragma once

#include "snapcast_control.h"
#include "snapcast_target.h"

#include <QObject>
#include <QString>

#include <set>
#include <vector>

namespace platterix {

// This machine's own speakers in all rooms: they play through the system's snapclient, so
// that they are in sync with the other rooms. The clients of the server that run on this
// machine are unmuted when the speakers are to play too and muted otherwise: once when the
// choice is made, and once each time such a client connects (a room muted or unmuted by hand
// afterwards stays so until then). When they are to play and none is connected, `problem`
// says so.
class LocalSpeakers : public QObject {
    Q_OBJECT
public:
    LocalSpeakers(SnapcastControl& control, const QString& serverHost, bool wanted,
                  MachineIdentity me = CurrentMachine(), QObject* parent = nullptr);

    void setWanted(bool wanted);
    bool wanted() const { return wanted_; }
    // The server's clients that run on this machine.
    std::vector<QString> clients() const;
    // Empty while all is well, or while the server is not reached (that is told elsewhere).
    QString problem() const { return problem_; }

    // This machine's host name and addresses, as the network interfaces give them.
    static MachineIdentity CurrentMachine();

signals:
    void problemChanged(const QString& problem);

private:
    void apply();

    SnapcastControl& control_;
    bool serverHere_ = true;
    bool wanted_ = true;
    MachineIdentity me_;
    std::set<QString> settled_;  // connected clients of ours already set
    QString problem_;
};

}  // namespace platterix
