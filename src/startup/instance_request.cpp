/*
 * Decides from its first line what a request read from another instance of the program asks for,
 * and gives the reply for that verdict.
 */
#include "instance_request.h"

namespace platterix {

InstanceRequest::Verdict InstanceRequest::received(QByteArrayView bytes) {
    if (verdict_ != Verdict::Incomplete) return verdict_;
    // Bytes past room() are dropped; once a verdict is reached, later calls return it unchanged.
    buffer_.append(bytes.first(std::min(bytes.size(), room())));
    const qsizetype end = buffer_.indexOf('\n');
    if (end >= 0) {
        const QByteArrayView line = QByteArrayView(buffer_).first(end + 1);
        // The line is compared with its line feed included.
        verdict_ = line == kComeForwardRequest ? Verdict::ComeForward
                   : line == kPingRequest      ? Verdict::Ping
                                               : Verdict::Unknown;
    } else if (room() == 0) {
        verdict_ = Verdict::TooLong;
    }
    return verdict_;
}

QByteArrayView InstanceRequest::answer(Verdict verdict) {
    switch (verdict) {
    case Verdict::ComeForward:
        return kRequestDone;
    case Verdict::Ping:
        return kPingAnswer;
    case Verdict::Unknown:
        return kRequestUnknown;
    case Verdict::Incomplete:
    case Verdict::TooLong:
        break;
    }
    return {};
}

}  // namespace platterix
