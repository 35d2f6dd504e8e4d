/*
 * Turns game controller events into holds on the game's keys. Handle stores what each pad reports,
 * Apply works out from that which keys the pad should hold, and Set passes only the differences on
 * to keys_. Whatever else bears on the result (the button table, the ignore marks, active_) is
 * changed first and then put through Apply again. StickPushed reads the stick position stored from
 * earlier events, so it has to be asked before Handle is given the same event.
 */
#include "kit/sdl/gamepad.h"

#include <algorithm>
#include <cstdlib>

#include "kit/kit.h"
#include "kit/settings_desk.h"

namespace kit::sdl {
namespace {

// The game keys a pad can hold, in the order of the bits of Pad::holding.
constexpr int PadKeys[] = {key::Up,    key::Down,  key::Left, key::Right,
                           key::Enter, key::Space, key::Esc};
constexpr int PadKeyCount = static_cast<int>(std::size(PadKeys));

// The bit is the key's place in PadKeys: key::Left is at index 2, so 1 << 2 = 4. A key not in the
// list gives 0, which adds nothing when or-ed into a set.
unsigned Bit(int code) {
    for (int i = 0; i < PadKeyCount; ++i)
        if (PadKeys[i] == code) return 1u << i;
    return 0;
}

}  // namespace

// The D-pad shares its four names with StickPushed, so both ways of pointing read the same.
// Buttons not listed give an empty name.
std::string_view PadButtonName(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "south";
        case SDL_CONTROLLER_BUTTON_B: return "east";
        case SDL_CONTROLLER_BUTTON_X: return "west";
        case SDL_CONTROLLER_BUTTON_Y: return "north";
        case SDL_CONTROLLER_BUTTON_START: return "start";
        case SDL_CONTROLLER_BUTTON_BACK: return "back";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "leftshoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "rightshoulder";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "leftstick";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "rightstick";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return settings::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return settings::PadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return settings::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return settings::PadRight;
        default: return "";
    }
}

// Buttons left at 0 press no key. The D-pad needs no entry because Apply reads it directly.
std::array<int, SDL_CONTROLLER_BUTTON_MAX> Gamepads::DefaultButtonKeys() {
    std::array<int, SDL_CONTROLLER_BUTTON_MAX> keys{};
    keys[SDL_CONTROLLER_BUTTON_A] = key::Enter;
    keys[SDL_CONTROLLER_BUTTON_B] = key::Space;
    keys[SDL_CONTROLLER_BUTTON_START] = key::Esc;
    return keys;
}

void Gamepads::UseButtons(
    const std::array<std::vector<std::string>, settings::PadActionCount>& buttons) {
    buttonKeys_.fill(0);
    auto give = [&](const std::vector<std::string>& names, int first, int second) {
        // The first name gets the first key and all later ones the second: for Act, {"south",
        // "east", "west"} makes south Enter, and east and west Space.
        for (std::size_t i = 0; i < names.size(); ++i)
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
                if (PadButtonName(b) == names[i]) buttonKeys_[b] = i == 0 ? first : second;
    };
    give(buttons[static_cast<int>(settings::PadAction::Act)], key::Enter, key::Space);
    // Given after Act, so a button named under both ends up as Esc.
    give(buttons[static_cast<int>(settings::PadAction::Pause)], key::Esc, key::Esc);
    // A button held during the change moves its hold to the new key at once.
    for (Pad& pad : pads_) Apply(pad);
}

// What is pressed now stops counting until it is let go: a button until its release, the stick
// until both axes are back in the dead zone. Apply then takes back the keys they held.
void Gamepads::IgnoreHeld() {
    for (Pad& pad : pads_) {
        pad.ignored = pad.buttons;
        pad.stickIgnored = std::abs(pad.x) > StickDeadZone || std::abs(pad.y) > StickDeadZone;
        Apply(pad);
    }
}

