/*
 * Reads and writes the operator's venue choices in the program's configuration, through tables
 * that pair each key with an accessor into VenueSettings, so reading and writing walk the same
 * keys. Reading starts from the defaults and takes a value only when it parses. Numbers are first
 * clamped to their key's bounds, then each group's bounded() applies its own rules, and coin keys
 * are checked last. Writing bounds the settings first and sets only the keys whose text differs.
 */
#include "venue_settings.h"

#include "settings/program_config.h"

#include <algorithm>
#include <limits>

namespace platterix {

namespace {

// A whole-number choice: its key, where it lives, and its bounds.
struct NumberKey {
    const char* key;
    // Returns a reference into the settings, so the same entry serves both reading into a field
    // and writing from it.
    int& (*field)(VenueSettings&);
    int least;
    int most;
};

// Coin key codes are bounded here only by int's range; CoinKeyRefusal decides later, when reading,
// which codes count as keys.
constexpr int kAnyKey = std::numeric_limits<int>::max();

const NumberKey kNumberKeys[] = {
    {"credits/coin1", [](VenueSettings& s) -> int& { return s.credits.creditsPerCoin[0]; }, 0, kMaxCreditsPerCoin},
    {"credits/coin2", [](VenueSettings& s) -> int& { return s.credits.creditsPerCoin[1]; }, 0, kMaxCreditsPerCoin},
    {"credits/coin3", [](VenueSettings& s) -> int& { return s.credits.creditsPerCoin[2]; }, 0, kMaxCreditsPerCoin},
    {"credits/coin4", [](VenueSettings& s) -> int& { return s.credits.creditsPerCoin[3]; }, 0, kMaxCreditsPerCoin},
    {"credits/coin1Key", [](VenueSettings& s) -> int& { return s.coinKeys[0]; }, 0, kAnyKey},
    {"credits/coin2Key", [](VenueSettings& s) -> int& { return s.coinKeys[1]; }, 0, kAnyKey},
    {"credits/coin3Key", [](VenueSettings& s) -> int& { return s.coinKeys[2]; }, 0, kAnyKey},
    {"credits/coin4Key", [](VenueSettings& s) -> int& { return s.coinKeys[3]; }, 0, kAnyKey},
    {"credits/songPrice", [](VenueSettings& s) -> int& { return s.credits.songPrice; }, 1, kMaxSongPrice},
    {"credits/albumPrice", [](VenueSettings& s) -> int& { return s.credits.albumPrice; }, 1, kMaxAlbumPrice},
    {"attract/idleSeconds", [](VenueSettings& s) -> int& { return s.attract.idleSeconds; }, 0, AttractSettings::kMaxSeconds},
    {"attract/songEverySeconds", [](VenueSettings& s) -> int& { return s.attract.songEverySeconds; }, 0, AttractSettings::kMaxSeconds},
    {"attract/volume", [](VenueSettings& s) -> int& { return s.attract.volume; }, 0, 100},
    {"volume/maximum", [](VenueSettings& s) -> int& { return s.volume.maximum; }, 0, 100},
    {"volume/quietMaximum", [](VenueSettings& s) -> int& { return s.volume.quietMaximum; }, 0, 100},
};

// An on/off choice.
struct FlagKey {
    const char* key;
    bool& (*field)(VenueSettings&);
};

// Reading passes each field's current value, the default, as the fallback to config.flag.
const FlagKey kFlagKeys[] = {
    {"credits/enabled", [](VenueSettings& s) -> bool& { return s.credits.enabled; }},
    {"volume/quietHours", [](VenueSettings& s) -> bool& { return s.volume.quietHours; }},
};

// A time of day, "hh:mm".
struct TimeKey {
    const char* key;
    QTime& (*field)(VenueSettings&);
};

const TimeKey kTimeKeys[] = {
    {"volume/quietStart", [](VenueSettings& s) -> QTime& { return s.volume.quietStart; }},
    {"volume/quietEnd", [](VenueSettings& s) -> QTime& { return s.volume.quietEnd; }},
};

const QString kAlbumPricingKey = QStringLiteral("credits/albumPricing");
const QString kAttractStyleKey = QStringLiteral("attract/style");

// The two-word choices are enums; each is named by a table of its own.
template <typename Enum>
struct EnumWords {
    Enum value;
    const char* word;
};
// Each table's first entry is the fallback, both for a word that matches none and for a value that
// matches none.
constexpr EnumWords<AlbumPricing> kAlbumPricingWords[] = {
    {AlbumPricing::BySongs, "songs"}, {AlbumPricing::SetPrice, "set"}};
constexpr EnumWords<AttractStyle> kAttractStyleWords[] = {
    {AttractStyle::OverTheWall, "wall"}, {AttractStyle::FullScreen, "full"}};

template <typename Enum, std::size_t N>
Enum EnumOf(const QString& word, const EnumWords<Enum> (&words)[N]) {
    for (const auto& each : words) {
        if (word == QLatin1String(each.word)) return each.value;
    }
    // The comparison is exact, so an unknown word, an empty one or a word in another letter case
    // reads as the first value: "Set" gives BySongs.
    return words[0].value;
}

template <typename Enum, std::size_t N>
QString WordOf(Enum value, const EnumWords<Enum> (&words)[N]) {
    for (const auto& each : words) {
        if (each.value == value) return QLatin1String(each.word);
    }
    return QLatin1String(words[0].word);
}

void SetIfChanged(ProgramConfig& config, const QString& key, const QString& value) {
    // Skipping equal values avoids rewriting the whole configuration when nothing changed.
    if (config.value(key) != value) config.setValue(key, value);
}

}  // namespace

AttractSettings AttractSettings::bounded() const {
    AttractSettings kept = *this;
    // 0 or less means never; any other value is raised to at least kMinIdleSeconds, so 2 becomes
    // 5.
    kept.idleSeconds = idleSeconds <= 0 ? 0 : std::clamp(idleSeconds, kMinIdleSeconds, kMaxSeconds);
    kept.songEverySeconds =
        songEverySeconds <= 0 ? 0 : std::clamp(songEverySeconds, kMinIdleSeconds, kMaxSeconds);
    kept.volume = std::clamp(volume, 0, 100);
    return kept;
}

VolumeSettings VolumeSettings::bounded() const {
    VolumeSettings kept = *this;
    kept.maximum = std::clamp(maximum, 0, 100);
    kept.quietMaximum = std::clamp(quietMaximum, 0, 100);
    // An invalid time becomes the default start (22:00) or end (07:00).
    if (!kept.quietStart.isValid()) kept.quietStart = VolumeSettings().quietStart;
    if (!kept.quietEnd.isValid()) kept.quietEnd = VolumeSettings().quietEnd;
    return kept;
}

VenueSettings ReadVenueSettings(const ProgramConfig& config) {
    VenueSettings settings;
    for (const NumberKey& number : kNumberKeys) {
        bool ok = false;
        // Read into 64 bits, so a number past int's range still parses and is then clamped: "  250
        // " for a coin gives 100.
        const qlonglong value = config.value(QLatin1String(number.key)).trimmed().toLongLong(&ok);
        // Text that is no number leaves the field at its default.
        if (ok) number.field(settings) = int(std::clamp<qlonglong>(value, number.least, number.most));
    }
    for (const FlagKey& flag : kFlagKeys) {
        flag.field(settings) = config.flag(QLatin1String(flag.key), flag.field(settings));
    }
    for (const TimeKey& time : kTimeKeys) {
        const QTime read = QTime::fromString(config.value(QLatin1String(time.key)).trimmed(),
                                             QStringLiteral("hh:mm"));
        if (read.isValid()) time.field(settings) = read;
    }
    settings.credits.albumPricing = EnumOf(config.value(kAlbumPricingKey), kAlbumPricingWords);
    settings.attract.style = EnumOf(config.value(kAttractStyleKey), kAttractStyleWords);

    // bounded() runs after the table's clamp because it adds rules the table does not know, such
    // as the attract minimum of 5 seconds, which the table's 0..kMaxSeconds lets through.
    settings.credits = settings.credits.bounded();
    settings.attract = settings.attract.bounded();
    settings.volume = settings.volume.bounded();
    // A key written by hand that may not be a coin key is none (nor a second input's key).
    CoinKeyCodes accepted{};
    // accepted starts all zero and fills in input order, so each key is checked only against the
    // keys already accepted for earlier inputs; a refused key becomes 0.
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        const int key = settings.coinKeys[i];
        if (key != 0 && CoinKeyRefusal(key, accepted).isEmpty()) accepted[i] = key;
    }
    settings.coinKeys = accepted;
    return settings;
}

