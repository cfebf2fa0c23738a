/*
 * Keeps this machine's snapclients muted or unmuted as wanted. apply() runs at construction, on
 * each status change and on each change of readiness. It sets each connected client of ours once
 * per connection through the control, and emits problemChanged only when the problem text changes.
 */
#include "snapcast_local_speakers.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSysInfo>

namespace platterix {

LocalSpeakers::LocalSpeakers(SnapcastControl& control, const QString& serverHost, bool wanted,
                             MachineIdentity me, QObject* parent)
    : QObject(parent),
      control_(control),
      serverHere_(IsServerHere(serverHost, me)),
      wanted_(wanted),
      me_(std::move(me)) {
    connect(&control_, &SnapcastControl::statusChanged, this, &LocalSpeakers::apply);
    connect(&control_, &SnapcastControl::readyChanged, this, [this](bool ready) {
        // Losing the server forgets which clients were set, so all of them are set again once it
        // answers.
        if (!ready) settled_.clear();
        apply();
    });
    apply();
}

MachineIdentity LocalSpeakers::CurrentMachine() {
    MachineIdentity me;
    me.hostName = QSysInfo::machineHostName();
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        me.addresses << address.toString();
    }
    return me;
}

void LocalSpeakers::setWanted(bool wanted) {
    if (wanted == wanted_) return;
    wanted_ = wanted;
    settled_.clear();
    apply();
}

std::vector<QString> LocalSpeakers::clients() const {
    return ThisMachinesClients(control_.status(), me_, serverHere_);
}

void LocalSpeakers::apply() {
    QString problem;
    if (control_.isReady()) {
        const std::vector<QString> mine = clients();
        for (const QString& id : mine) {
            const SnapcastClient* client = control_.status().client(id);
            // A client that disconnects leaves settled_, so it is set again when it next connects.
            if (!client->connected) {
                settled_.erase(id);
                continue;
            }
            // insert fails for a client already set since it connected, which leaves a change made
            // by hand alone.
            if (!settled_.insert(id).second) continue;
            // muted equal to wanted_ is the wrong state (wanted and muted, or not wanted and
            // unmuted); the volume is sent back unchanged.
            if (client->muted == wanted_) control_.setClientVolume(id, client->volume, !wanted_);
        }
        problem = LocalSpeakersProblem(control_.status(), mine, wanted_);
    }
    if (problem != problem_) {
        problem_ = problem;
        emit problemChanged(problem_);
    }
}

}  // namespace platterix
