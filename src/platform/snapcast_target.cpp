/*
 * Checks the Snapcast target an operator gives (host, control port, stream name) and decides
 * whether an address or a client belongs to this machine. Hosts are accepted as DNS-style names,
 * dotted IPv4 or colon-separated IPv6. Addresses are compared only after ComparableAddress drops a
 * zone and an IPv4-mapped prefix, which the loopback, server and client checks all rely on.
 */
#include "snapcast_target.h"

#include <algorithm>

namespace platterix {

namespace {

// The DNS bounds for a whole name and for one label.
constexpr int kMaxHostChars = 253;
constexpr int kMaxLabelChars = 63;
// The same bound as the ids the status parser takes, so an accepted stream name can match one.
constexpr int kMaxStreamChars = snapcast::kMaxIdChars;

bool IsHostLabel(QStringView label) {
    return !label.isEmpty() && label.size() <= kMaxLabelChars && !label.startsWith(u'-') &&
           !label.endsWith(u'-') && std::all_of(label.begin(), label.end(), [](QChar c) {
               // isLetterOrNumber also takes non-ASCII letters.
               return c.isLetterOrNumber() || c == u'-';
           });
}

bool IsIpv4(const QString& host) {
    const QStringList parts = host.split(u'.');
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](const QString& part) {
               bool ok = false;
               const int value = part.toInt(&ok);
               return ok && part.size() <= 3 && value >= 0 && value <= 255 &&
                      std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
           });
}

// An IPv6 address as written between brackets: hexadecimal groups and colons, at most one
// "::", the last group possibly an IPv4 address.
bool IsIpv6(const QString& host) {
    if (host.size() > 45 || host.count(QLatin1String("::")) > 1) return false;
    QStringList groups = host.split(u':');
    // Splitting "::1" gives three parts, two of them empty, the fewest an address has; empty parts
    // pass the group check below.
    if (groups.size() < 3 || groups.size() > 8) return false;
    if (groups.last().contains(u'.')) {
        if (!IsIpv4(groups.takeLast())) return false;
    }
    return std::all_of(groups.begin(), groups.end(), [](const QString& group) {
        return group.size() <= 4 && std::all_of(group.begin(), group.end(), [](QChar c) {
                   return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
               });
    });
}

bool IsHostName(const QString& host) {
    const QStringList labels = host.split(u'.');
    if (!std::all_of(labels.begin(), labels.end(), IsHostLabel)) return false;
    // All digits is an address: then a real one.
    const bool numeric = std::all_of(host.begin(), host.end(),
                                     [](QChar c) { return c.isDigit() || c == u'.'; });
    return !numeric || IsIpv4(host);
}

}  // namespace

bool IsPlainHost(const QString& host) {
    if (host.isEmpty()) return true;
    if (host.size() > kMaxHostChars) return false;
    return host.contains(u':') ? IsIpv6(host) : IsHostName(host);
}

bool IsPlainStreamName(const QString& stream) {
    return !stream.isEmpty() && stream.size() <= kMaxStreamChars && stream.trimmed() == stream &&
           std::all_of(stream.begin(), stream.end(), [](QChar c) { return c.isPrint(); });
}

QString SnapcastTargetProblem(const SnapcastTarget& target) {
    // The checks run in order, and the first failure is the one returned.
    if (!IsPlainHost(target.host)) {
        return QStringLiteral("The server's address must be a host name or an IP address "
                              "(letters, digits, dots and hyphens; at most %1 characters), or "
                              "empty for this machine.")
            .arg(kMaxHostChars);
    }
    if (target.port == 0) return QStringLiteral("The control port must be 1 to 65535.");
    if (!IsPlainStreamName(target.stream)) {
        return QStringLiteral("The stream's name must be 1 to %1 printable characters, "
                              "without spaces at either end.")
            .arg(kMaxStreamChars);
    }
    return {};
}

QString ComparableAddress(const QString& address) {
    QString plain = address.section(u'%', 0, 0).toLower();
    static const QString kMapped = QStringLiteral("::ffff:");
    if (plain.startsWith(kMapped) && IsIpv4(plain.mid(kMapped.size()))) {
        plain = plain.mid(kMapped.size());
    }
    return plain;
}

bool IsLoopbackAddress(const QString& address) {
    const QString plain = ComparableAddress(address);
    // Any 127.x.x.x address counts, not only 127.0.0.1.
    return (IsIpv4(plain) && plain.startsWith(QLatin1String("127."))) || plain == u"::1";
}

bool IsServerHere(const QString& host, const MachineIdentity& me) {
    if (host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        IsLoopbackAddress(host)) {
        return true;
    }
    if (!me.hostName.isEmpty() && host.compare(me.hostName, Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QString plain = ComparableAddress(host);
    return std::any_of(me.addresses.begin(), me.addresses.end(),
                       [&](const QString& mine) { return ComparableAddress(mine) == plain; });
}

std::vector<QString> ThisMachinesClients(const SnapcastStatus& status, const MachineIdentity& me,
                                         bool serverHere) {
    std::vector<QString> ids;
    for (const SnapcastClient& client : status.clients) {
        const QString address = ComparableAddress(client.hostIp);
        // A loopback address is the server's own machine.
        const bool loopback = IsLoopbackAddress(address);
        // A loopback client address names the server's own machine, so it is ours only when the
        // server is. This keeps our own loopback entries in me.addresses from matching a remote
        // server's local clients. Otherwise the client's address or host name must match ours.
        const bool ours =
            (loopback && serverHere) ||
            (!loopback && !address.isEmpty() &&
             std::any_of(me.addresses.begin(), me.addresses.end(), [&](const QString& mine) {
                 return ComparableAddress(mine) == address;
             })) ||
            (!me.hostName.isEmpty() &&
             client.hostName.compare(me.hostName, Qt::CaseInsensitive) == 0);
        if (ours) ids.push_back(client.id);
    }
    return ids;
}

QString LocalSpeakersProblem(const SnapcastStatus& status, const std::vector<QString>& mine,
                             bool wanted) {
    // When the speakers are wanted, an empty list of ours, or one with none connected, gives the
    // message.
    if (!wanted) return {};
    const bool connected = std::any_of(mine.begin(), mine.end(), [&](const QString& id) {
        const SnapcastClient* client = status.client(id);
        return client && client->connected;
    });
    if (connected) return {};
    return QStringLiteral("This machine's speakers play nothing: no snapclient of this machine "
                          "is connected to the Snapcast server (enable it with "
                          "\"sudo systemctl enable --now snapclient\").");
}

}  // namespace platterix
