// The all-rooms settings as the operator types them, and which of a server's clients are
// this machine's.
#include "platform/snapcast_target.h"

#include <gtest/gtest.h>

namespace platterix {
namespace {

// Accepted hosts are dot-separated labels of letters, digits and inner hyphens, non-ASCII letters
// included, dotted IPv4, or IPv6 without brackets. Anything that reads as an option, path, shell
// word or host:port is refused, as are port 0 and a stream that is empty, starts with a space,
// holds a newline or is longer than 128.
TEST(SnapcastTarget, HostsPortsAndStreamsAreCheckedBeforeUse) {
    const struct {
        const char* host;
        quint16 port;
        QString stream;
        bool ok;
    } cases[] = {
        {"", 1705, "default", true},  // this machine
        {"snapserver.bar.lan", 1705, "default", true},
        {"pi-4", 1, "Jukebox", true},
        {"192.168.1.20", 65535, "Jukebox", true},
        {"fe80::1", 1705, "Jukebox", true},
        {"::ffff:10.0.0.2", 1705, "Jukebox", true},
        {"café", 1705, "Jukebox", true},
        {"-oProxyCommand=x", 1705, "default", false},
        {"host name", 1705, "default", false},
        {"host/../etc", 1705, "default", false},
        {"host;rm", 1705, "default", false},
        {"pi-.lan", 1705, "default", false},
        {"a..b", 1705, "default", false},
        {"999.1.1.1", 1705, "default", false},
        {"1.2.3", 1705, "default", false},
        {"fe80::1::2", 1705, "default", false},
        {"fe80::g", 1705, "default", false},
        {"[::1]", 1705, "default", false},
        {"host:1705", 1705, "default", false},
        {"pi", 0, "default", false},
        {"pi", 1705, "", false},
        {"pi", 1705, " default", false},
        {"pi", 1705, "bar\nroom", false},
        {"pi", 1705, QString(128, 'x'), true},
        {"pi", 1705, QString(129, 'x'), false},
    };
    for (const auto& c : cases) {
        // An empty problem text means the target is usable; otherwise it gives the reason.
        const QString problem = SnapcastTargetProblem({c.host, c.port, c.stream});
        EXPECT_EQ(problem.isEmpty(), c.ok) << c.host << " " << c.port << " " << c.stream.toStdString();
    }
    // A label may be 63 characters but not 64, and a whole name at most 253: five 51-character
    // pieces plus com make 258.
    EXPECT_TRUE(IsPlainHost(QString(63, 'a') + "." + QString(63, 'b')));
    EXPECT_FALSE(IsPlainHost(QString(64, 'a')));
    QString tooLong;
    for (int i = 0; i < 5; ++i) tooLong += QString(50, 'a') + ".";
    EXPECT_FALSE(IsPlainHost(tooLong + "com")) << "more than 253 characters";
}

TEST(SnapcastTarget, ThisMachinesClientsAreFoundByAddressOrName) {
    // The own addresses include an IPv6 address with a %eth0 scope and loopback.
    const MachineIdentity me{"jukebox", {"192.168.1.10", "fe80::10%eth0", "127.0.0.1"}};
    const auto client = [](const char* id, const char* ip, const char* host) {
        SnapcastClient c;
        c.id = id;
        c.hostIp = ip;
        c.hostName = host;
        c.connected = true;
        return c;
    };
    // serverHere decides whether loopback counts as ours. IPv4-mapped IPv6 matches its IPv4
    // address, IPv6 matches ignoring case and the scope, and the host name matches ignoring case;
    // an empty ip and name match nothing.
    const struct {
        SnapcastClient client;
        bool serverHere;
        bool ours;
    } cases[] = {
        {client("a", "127.0.0.1", "other"), true, true},
        {client("b", "::ffff:127.0.0.1", "other"), true, true},
        {client("c", "::1", ""), true, true},
        // On another server's machine, loopback is that machine.
        {client("d", "127.0.0.1", "other"), false, false},
        {client("e", "192.168.1.10", "other"), false, true},
        {client("f", "::ffff:192.168.1.10", ""), false, true},
        {client("g", "FE80::10", ""), false, true},
        {client("h", "192.168.1.11", "JukeBox"), false, true},
        {client("i", "192.168.1.11", "terrace"), true, false},
        {client("j", "", ""), true, false},
    };
    for (const auto& c : cases) {
        SnapcastStatus status;
        status.clients = {c.client};
        // Gives the ids of the matching clients.
        const std::vector<QString> found = ThisMachinesClients(status, me, c.serverHere);
        EXPECT_EQ(found.size(), c.ours ? 1u : 0u) << c.client.id.toStdString();
    }
}

TEST(SnapcastTarget, TheServerIsHereByLoopbackOrOwnAddress) {
    const MachineIdentity me{"jukebox", {"192.168.1.10"}};
    // Empty and localhost count as here, as do loopback, any own address and the machine name in
    // any case.
    for (const char* here : {"", "localhost", "127.0.0.1", "::1", "192.168.1.10", "JUKEBOX"}) {
        EXPECT_TRUE(IsServerHere(here, me)) << here;
    }
    for (const char* away : {"192.168.1.11", "snapserver", "::2"}) {
        EXPECT_FALSE(IsServerHere(away, me)) << away;
    }
}

TEST(SnapcastTarget, MissingLocalSpeakersAreToldOnlyWhenWanted) {
    SnapcastStatus status;
    SnapcastClient local;
    local.id = "local";
    status.clients = {local};
    const std::vector<QString> mine{"local"};
    // A known local client that is not connected is a problem only when the last argument asks for
    // local speakers.
    EXPECT_FALSE(LocalSpeakersProblem(status, mine, true).isEmpty()) << "not connected";
    EXPECT_TRUE(LocalSpeakersProblem(status, mine, false).isEmpty());
    // With no clients of this machine at all, asking for local speakers is a problem.
    EXPECT_FALSE(LocalSpeakersProblem(status, {}, true).isEmpty());
    status.clients[0].connected = true;
    EXPECT_TRUE(LocalSpeakersProblem(status, mine, true).isEmpty());
}

}  // namespace
}  // namespace platterix
