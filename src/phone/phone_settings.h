#pragma once

#include <QString>

namespace platterix {

class ProgramConfig;

// Whether phones may ask for songs while songs cost credits: free of charge, or not at all.
enum class PhonesWithCredits { None, Free };

// The operator's choices for requests from phones. Off by default; when on, the service
// listens on one address of this machine, the loopback unless the operator picks another.
struct PhoneSettings {
    static constexpr int kMinPort = 1024;
    static constexpr int kMaxPort = 65535;
    static constexpr int kMaxSongsWaiting = 33;
    static constexpr int kMaxRequestsPerWindow = 100;

    bool enabled = false;
    QString address = QStringLiteral("127.0.0.1");
    int port = 8033;
    int songsWaitingPerPhone = 2;  // a phone's songs in the queue at once
    int requestsPer10Minutes = 5;  // a phone's requests in any 10 minutes
    PhonesWithCredits withCredits = PhonesWithCredits::None;
    // The operator allowed an address that is neither the loopback nor a private network's.
    bool publicAddressAllowed = false;

    bool operator==(const PhoneSettings&) const = default;
    // Within bounds: a number outside them becomes the nearest bound, an address that is no
    // address of the right kind the loopback.
    PhoneSettings bounded() const;
};

// Where an address lies: what the service may listen on without being told.
enum class AddressKind { Invalid, Loopback, Private, Public };
AddressKind KindOfAddress(const QString& address);
// Whether the service may listen there: loopback or private, or public when allowed.
bool MayListenOn(const QString& address, bool publicAllowed);

PhoneSettings ReadPhoneSettings(const ProgramConfig& config);
void RememberPhoneSettings(ProgramConfig& config, const PhoneSettings& settings);

}  // namespace platterix
