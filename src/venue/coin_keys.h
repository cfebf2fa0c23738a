#pragma once

#include "credit_rules.h"

#include <QString>

#include <array>
#include <optional>
#include <cstdint>
#include <map>
#include <set>

namespace platterix {

// Coin acceptors and bill validators reach the jukebox through a coin board that sends a key
// for every coin, one key per input. A key is a Qt key code combined with its modifiers
// (QKeyCombination::toCombined); 0 is no key.
using CoinKeyCodes = std::array<int, kCoinInputs>;

// Why `key` cannot be a coin key (empty when it can): keys that only modify others, keys of
// the desktop and of the program's own commands (anything with Ctrl, Alt or Meta, Escape, Tab,
// F1), and a key another input already has (`others`).
QString CoinKeyRefusal(int key, const CoinKeyCodes& others);

// A key that would also type into the password prompt (a digit): the operator is told that
// the prompt takes it as a coin.
bool TypesADigit(int key);

// Counts one coin per press of a coin key: a key held down, and the repeats the keyboard makes
// of it, count once, until the key is let go. The window system marks most repeats, but not
// all: X11 sends each repeat as a release and a press at the same moment, and a busy program
// may see the release before the press has arrived and take both for real ones. A press
// within kRepeatGapMs of the key's release is therefore a repeat too; no coin board sends
// coins that close together.
class CoinPresses {
public:
    static constexpr std::uint64_t kRepeatGapMs = 10;

    void setKeys(const CoinKeyCodes& keys);
    const CoinKeyCodes& keys() const { return keys_; }

    // Whether `key` is one of the coin keys (its events belong to the coin board alone).
    bool isCoinKey(int key) const;
    // A coin key went down at `timestampMs` (the window system's time): the input to count,
    // or nothing (no coin key, a repeat, or still held since its last press).
    std::optional<int> press(int key, bool autoRepeat, std::uint64_t timestampMs);
    void release(int key, bool autoRepeat, std::uint64_t timestampMs);
    // The window lost the keyboard: releases may never come, so no key counts as held.
    void forgetHeld() { held_.clear(); }

private:
    std::optional<int> inputOf(int key) const;

    CoinKeyCodes keys_{};
    std::set<int> held_;
    std::map<int, std::uint64_t> releasedAt_;  // when each coin key was last let go
};

}  // namespace platterix
