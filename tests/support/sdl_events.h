// Driving the game on the real SDL backend from outside, as a player and a
// desktop do: keys held and let go, events of the game's window, a quit. The
// events go into SDL's queue, and the game's next pump reads them. The SDL
// backend's tests, the game driver and the benchmark all drive it this way.
#pragma once

#include <SDL.h>

#include <initializer_list>
#include <set>

#include "kit/sdl/hooks.h"

namespace sdl_events {

// An event of the game's window (SDL_WINDOWEVENT_FOCUS_GAINED, ...).
inline void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = kit::sdl::WindowId();
    e.window.event = event;
    SDL_PushEvent(&e);
}

// The window gets the keyboard, as the window in front does on a desktop.
// The game holds while its window has no focus, and nothing gives it any on
// the offscreen driver or on an X server without a window manager.
inline void GiveFocus() { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); }

// Asks the game to end, as closing its window does.
inline void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// The player's hand on the keyboard: holds exactly the keys it is given.
class KeyHand {
public:
    // These keys are held from now on; the others are let go.
    void Hold(std::initializer_list<SDL_Scancode> keys) { Hold(std::set<SDL_Scancode>(keys)); }
    void Hold(const std::set<SDL_Scancode>& keys) {
        for (SDL_Scancode k : held_)
            if (keys.count(k) == 0) kit::sdl::PushKeyEvent(k, false);
        for (SDL_Scancode k : keys)
            if (held_.count(k) == 0) kit::sdl::PushKeyEvent(k, true);
        held_ = keys;
    }

private:
    std::set<SDL_Scancode> held_;
};

}  // namespace sdl_events