void RememberVenueSettings(ProgramConfig& config, const VenueSettings& given) {
    VenueSettings settings = given;
    // Bounding before writing makes the configuration hold the values that ReadVenueSettings would
    // read back; coin keys are written as given.
    settings.credits = settings.credits.bounded();
    settings.attract = settings.attract.bounded();
    settings.volume = settings.volume.bounded();
    for (const NumberKey& number : kNumberKeys) {
        // Numbers are written as decimal text, which reading parses back.
        SetIfChanged(config, QLatin1String(number.key), QString::number(number.field(settings)));
    }
    for (const FlagKey& flag : kFlagKeys) {
        SetIfChanged(config, QLatin1String(flag.key),
                     flag.field(settings) ? QStringLiteral("true") : QStringLiteral("false"));
    }
    for (const TimeKey& time : kTimeKeys) {
        SetIfChanged(config, QLatin1String(time.key),
                     time.field(settings).toString(QStringLiteral("hh:mm")));
    }
    // Enums are written as their table words, so an unknown value is written as the first word.
    SetIfChanged(config, kAlbumPricingKey, WordOf(settings.credits.albumPricing, kAlbumPricingWords));
    SetIfChanged(config, kAttractStyleKey, WordOf(settings.attract.style, kAttractStyleWords));
}

}  // namespace platterix
