// Holding the game's keys from a driver: key events pushed into SDL's queue
// from the kit's pump hook, so the coming frame sees them as a player's keys.
#pragma once

#include <SDL.h>

#include <initializer_list>
#include <set>

#include "kit/sdl/hooks.h"

namespace bench {

class KeyHand {
public:
    // Exactly these keys are held from now on: the others are released.
    void Hold(std::initializer_list<SDL_Scancode> keys) { Hold(std::set<SDL_Scancode>(keys)); }
    void Hold(const std::set<SDL_Scancode>& keys) {
        for (SDL_Scancode k : held_)
            if (keys.count(k) == 0) kit::sdl::PushKeyEvent(k, false);
        for (SDL_Scancode k : keys)
            if (held_.count(k) == 0) kit::sdl::PushKeyEvent(k, true);
        held_ = keys;
    }
    void Quit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }

private:
    std::set<SDL_Scancode> held_;
};

}  // namespace bench
