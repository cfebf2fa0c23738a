#pragma once

#include "snapcast_status.h"
#include "sound_choices.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace platterix {

// The operator's all-rooms settings, checked before they are kept or used: the server's
// host (empty: this machine) is a host name or an address and nothing else, the port is not
// 0, the stream name is a printable name within the bound the server's ids have.
bool IsPlainHost(const QString& host);
bool IsPlainStreamName(const QString& stream);
// Why the settings cannot be kept, in the operator's words; empty when they can.
QString SnapcastTargetProblem(const SnapcastTarget& target);

// What this machine is known by: its host name and its network addresses.
struct MachineIdentity {
    QString hostName;
    QStringList addresses;
};

// An address as compared: without its zone, in lower case, an IPv4 address mapped into
// IPv6 written as IPv4.
QString ComparableAddress(const QString& address);
bool IsLoopbackAddress(const QString& address);
// The server named by `host` runs on this machine.
bool IsServerHere(const QString& host, const MachineIdentity& me);

// The ids of the server's clients that run on this machine: a loopback address (when the
// server is this machine too), one of this machine's addresses, or this machine's host name.
std::vector<QString> ThisMachinesClients(const SnapcastStatus& status, const MachineIdentity& me,
                                         bool serverHere);

// What the operator is told about this machine's speakers when they are to play too but no
// client of this machine is connected; empty otherwise.
QString LocalSpeakersProblem(const SnapcastStatus& status, const std::vector<QString>& mine,
                             bool wanted);

}  // namespace platterix
