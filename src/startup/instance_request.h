#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace platterix {

// What a later start asks the running jukebox over the local socket: one line, answered with
// one line, after which the connection closes. The running jukebox keeps at most
// kMaxRequestBytes of a connection's bytes: a longer line is not a request.
inline constexpr qsizetype kMaxRequestBytes = 64;
inline constexpr QByteArrayView kComeForwardRequest = "come-forward\n";
inline constexpr QByteArrayView kRequestDone = "ok\n";
// Whether the jukebox answers at all (a watchdog's, or a test's, question); nothing changes.
inline constexpr QByteArrayView kPingRequest = "ping\n";
inline constexpr QByteArrayView kPingAnswer = "pong\n";
inline constexpr QByteArrayView kRequestUnknown = "unknown\n";

// The request one connection has sent so far, read in pieces as they come.
class InstanceRequest {
public:
    enum class Verdict {
        Incomplete,   // no line end yet: wait for more
        ComeForward,  // bring the jukebox forward
        Ping,         // answer, nothing more
        Unknown,      // a line that is no request
        TooLong,      // kMaxRequestBytes without a line end
    };

    // Takes the next bytes received (at most what room() says are kept) and tells what the
    // connection has asked; once it is anything but Incomplete, further bytes change nothing.
    Verdict received(QByteArrayView bytes);
    // How many more bytes are worth reading.
    qsizetype room() const { return kMaxRequestBytes - buffer_.size(); }
    // The answer to send for a verdict (nothing for Incomplete and TooLong: the connection is
    // closed without a word).
    static QByteArrayView answer(Verdict verdict);

private:
    QByteArray buffer_;
    Verdict verdict_ = Verdict::Incomplete;
};

}  // namespace platterix
