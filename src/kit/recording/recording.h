// Test controls of the recording backend: scripted keys and clock, a window
// that a test can close, instant waits, and a log of every draw and sound.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/input.h"
#include "kit/kit.h"
#include "kit/settings_desk.h"

namespace kit::recording {

enum class Op {
    Clear,
    Present,
    Wait,
    DrawImage,
    DrawScaled,
    DrawStretched,
    FontSize,
    Text,
    Play,
    Stop,
    LoadImage,
    LoadSound,
    Message,  // ShowMessage: the text
    Choices,  // a menu's entries shown (kit::ShowChoices)
};

struct Event {
    Op op = Op::Clear;
    int handle = 0;      // image or sound handle
    int x = 0, y = 0;    // corner, centre, or left/top; LoadImage: a cell's corner
    int x2 = 0, y2 = 0;  // right/bottom of a stretched draw; LoadImage: a cell's size (0: whole)
    double scale = 1.0;
    double angle = 0;  // DrawScaled: radians, clockwise
    bool transparent = false;
    bool mirror = false;
    bool loop = false;  // Play: looped
    int ms = 0;         // Wait: the length waited (0 once the window is closed)
    int size = 0;       // FontSize: the size
    Colour colour = 0;
    std::string text;  // Text: the text; Load*: the path
    // Choices: the menu (as x), the cursor (as y) and the entries.
    std::vector<ChoiceBox> entries;
};

// Back to a fresh state: empty log, no key down, clock 0, window open,
// no hooks, loads succeed only for files that exist, the keyboard in hand.
void Reset();

const std::vector<Event>& Log();
void ClearLog();
// Events of one kind, in order.
std::vector<Event> Events(Op op);
int Count(Op op);
// Texts drawn since the log was last cleared.
std::vector<std::string> Texts();

// The game's key itself held or let go, whatever keys the settings give it.
void SetKey(int scanCode, bool down);
// A key of the keyboard going down or up, by its name in the settings
// (kit::settings::KeyNames(), "F1"), as a player presses it: it plays the
// game key the settings give it, if any (two keys of one game key hold it
// while either is held), or works the settings panel, which F1 opens. While
// the panel is open the game holds: Pump calls the pump hook again and again,
// with the same frame count, until the hook has closed the panel.
void PressKey(std::string_view name, bool down);
// Every key up, whether set or pressed.
void ReleaseAllKeys();
// The player's settings as the platform holds them (none loaded from a file:
// the defaults after Reset), and these settings in their place.
const kit::settings::Desk& PlayerSettings();
void UseSettings(const kit::settings::Settings& settings);
// The keys now come from this kind of input (kit/input.h), as the platform
// notes a pad's button or a touch: the texts drawn from now on name its
// controls (Text events hold the words chosen for it, untranslated).
void UseInput(input::Kind kind);
void SetClock(int ms);
// When on (the default), each Present advances the clock by one 60 Hz frame
// and each wait by its length, as the real game's clock would run.
void SetAutoClock(bool on);

// Closes the window: Pump reports it from now on and waits end at once.
void CloseWindow();
bool WindowClosed();

// Called by Pump before each frame with the number of frames presented so far;
// scenario tests set keys here or close the window.
void OnPump(std::function<void(int framesPresented)> hook);
int FramesPresented();
// How often Pump has been called, the window open or not. The game asks it
// before every frame and once more before each phase, so this numbers the
// game's key reads on any backend.
int Pumps();
// Called by KeyDown with every answer the game gets. Reads made while the
// pump hook runs are a test's own (choosing keys by running game code on
// copies) and are left out.
void OnKeyRead(std::function<void(int scanCode, bool down)> hook);
// Called by Wait with the length asked for while the window is open; tests
// release keys here, as a short key press ends during a wait of the game.
void OnWait(std::function<void(int ms)> hook);
// Whether the player can hear the game (true, the default: a sound device
// plays it); where not, CaptionsWanted is true unless Off was asked for.
void SetPlayerHears(bool hears);
// Sum of the waits actually waited (0 for waits after the window closed).
int TotalWaitMs();

// When true every load succeeds whether or not the file exists.
void PretendFilesExist(bool on);
// Path of a handle from LoadImage/LoadDividedImage/LoadSound ("" if none).
std::string PathOf(int handle);
// True while the sound was started looped and not stopped since.
bool SoundLooping(int handle);

// A game kept for the next start, as a browser keeps it: what the next
// TakeKeptGame gives (nothing unless set), what the game last handed over,
// and whether the player's quit forgot it.
void SetKeptGame(std::optional<KeptGame> game);
const std::optional<KeptGame>& Kept();
bool KeptGameForgotten();

}  // namespace kit::recording
