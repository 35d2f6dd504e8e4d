// The keyboard's keys as the game's keys, by the player's settings: which
// game key each key plays, and which game keys the keyboard holds now. Both
// backends take the keyboard's keys by their names in the settings
// (KeyNames(): "Up", "W", "Enter"); no SDL here.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "kit/settings.h"

namespace kit::settings {

// The game's code (kit::key::*) of one of its keys.
int GameKeyCode(GameKey key);

// Which game key each key of the keyboard plays.
class KeyMap {
public:
    KeyMap() : KeyMap(Settings::DefaultKeys()) {}
    explicit KeyMap(const std::array<std::vector<std::string>, GameKeyCount>& keys);
    // The game's code of the key a key is set to play, 0 for none.
    int CodeOf(std::string_view name) const;

private:
    std::map<std::string, int, std::less<>> codes_;
};

// The game keys the keyboard holds. A game key with two keys of its own is
// held while either is, and a key let go lets go of the game key it took,
// even where the map has changed since.
class KeyboardHold {
public:
    // A key went down: the game key that went down with it, or 0 (it plays
    // none, or another of its keys holds it already).
    int Press(std::string_view name, const KeyMap& map);
    // A key went up: the game key that went up with it, or 0 (none, or
    // another of its keys still holds it).
    int Release(std::string_view name);
    bool Holds(int code) const;
    void Clear() { down_.clear(); }

private:
    std::map<std::string, int, std::less<>> down_;  // each key held, with its game key
};

}  // namespace kit::settings
