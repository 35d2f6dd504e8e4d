// Game pads as more hands on the game's keys. Any pad that SDL's
// game-controller layer knows (its own controller database, or a mapping in
// SDL_GAMECONTROLLERCONFIG) plays the game:
//
//   D-pad, left stick       arrow keys (the stick past its dead zone)
//   south face button       Enter
//   east face button        Space
//   Start                   Esc
//
// A pad plugged in while the game runs works at once; one unplugged lets go
// of whatever it held. Each pad is a hand of its own on the keys (see
// keyboard.h), so a key held on the keyboard and on a pad, or on two pads,
// goes up only when all have let go.
//
// Pads act only while the window is active. Their buttons and sticks are
// followed all along (as events arrive, so a quick press between two frames
// still counts), and when the window comes back whatever a pad holds then
// is held again.
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "kit/sdl/keyboard.h"

namespace kit::sdl {

// How far the left stick must lean along an axis before it holds that
// arrow (of 32767): about a third, well clear of a worn stick's drift.
inline constexpr int StickDeadZone = 12000;

class Gamepads {
public:
    explicit Gamepads(Keyboard& keys) : keys_(keys) {}

    // Handles a controller event; false for any other event.
    bool Handle(const SDL_Event& e);
    // Pads hold keys only while the window is active.
    void SetActive(bool active);
    // The keys were all cleared: pads hold nothing now (and hold again what
    // they still hold at their next change).
    void Forget();
    // Closes every pad (at End).
    void CloseAll();
    int Count() const { return static_cast<int>(pads_.size()); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
        int x = 0, y = 0;      // the left stick
        unsigned holding = 0;  // the game keys it holds now, one bit each
    };
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id);
    Pad* Find(SDL_JoystickID id);
    // Makes the keys the pad holds match its buttons and stick.
    void Apply(Pad& pad);
    void Set(Pad& pad, unsigned holding);

    Keyboard& keys_;
    std::vector<Pad> pads_;
    bool active_ = false;
};

}  // namespace kit::sdl
