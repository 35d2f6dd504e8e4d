// The backend's state, for its core (kit_sdl.cpp) and the hooks the tests
// drive it with (hooks.cpp).
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "kit/sdl/backend.h"
#include "kit/sdl/draw_record.h"
#include "kit/sdl/gamepad.h"
#include "kit/sdl/geometry.h"
#include "kit/sdl/keyboard.h"
#include "kit/sdl/pacer.h"
#include "kit/sdl/presenter.h"
#include "kit/sdl/single_instance.h"

namespace kit::sdl {

// What may be set before Start and holds from one start to the next:
// nothing of SDL's.
struct Settings {
    std::string instanceName = "firstbell";
    bool pacing = true;
    int claimedDisplayRate = 0;  // 0: what the display says
    bool frameReuse = true;
    bool decodeOnGameThread = false;  // as where there are no threads
    // The tests' hooks (hooks.h).
    std::function<void()> pumpHook;
    std::function<void(int)> waitHook;
    std::function<void()> shownHook;
};
Settings& Setup();

// Made by Start, ended by End (kit::End), which frees everything in order:
// no SDL call is left for the program's exit.
struct Core {
    std::unique_ptr<InstanceClaim> claim;
    Owned<SDL_Window> window;
    Uint32 windowId = 0;
    std::unique_ptr<Presenter> presenter;  // goes before the window
    bool closed = false;
    bool focused = false;
    bool minimised = false;
    Keyboard keys;
    Gamepads pads{keys};
    DrawRecord record;
    Pacer pacer;
    // The game has waited since Start: its first screen is up, and spare
    // time may go to decoding the rest (decoder.h).
    bool waited = false;
    Uint64 startMs = 0;
    int timesShown = 0;
    // The part of the drawing area drawn since the window last showed it
    // (empty: nothing).
    Box unshown = WholeScreen;
    // Drawing limited to a part of the area (ClipDrawing).
    bool clipped = false;
    Box clip;
};
// Null unless started.
Core* Started();

// Whether the display runs at 60 Hz (or the rate claimed for it).
bool DisplayRunsAt60(SDL_Window* window);
// The pacer told again whether to wait for the display's refresh.
void FollowDisplayRate();

}  // namespace kit::sdl
