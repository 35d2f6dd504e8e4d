// The backend's state, for its core (kit_sdl.cpp), the parts that look at it,
// and the hooks the tests drive it with (hooks.cpp).
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "kit/language.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/decoder.h"
#include "kit/sdl/frame.h"
#include "kit/sdl/gamepad.h"
#include "kit/sdl/geometry.h"
#include "kit/sdl/images.h"
#include "kit/sdl/keyboard.h"
#include "kit/sdl/pacer.h"
#include "kit/sdl/player_settings.h"
#include "kit/sdl/presenter.h"
#include "kit/sdl/single_instance.h"
#include "kit/sdl/sound_table.h"
#include "kit/sdl/text.h"
#include "kit/settings_desk.h"

namespace kit::sdl {

// How the backend runs. The game runs with these defaults; the programs
// that drive it from outside (the tests, the benchmark, the tools) set
// others through their own library (hooks.h) before Start, and may change
// them in the running backend's copy.
struct Options {
    std::string instanceName = "firstbell";  // the name a running copy claims
    bool pacing = true;                      // 60 frames a second
    int claimedDisplayRate = 0;              // 0: what the display says
    double claimedPictureScale = 0;          // 0: as the window shows it (text_size.h)
    bool frameReuse = true;                  // a repeated frame is not drawn again
    bool decodeOnGameThread = false;         // as where there are no threads
    // Called before each pump reads the events, at each wait's start with its
    // length, and after each showing.
    std::function<void()> beforePump;
    std::function<void(int)> beforeWait;
    std::function<void()> afterShowing;
};
// What the next Start runs with.
Options& StartOptions();

// SDL with its image and font libraries: up from the start to the end.
struct SdlLibraries {
    SdlLibraries() = default;
    ~SdlLibraries();
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;
};

// The started backend: made by Start, ended by End (kit::End). Its parts are
// declared in the order they are made, and end in reverse: the decoding
// first, then the pads, the sound (with its device), the text's lines and
// fonts, the pictures' textures, the presenter's renderer, the window, SDL,
// and last the claim. No SDL call is left for the program's exit.
struct Backend {
    Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // The renderer that draws into the drawing area (presenter.h).
    SDL_Renderer* Drawing() const { return presenter->Renderer(); }
    // Images and sounds are numbered from one count, so a handle of one kind
    // is never a live handle of the other. Never 0 or negative.
    int NewHandle() { return ++lastHandle; }
    // Says on stderr, once for each file, why a picture or a sound cannot be
    // loaded ("cannot load the picture "RuvoImg/Title.png": ..."). On the
    // game's thread only.
    void ReportOnce(const char* kind, const std::string& path, const std::string& why);
    // The pacer told again whether to wait for the display's refresh: where
    // pacing is on and the window's display runs at 60 Hz (or the rate
    // claimed for it).
    void FollowDisplayRate();

    Options options;
    Uint64 startMs = 0;
    int lastHandle = 0;  // the last handle given (NewHandle)
    // The files whose loading failed, and was said (ReportOnce).
    std::set<std::pair<std::string, std::string>> reported;

    std::unique_ptr<InstanceClaim> claim;
    SdlLibraries sdl;
    Owned<SDL_Window> window;
    Uint32 windowId = 0;
    bool closed = false;
    bool focused = false;
    bool minimised = false;
    std::unique_ptr<Presenter> presenter;
    Frame frame;
    int timesShown = 0;
    Pictures pictures;
    Fonts fonts;
    SoundState sound;
    Keyboard keys;
    Gamepads pads{keys};
    // The player's settings, put in force as they change.
    settings::Desk settings{language::Spoken(), ApplyPlayerSettings};
    Pacer pacer;
    // Goes first: nothing decodes into what goes after it.
    DecodeQueue decoder;
    // The game has waited since Start: its first screen is up, and spare
    // time may go to decoding the rest (decoder.h).
    bool waited = false;
};
// Null unless started.
Backend* Started();

}  // namespace kit::sdl
