// The keys as the game sees them: held or not, by the game's scan codes.
//
// Kept from key events rather than read from SDL's keyboard state, for two
// reasons. A quick tap that goes down and up between two frames (the title
// screen spends most of its frame in a 100 ms wait) still counts as held for
// one frame, so no press is lost; a press the game has already seen held is
// not repeated. And the Enter of Alt+Enter (full screen) is never the game's
// Enter.
//
// The keyboard is one hand on these keys; every game pad is another
// (gamepad.h). A key is down while any of them holds it, and goes up only
// when the last one lets go.
#pragma once

#include <SDL.h>

#include <array>
#include <string_view>

#include "kit/key_map.h"

namespace kit::sdl {

// A key by its name in the player's settings (kit/settings.h: "Up", "W"),
// "F1", or "" for a key that has none.
std::string_view KeyName(SDL_Scancode scancode);

class Keyboard {
public:
    // Which game key each key plays from now on (the player's settings); a
    // key held meanwhile lets go of the game key it took.
    void UseMap(const settings::KeyMap& map) { map_ = map; }
    // A key went down on the keyboard (not a repeat). Returns true for
    // Alt+Enter: the caller toggles full screen, and that Enter stays
    // invisible until released.
    bool Press(SDL_Scancode scancode, bool altHeld);
    void Release(SDL_Scancode scancode);
    // Another hand (a pad) takes or lets go of a game key. Each hand holds a
    // key at most once.
    void AddHold(int code);
    void RemoveHold(int code);
    // Everything up, no taps pending: the window lost the keyboard.
    void Clear();
    // The game asks whether a key is down.
    bool Down(int code);
    // A frame was presented: taps that were seen, or that waited a whole
    // frame unseen, are over.
    void EndFrame();

private:
    struct Key {
        int hands = 0;          // the keyboard and pads holding it
        bool seenHeld = false;  // the game read it while it was held
        bool tap = false;       // released before the game saw it
        bool tapSeen = false;
        int tapAge = 0;  // frames presented since the release
    };
    static constexpr int Codes = 256;
    static bool Valid(int code) { return code > 0 && code < Codes; }
    std::array<Key, Codes> keys_{};
    settings::KeyMap map_;
    settings::KeyboardHold held_;  // the keyboard's keys held, and their game keys
};

}  // namespace kit::sdl
