// Game pads: each mapped button and the left stick as the game's keys, the
// stick's dead zone, pads plugged in and pulled out mid-game, several pads and
// the keyboard holding one key together, pads resting while the window is
// inactive, and the key help naming a pad's controls once one is used. The
// pads are SDL's virtual joysticks, described as game controllers, so SDL's
// game-controller layer maps them as it would a real one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/input.h"
#include "kit/sdl/gamepad.h"
#include "kit/sdl/hooks.h"
#include "kit/settings.h"
#include "main/game.h"
#include "sdl/sdl_fixture.h"

namespace {

using namespace sdltest;

constexpr int GameKeys[] = {kit::key::Esc,  kit::key::Enter, kit::key::Space, kit::key::Up,
                            kit::key::Down, kit::key::Left,  kit::key::Right};

// The game keys that read as down now, as the game would ask.
std::vector<int> Held() {
    std::vector<int> held;
    for (int k : GameKeys)
        if (kit::KeyDown(k)) held.push_back(k);
    return held;
}

// A pad plugged in by the test. Values set on it reach the game with the
// next look at the events (Pump or Wait).
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.name = "firstbell test pad";
        int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            ADD_FAILURE() << "no virtual pad: " << SDL_GetError();
            return;
        }
        joystick_ = SDL_JoystickOpen(index);
        if (joystick_ == nullptr) ADD_FAILURE() << SDL_GetError();
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Buttons and axes are numbered as SDL's game controller numbers them.
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void Axis(SDL_GameControllerAxis a, int value) {
        SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(value));
    }
    // A press or a release as SDL reports it, in the order pushed, however
    // quick (the pad's own state stays as it was).
    void Push(SDL_GameControllerButton b, bool down) const {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = SDL_JoystickInstanceID(joystick_);
        e.cbutton.button = static_cast<Uint8>(b);
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
    void Push(SDL_GameControllerAxis a, int value) const {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = SDL_JoystickInstanceID(joystick_);
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = static_cast<Sint16>(value);
        SDL_PushEvent(&e);
    }
    void Unplug() {
        if (joystick_ == nullptr) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

// A frame: the events are read, the game reads its keys, the frame is shown.
std::vector<int> Frame() {
    EXPECT_TRUE(kit::Pump());
    std::vector<int> held = Held();
    kit::Present();
    return held;
}

using Keys = std::vector<int>;
using namespace kit::key;

class Gamepad : public KitTest {};

TEST_F(Gamepad, EachButtonHoldsItsKeyUntilReleased) {
    VirtualPad pad;
    ASSERT_EQ(Frame(), Keys{});
    ASSERT_EQ(kit::sdl::GamepadsOpen(), 1);
    const struct {
        SDL_GameControllerButton button;
        Keys held;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {Up}},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {Down}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {Left}},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {Right}},
        {SDL_CONTROLLER_BUTTON_A, {Enter}},  // south
        {SDL_CONTROLLER_BUTTON_B, {Space}},  // east
        {SDL_CONTROLLER_BUTTON_START, {Esc}},
        {SDL_CONTROLLER_BUTTON_X, {}},
        {SDL_CONTROLLER_BUTTON_Y, {}},  // Back opens the settings (below)
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {}},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, {}},
    };
    for (const auto& c : cases) {
        const char* name = SDL_GameControllerGetStringForButton(c.button);
        pad.Button(c.button, true);
        EXPECT_EQ(Frame(), c.held) << name << " pressed";
        EXPECT_EQ(Frame(), c.held) << name << " still held a frame later";
        pad.Button(c.button, false);
        EXPECT_EQ(Frame(), Keys{}) << name << " released";
    }
}

