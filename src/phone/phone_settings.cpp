/*
 * Reads and writes the phone service's settings under the program configuration's phones/ keys,
 * and decides which IPv4 addresses the service may listen on. Reading and writing both pass
 * through bounded(), so out-of-range numbers are clamped and a forbidden or unreadable address
 * falls back to the default before anything uses or stores it.
 */
#include "phone/phone_settings.h"

#include "settings/program_config.h"

#include <QHostAddress>

#include <algorithm>

namespace platterix {

namespace {

const QString kEnabled = QStringLiteral("phones/enabled");
const QString kAddress = QStringLiteral("phones/address");
const QString kPort = QStringLiteral("phones/port");
const QString kWaiting = QStringLiteral("phones/songsWaitingPerPhone");
const QString kRequests = QStringLiteral("phones/requestsPer10Minutes");
// Stored as the text "free" or "none"; anything else reads back as None.
const QString kWithCredits = QStringLiteral("phones/withCredits");
const QString kPublic = QStringLiteral("phones/publicAddressAllowed");

// A missing key or a text that is not a whole number, such as "80x", gives the fallback.
int NumberOr(const ProgramConfig& config, const QString& key, int fallback) {
    bool ok = false;
    const int n = config.value(key).toInt(&ok);
    return ok ? n : fallback;
}

}  // namespace

// For example, a port of 70000 becomes kMaxPort, and 0 songs waiting becomes 1.
PhoneSettings PhoneSettings::bounded() const {
    PhoneSettings s = *this;
    s.port = std::clamp(s.port, kMinPort, kMaxPort);
    s.songsWaitingPerPhone = std::clamp(s.songsWaitingPerPhone, 1, kMaxSongsWaiting);
    s.requestsPer10Minutes = std::clamp(s.requestsPer10Minutes, 1, kMaxRequestsPerWindow);
    if (!MayListenOn(s.address, s.publicAddressAllowed)) s.address = PhoneSettings().address;
    // The canonical text of the address, so that the page's own host is recognised.
    s.address = QHostAddress(s.address).toString();
    return s;
}

AddressKind KindOfAddress(const QString& address) {
    QHostAddress host;
    // Texts over 64 characters are refused before parsing, and any IPv6 address is Invalid.
    if (address.size() > 64 || !host.setAddress(address)) return AddressKind::Invalid;
    if (host.protocol() != QAbstractSocket::IPv4Protocol) return AddressKind::Invalid;
    // Loopback is tested first.
    if (host.isLoopback()) return AddressKind::Loopback;
    if (host.isNull() || host == QHostAddress(QHostAddress::AnyIPv4) || host.isBroadcast() ||
        host.isMulticast()) {
        return AddressKind::Invalid;
    }
    const quint32 v4 = host.toIPv4Address();
    const bool privateUse = (v4 >> 24) == 10 || (v4 >> 20) == 0xAC1 || (v4 >> 16) == 0xC0A8;
    if (privateUse || host.isLinkLocal()) return AddressKind::Private;
    return AddressKind::Public;
}

bool MayListenOn(const QString& address, bool publicAllowed) {
    switch (KindOfAddress(address)) {
    case AddressKind::Loopback:
    case AddressKind::Private: return true;
    // A public address is allowed only when publicAddressAllowed says so.
    case AddressKind::Public: return publicAllowed;
    case AddressKind::Invalid: return false;
    }
    return false;
}

// Each value starts from the defaults in d.
PhoneSettings ReadPhoneSettings(const ProgramConfig& config) {
    const PhoneSettings d;
    PhoneSettings s;
    s.enabled = config.flag(kEnabled, d.enabled);
    s.address = config.value(kAddress, d.address);
    s.port = NumberOr(config, kPort, d.port);
    s.songsWaitingPerPhone = NumberOr(config, kWaiting, d.songsWaitingPerPhone);
    s.requestsPer10Minutes = NumberOr(config, kRequests, d.requestsPer10Minutes);
    s.withCredits = config.value(kWithCredits) == QLatin1String("free") ? PhonesWithCredits::Free
                                                                       : PhonesWithCredits::None;
    s.publicAddressAllowed = config.flag(kPublic, d.publicAddressAllowed);
    return s.bounded();
}

// Bounded before storing, so what is written reads back unchanged, and all keys are set in one
// call.
void RememberPhoneSettings(ProgramConfig& config, const PhoneSettings& settings) {
    const PhoneSettings s = settings.bounded();
    const auto on = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    config.setValues({
        {kEnabled, on(s.enabled)},
        {kAddress, s.address},
        {kPort, QString::number(s.port)},
        {kWaiting, QString::number(s.songsWaitingPerPhone)},
        {kRequests, QString::number(s.requestsPer10Minutes)},
        {kWithCredits, s.withCredits == PhonesWithCredits::Free ? QStringLiteral("free")
                                                                : QStringLiteral("none")},
        {kPublic, on(s.publicAddressAllowed)},
    });
}

}  // namespace platterix