bool Gamepads::Handle(const SDL_Event& e) {
    switch (e.type) {
        // Here `which` is a device index; in the other events it is the instance id that Find and
        // Close compare.
        case SDL_CONTROLLERDEVICEADDED: Open(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: Close(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pad* pad = Find(e.cbutton.which);
                pad != nullptr && e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
                pad->buttons[e.cbutton.button] = e.cbutton.state == SDL_PRESSED;
                if (!pad->buttons[e.cbutton.button]) pad->ignored[e.cbutton.button] = false;
                Apply(*pad);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (Pad* pad = Find(e.caxis.which)) {
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->x = e.caxis.value;
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->y = e.caxis.value;
                else return true;
                // Both axes must be back: a stick ignored while pushed right stays ignored when
                // rolled round to up.
                if (std::abs(pad->x) <= StickDeadZone && std::abs(pad->y) <= StickDeadZone)
                    pad->stickIgnored = false;
                Apply(*pad);
            }
            return true;
        default: return false;
    }
}

std::string_view Gamepads::StickPushed(const SDL_Event& e) const {
    if (e.type != SDL_CONTROLLERAXISMOTION) return "";
    const bool x = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!x && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return "";
    for (const Pad& pad : pads_) {
        if (pad.id != e.caxis.which) continue;
        // Only the event that crosses the dead zone's edge gives a name; pushing further the same
        // way gives none.
        const int before = x ? pad.x : pad.y, now = e.caxis.value;
        if (now < -StickDeadZone && before >= -StickDeadZone)
            return x ? settings::PadLeft : settings::PadUp;
        if (now > StickDeadZone && before <= StickDeadZone)
            return x ? settings::PadRight : settings::PadDown;
    }
    return "";
}

void Gamepads::Open(int deviceIndex) {
    // Pads present at start-up are announced too; never open one twice.
    if (Find(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    Pad pad;
    pad.controller = controller;
    pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Whatever it already holds as it comes.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        pad.buttons[b] =
            SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)) != 0;
    pad.x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    pad.y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    pads_.push_back(pad);
    // Applied to the stored pad, not the local copy, since Set records the holds in the pad it is
    // given.
    Apply(pads_.back());
}

void Gamepads::Close(SDL_JoystickID id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) return;
    // The holds go back first; once the pad is erased, nothing here remembers which keys it held.
    Set(*it, 0);
    SDL_GameControllerClose(it->controller);
    pads_.erase(it);
}

void Gamepads::CloseAll() {
    for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
}

Gamepads::Pad* Gamepads::Find(SDL_JoystickID id) {
    for (Pad& pad : pads_)
        if (pad.id == id) return &pad;
    return nullptr;
}

// While inactive, Apply wants no keys, yet Handle keeps storing input, so whatever is still
// pressed on return is held again.
void Gamepads::SetActive(bool active) {
    if (active == active_) return;
    active_ = active;
    for (Pad& pad : pads_) Apply(pad);
}

// keys_ is not told: the next Apply calls AddHold afresh for keys still pressed.
void Gamepads::Forget() {
    for (Pad& pad : pads_) pad.holding = 0;
}

// The set is built from nothing each time, and inputs for the same key share one bit: with D-pad
// up and stick up together, letting go of one keeps key::Up held.
void Gamepads::Apply(Pad& pad) {
    unsigned want = 0;
    if (active_) {
        auto button = [&](int b) { return pad.buttons[b] && !pad.ignored[b]; };
        const int x = pad.stickIgnored ? 0 : pad.x, y = pad.stickIgnored ? 0 : pad.y;
        if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -StickDeadZone) want |= Bit(key::Up);
        if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > StickDeadZone) want |= Bit(key::Down);
        if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -StickDeadZone) want |= Bit(key::Left);
        if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > StickDeadZone) want |= Bit(key::Right);
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (buttonKeys_[b] != 0 && button(b)) want |= Bit(buttonKeys_[b]);
    }
    Set(pad, want);
}

// Going from Up (1) to Up and Right (1 + 8 = 9) adds a hold for Right alone; going on to 8 removes
// only Up's.
void Gamepads::Set(Pad& pad, unsigned holding) {
    for (int i = 0; i < PadKeyCount; ++i) {
        const unsigned bit = 1u << i;
        if ((holding & bit) && !(pad.holding & bit)) keys_.AddHold(PadKeys[i]);
        else if (!(holding & bit) && (pad.holding & bit)) keys_.RemoveHold(PadKeys[i]);
    }
    pad.holding = holding;
}

}  // namespace kit::sdl
