#pragma once

#include "coin_keys.h"
#include "credit_rules.h"

#include <QTime>

namespace platterix {

class ProgramConfig;

// Attract mode: after a time without a guest's touch and with nothing chosen, the screen shows
// the covers one by one, moving slowly, and may play a song now and then.
enum class AttractStyle { OverTheWall, FullScreen };

struct AttractSettings {
    static constexpr int kMinIdleSeconds = 5;
    static constexpr int kMaxSeconds = 24 * 3600;

    int idleSeconds = 0;  // without a touch before it begins; 0: never
    AttractStyle style = AttractStyle::OverTheWall;
    int songEverySeconds = 0;  // one random song this often while it lasts; 0: none
    int volume = 30;           // the loudest its songs play (0..100)

    bool operator==(const AttractSettings&) const = default;
    AttractSettings bounded() const;
};

// The loudest the jukebox may play, whatever control asks for more; lower in quiet hours.
struct VolumeSettings {
    int maximum = 100;  // 0..100
    bool quietHours = false;
    QTime quietStart{22, 0};  // from (inclusive) ...
    QTime quietEnd{7, 0};     // ... to (exclusive); over midnight when the end comes first
    int quietMaximum = 40;    // 0..100

    bool operator==(const VolumeSettings&) const = default;
    VolumeSettings bounded() const;
};

// The operator's choices for a venue, in the program's configuration file.
struct VenueSettings {
    CreditRules credits;
    CoinKeyCodes coinKeys{};  // none until the operator presses them in the dialog
    AttractSettings attract;
    VolumeSettings volume;

    bool operator==(const VenueSettings&) const = default;
};

// Read leniently: a value that is no number (or no time) is the default, one out of bounds
// the nearest bound, a coin key that may not be one (CoinKeyRefusal) is no key.
VenueSettings ReadVenueSettings(const ProgramConfig& config);
// Writes the keys whose values changed (each change rewrites the whole file).
void RememberVenueSettings(ProgramConfig& config, const VenueSettings& settings);

}  // namespace platterix
