/*
 * Checks which keys may serve as coin keys and turns the coin board's key events into counted
 * coins. CoinPresses maps a key to its input by its place in the key array. It also keeps the keys
 * now held and when each key was last let go. press() counts a coin only for a press that is not
 * marked as a repeat, not of a key still held, and not within kRepeatGapMs of that key's release.
 * setKeys clears both records, so nothing carries over to new keys.
 */
#include "coin_keys.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

namespace platterix {

namespace {

constexpr Qt::KeyboardModifiers kCommandModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Keys that belong to the desktop, to dialogs or to the program's commands, and keys that
// only modify others.
constexpr Qt::Key kRefusedKeys[] = {
    Qt::Key_Escape,  Qt::Key_Tab,     Qt::Key_Backtab,  Qt::Key_F1,         Qt::Key_Shift,
    Qt::Key_Control, Qt::Key_Meta,    Qt::Key_Alt,      Qt::Key_AltGr,      Qt::Key_CapsLock,
    Qt::Key_NumLock, Qt::Key_ScrollLock, Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_Hyper_L,
    Qt::Key_Hyper_R, Qt::Key_Menu,    Qt::Key_unknown,
};

}  // namespace

QString CoinKeyRefusal(int key, const CoinKeyCodes& others) {
    if (key == 0) return QStringLiteral("No key.");
    const QKeyCombination combination = QKeyCombination::fromCombined(key);
    // Only Ctrl, Alt and Meta refuse a key here; Shift or the keypad modifier pass on to the
    // checks below.
    if (combination.keyboardModifiers() & kCommandModifiers) {
        return QStringLiteral("A key with Ctrl, Alt or Meta belongs to the desktop and the "
                              "program's commands.");
    }
    if (std::ranges::find(kRefusedKeys, combination.key()) != std::end(kRefusedKeys)) {
        return QStringLiteral("This key belongs to the desktop, the dialogs or the program's "
                              "commands.");
    }
    for (std::size_t i = 0; i < others.size(); ++i) {
        // Inputs are numbered from 1 in the message, so a clash with others[0] reads "Coin input 1
        // has this key."
        if (others[i] == key) return QStringLiteral("Coin input %1 has this key.").arg(i + 1);
    }
    return {};
}

bool TypesADigit(int key) {
    const Qt::Key code = QKeyCombination::fromCombined(key).key();
    return code >= Qt::Key_0 && code <= Qt::Key_9;
}

void CoinPresses::setKeys(const CoinKeyCodes& keys) {
    keys_ = keys;
    held_.clear();
    releasedAt_.clear();
}

std::optional<int> CoinPresses::inputOf(int key) const {
    if (key == 0) return std::nullopt;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return static_cast<int>(i);
    }
    return std::nullopt;
}

bool CoinPresses::isCoinKey(int key) const {
    return inputOf(key).has_value();
}

std::optional<int> CoinPresses::press(int key, bool autoRepeat, std::uint64_t timestampMs) {
    const std::optional<int> input = inputOf(key);
    if (!input || autoRepeat) return std::nullopt;
    // insert fails for a key already held, so a key held down counts at most once.
    if (!held_.insert(key).second) return std::nullopt;  // still down since its last press
    const auto released = releasedAt_.find(key);
    // The first test keeps the unsigned subtraction from wrapping when the press is stamped before
    // the release. For example, a release at 1000 and a press at 1005 is a repeat, while a press
    // at 1010 counts.
    if (released != releasedAt_.end() && timestampMs >= released->second &&
        timestampMs - released->second < kRepeatGapMs) {
        return std::nullopt;  // a repeat that came as a release and a press
    }
    return input;
}

void CoinPresses::release(int key, bool autoRepeat, std::uint64_t timestampMs) {
    // A release of a key not held records no time, so only a counted press followed by its release
    // sets the gap.
    if (autoRepeat || !held_.erase(key)) return;
    releasedAt_[key] = timestampMs;
}

}  // namespace platterix
