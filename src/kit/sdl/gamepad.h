// Game pads as more hands on the game's keys. Any pad that SDL's
// game-controller layer knows (its own controller database, or a mapping in
// SDL_GAMECONTROLLERCONFIG) plays the game:
//
//   D-pad, left stick       arrow keys (the stick past its dead zone)
//   south face button       Enter
//   east face button        Space
//   Start                   Esc
//
// or, for action and pause, the buttons of the player's settings (by where
// they sit: an action's first button is Enter, its second Space).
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
#include <string>
#include <string_view>
#include <vector>

#include "kit/sdl/keyboard.h"
#include "kit/settings.h"

namespace kit::sdl {

// How far the left stick must lean along an axis before it holds that
// arrow (of 32767): about a third, well clear of a worn stick's drift.
inline constexpr int StickDeadZone = 12000;

// A pad's button by where it sits, as the settings name it ("south",
// "start"; the D-pad's as kit/settings_desk.h names them), or "" for one
// they have no name for.
std::string_view PadButtonName(int button);

class Gamepads {
public:
    explicit Gamepads(Keyboard& keys) : keys_(keys) {}
    ~Gamepads() { CloseAll(); }
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // The buttons for action and pause from now on (the player's settings).
    void UseButtons(const std::array<std::vector<std::string>, settings::PadActionCount>& buttons);
    // The buttons and the stick held now hold nothing until let go: the
    // settings panel, which took them, has closed.
    void IgnoreHeld();

    // Handles a controller event; false for any other event.
    bool Handle(const SDL_Event& e);
    // Where an event, before Handle takes it, pushes a pad's left stick past
    // its dead zone from inside it, by the D-pad's name for that way
    // (kit/settings_desk.h); "" for none. The settings panel moves so.
    std::string_view StickPushed(const SDL_Event& e) const;
    // Pads hold keys only while the window is active.
    void SetActive(bool active);
    // The keys were all cleared: pads hold nothing now (and hold again what
    // they still hold at their next change).
    void Forget();
    // Closes every pad (as the backend ends).
    void CloseAll();
    int Count() const { return static_cast<int>(pads_.size()); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        SDL_JoystickID id = -1;
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
        std::array<bool, SDL_CONTROLLER_BUTTON_MAX> ignored{};  // held since IgnoreHeld
        int x = 0, y = 0;                                       // the left stick
        bool stickIgnored = false;                              // leant since IgnoreHeld
        unsigned holding = 0;  // the game keys it holds now, one bit each
    };
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id);
    Pad* Find(SDL_JoystickID id);
    // Makes the keys the pad holds match its buttons and stick.
    void Apply(Pad& pad);
    void Set(Pad& pad, unsigned holding);

    Keyboard& keys_;
    // The game key each button holds (0: none).
    std::array<int, SDL_CONTROLLER_BUTTON_MAX> buttonKeys_ = DefaultButtonKeys();
    static std::array<int, SDL_CONTROLLER_BUTTON_MAX> DefaultButtonKeys();
    std::vector<Pad> pads_;
    bool active_ = false;
};

}  // namespace kit::sdl