TEST_F(Gamepad, LeftStickPastItsDeadZoneIsAnArrow) {
    VirtualPad pad;
    const int inside = kit::sdl::StickDeadZone - 1000, past = kit::sdl::StickDeadZone + 1000;
    const struct {
        SDL_GameControllerAxis axis;
        int value;
        Keys held;
    } cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, inside, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, -inside, {}},
        {SDL_CONTROLLER_AXIS_LEFTY, inside, {}},
        {SDL_CONTROLLER_AXIS_LEFTY, -inside, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, past, {Right}},
        {SDL_CONTROLLER_AXIS_LEFTX, -past, {Left}},
        {SDL_CONTROLLER_AXIS_LEFTY, past, {Down}},
        {SDL_CONTROLLER_AXIS_LEFTY, -past, {Up}},
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, {Right}},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, {Up}},
        // The right stick and the triggers are not the game's.
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, {}},
        {SDL_CONTROLLER_AXIS_RIGHTY, -32768, {}},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, {}},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, {}},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(SDL_GameControllerGetStringForAxis(c.axis)) + " at " +
                                 std::to_string(c.value);
        pad.Axis(c.axis, c.value);
        EXPECT_EQ(Frame(), c.held) << what;
        // Back inside the dead zone, not at rest: let go all the same.
        pad.Axis(c.axis, c.value > 0 ? inside : -inside);
        EXPECT_EQ(Frame(), Keys{}) << what << ", then back inside the dead zone";
        pad.Axis(c.axis, 0);
    }

    // Leaning diagonally holds both arrows; the D-pad and the stick on the
    // same arrow are one hand on it.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, past);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, past);
    EXPECT_EQ(Frame(), (Keys{Down, Right}));
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    EXPECT_EQ(Frame(), (Keys{Down, Right}));
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(Frame(), (Keys{Down}));
}

// A press and release between two frames counts for one frame, as a quick
// tap on the keyboard does.
TEST_F(Gamepad, AQuickPressCountsForOneFrame) {
    VirtualPad pad;
    Frame();
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    SDL_JoystickUpdate();  // the press is one event, the release another
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(Frame(), Keys{Enter});
    EXPECT_EQ(Frame(), Keys{});
}

TEST_F(Gamepad, PluggedInMidGameWorksAtOnceAndPulledOutLetsGo) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), Keys{});
    EXPECT_EQ(kit::sdl::GamepadsOpen(), 0);

    auto pad = std::make_unique<VirtualPad>();
    pad->Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    pad->Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(Frame(), (Keys{Enter, Right})) << "the first frame after it came";
    EXPECT_EQ(kit::sdl::GamepadsOpen(), 1);

    pad->Unplug();
    EXPECT_EQ(Frame(), Keys{}) << "pulled out while holding";
    EXPECT_EQ(kit::sdl::GamepadsOpen(), 0);

    // Plugged in again during one of the game's waits.
    pad = std::make_unique<VirtualPad>();
    kit::Wait(50);
    pad->Button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(Frame(), Keys{Esc});
    EXPECT_EQ(kit::sdl::GamepadsOpen(), 1);
}

// The keyboard and every pad are hands on the same keys: a key is up only
// once every hand has let go, in whatever order.
TEST_F(Gamepad, KeyboardAndSeveralPadsHoldOneKeyTogether) {
    VirtualPad first, second;
    Frame();
    ASSERT_EQ(kit::sdl::GamepadsOpen(), 2);

    PushKey(SDL_SCANCODE_RETURN, true);
    first.Button(SDL_CONTROLLER_BUTTON_A, true);
    second.Button(SDL_CONTROLLER_BUTTON_A, true);
    second.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_EQ(Frame(), (Keys{Enter, Up}));
    PushKey(SDL_SCANCODE_RETURN, false);
    EXPECT_EQ(Frame(), (Keys{Enter, Up})) << "the keyboard let go, two pads hold on";
    first.Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(Frame(), (Keys{Enter, Up})) << "one pad let go";
    second.Unplug();
    EXPECT_EQ(Frame(), Keys{}) << "the last one pulled out";

    // The pad first, the keyboard last.
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    PushKey(SDL_SCANCODE_LEFT, true);
    EXPECT_EQ(Frame(), Keys{Left});
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_EQ(Frame(), Keys{Left});
    PushKey(SDL_SCANCODE_LEFT, false);
    EXPECT_EQ(Frame(), Keys{});
}

// Back, which the game never reads, opens the settings over the game as F1
// does; the pad works them (the left stick and the D-pad move and change,
// once for each push, the bottom button takes) and Back closes them. The game sees none of it, not
// even the button still held as they close.
TEST_F(Gamepad, BackOpensTheSettingsWhichThePadWorks) {
    kit::sdl::UsePlayerSettings({});  // kept in no file
    VirtualPad pad;
    ASSERT_EQ(Frame(), Keys{});
    auto press = [&pad](SDL_GameControllerButton b) {
        pad.Push(b, true);
        pad.Push(b, false);
    };
    // All in one frame: the panel opens, takes the rest, and closes.
    press(SDL_CONTROLLER_BUTTON_BACK);
    const int past = kit::sdl::StickDeadZone + 1000;
    pad.Push(SDL_CONTROLLER_AXIS_LEFTY, past);  // down to the effects' volume
    pad.Push(SDL_CONTROLLER_AXIS_LEFTY, past + 5000);
    pad.Push(SDL_CONTROLLER_AXIS_LEFTY, 0);
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pad.Push(SDL_CONTROLLER_BUTTON_A, true);  // on a volume: a step up
    press(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(Frame(), Keys{}) << "the button held as the panel closed acts not";
    EXPECT_EQ(kit::sdl::PlayerSettings().effectsVolume, 90);
    EXPECT_EQ(kit::sdl::PlayerSettings().musicVolume, 100);
    pad.Push(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(Frame(), Keys{});
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(Frame(), Keys{Enter}) << "the game's again";
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);

    // Start closes the panel too (a panel left open would hold the frame),
    // and does not then pause the game.
    press(SDL_CONTROLLER_BUTTON_BACK);
    pad.Push(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(Frame(), Keys{});
    pad.Push(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_EQ(Frame(), Keys{});
}

// While the window is inactive the game holds still; what a pad holds when
// the window is back is held again.
TEST_F(Gamepad, PadsRestWhileTheWindowIsInactive) {
    VirtualPad pad;
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(Frame(), Keys{Right});

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    kit::Wait(0);  // reads the events without the hold Pump would enter
    EXPECT_EQ(Held(), Keys{});
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    kit::Wait(0);
    EXPECT_EQ(Held(), Keys{}) << "a press while another program has the keyboard";

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(Frame(), (Keys{Enter, Right}));
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_EQ(Frame(), Keys{});
}

// The key help names the controls of the input used last: a pad's button or
// its stick past the dead zone makes it the pad's, any key the keyboard's; a
// stick at rest, and a pad while another program has the keyboard, change
// nothing.
TEST_F(Gamepad, TheKeyHelpNamesTheInputUsedLast) {
    using K = kit::input::Kind;
    VirtualPad pad;
    Frame();
    const struct {
        const char* what;
        std::function<void()> act;
        K then;
    } steps[] = {
        {"the start", [] {}, K::Keyboard},
        {"the stick inside its dead zone",
         [&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, kit::sdl::StickDeadZone - 100); }, K::Keyboard},
        {"the south button", [&] { pad.Button(SDL_CONTROLLER_BUTTON_A, true); }, K::Pad},
        {"its release", [&] { pad.Button(SDL_CONTROLLER_BUTTON_A, false); }, K::Pad},
        {"a key", [] { PushKey(SDL_SCANCODE_LEFT, true); }, K::Keyboard},
        {"its release", [] { PushKey(SDL_SCANCODE_LEFT, false); }, K::Keyboard},
        {"the stick past its dead zone",
         [&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -kit::sdl::StickDeadZone - 100); }, K::Pad},
        {"the stick let go", [&] { pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0); }, K::Pad},
        {"a button the game does not read", [] { PushKey(SDL_SCANCODE_LSHIFT, true); },
         K::Keyboard},
        {"Start", [&] { pad.Button(SDL_CONTROLLER_BUTTON_START, true); }, K::Pad},
    };
    for (const auto& step : steps) {
        step.act();
        Frame();
        EXPECT_EQ(kit::input::Last(), step.then) << step.what;
    }
    // The key help as the pad names its controls, drawn by the game's own
    // call: the same pixels as the pad's words drawn in its place.
    kit::SetFontSize(24);
    kit::ClearScreen();
    DrawKeyHelp();
    const kit::sdl::Screen drawn = kit::sdl::ReadScreen();
    kit::ClearScreen();
    kit::DrawText(10, 750, kit::MakeColour(255, 255, 255), key_help::Heading);
    kit::DrawText(10, 780, kit::MakeColour(25, 255, 25), kit::input::Prompts()[0].pad);
    kit::DrawText(10, 840, kit::MakeColour(25, 255, 255), kit::input::Prompts()[1].pad);
    EXPECT_TRUE(drawn.pixels == kit::sdl::ReadScreen().pixels);

    PushKey(SDL_SCANCODE_LSHIFT, false);
    PushKey(SDL_SCANCODE_SPACE, true);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    kit::Wait(0);
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    kit::Wait(0);
    EXPECT_EQ(kit::input::Last(), K::Keyboard) << "a press while another program has the keyboard";
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pad.Button(SDL_CONTROLLER_BUTTON_START, false);
    pad.Button(SDL_CONTROLLER_BUTTON_B, false);
    Frame();
}

}  // namespace
