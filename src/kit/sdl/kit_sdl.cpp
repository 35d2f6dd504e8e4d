// The backend's core: start-up and the end, the message pump with its hold
// while the window is inactive, presenting at 60 frames a second, the clock
// and waits, and the keys (from the keyboard and the game pads).
//
// Every frame is drawn into the drawing area of the presenter chosen at
// start-up (presenter.h), through the frame (frame.h); showing
// puts the area in the window. What the desktop and the browser do each
// their own way is in desktop/ and browser/ (platform.h).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "kit/input.h"
#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/core.h"
#include "kit/sdl/decoder.h"
#include "kit/sdl/platform.h"
#include "kit/sdl/process_guard.h"

namespace kit {
namespace sdl {
namespace {

constexpr const char* WindowTitle = "firstbell";
// A wait looks at the events at least this often even when none come: a
// closing signal (SIGTERM) becomes a quit event only at a look.
constexpr double LookAtEventsUs = 32'000;
// Where the game's thread decodes pictures and sounds in its spare time
// (decoder.h), it leaves this much of a wait, and of a frame's time, to
// everything else: the browser draws the page and feeds the sound then.
constexpr double WaitMarginUs = 2'000;
constexpr double FrameMarginUs = 4'000;

std::unique_ptr<Backend> backend;

// The started backend (only while started).
Backend& Current() { return *backend; }

// Every key up, on the keyboard and on the pads.
void ClearKeys() {
    Current().keys.Clear();
    Current().pads.Forget();
}

// Pads play only while the window is active and the settings panel closed
// (the keyboard goes with the focus by itself).
void FollowActivity() {
    Backend& c = Current();
    c.pads.SetActive(c.focused && !c.minimised && !c.settings.PanelOpen());
}

// The settings panel opened or closed at a key or a pad's button: the
// game's keys go up as it opens, and what the pads hold as it closes holds
// nothing for the game until let go. (It may open and close between two
// frames.)
void FollowPanel(bool wasOpen) {
    Backend& c = Current();
    const bool open = c.settings.PanelOpen();
    if (open == wasOpen) return;
    if (open) ClearKeys();
    else c.pads.IgnoreHeld();
    FollowActivity();
}

// The settings take F1 (which opens their panel) and, while the panel is
// open, every key and pad button. Alt+Enter is full screen's, panel or not.
bool SettingsTakeKey(const SDL_Keysym& key) {
    Backend& c = Current();
    if (!SettingsPanelOnScreen()) return false;
    if (key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT) != 0) return false;
    const bool open = c.settings.PanelOpen();
    if (!c.settings.KeyDown(KeyName(key.scancode))) return false;
    FollowPanel(open);
    return true;
}

// A pad's Back opens the panel too (as F1 does), and while the panel is
// open it takes the pads' buttons as well.
void SettingsTakePadButton(int button) {
    Backend& c = Current();
    if (!SettingsPanelOnScreen()) return;
    const bool open = c.settings.PanelOpen();
    // Pads play only while the window is active: one in another's hands
    // while the player is elsewhere opens nothing.
    if (!open && (!c.focused || c.minimised)) return;
    c.settings.PadButtonDown(PadButtonName(button));
    FollowPanel(open);
}

// The left stick moves in the open panel as the D-pad does.
void SettingsTakeStick(std::string_view pushed) {
    Backend& c = Current();
    if (pushed.empty() || !SettingsPanelOnScreen() || !c.settings.PanelOpen()) return;
    c.settings.PadButtonDown(pushed);
    FollowPanel(true);
}

}  // namespace

SdlLibraries::~SdlLibraries() {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

namespace {

StartResult Fail(const char* what) {
    std::fprintf(stderr, "firstbell: cannot start: %s: %s\n", what, SDL_GetError());
    backend.reset();
    return StartResult::Failed;
}

// The kind of input the player used last (kit/input.h): any key pressed (a
// touch where the page's touch controls send it), a pad's button pressed or
// its stick (or a trigger) pushed past the dead zone while the pads play
// (the window active).
void NoteInput(const SDL_Event& e) {
    const bool padsPlay = Current().focused && !Current().minimised;
    switch (e.type) {
        case SDL_KEYDOWN:
            if (e.key.repeat == 0)
                input::Used(KeysFromTouch() ? input::Kind::Touch : input::Kind::Keyboard);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (padsPlay) input::Used(input::Kind::Pad);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (padsPlay && std::abs(e.caxis.value) > StickDeadZone) input::Used(input::Kind::Pad);
            break;
        default: break;
    }
}

enum class Showing {
    Changes,  // what was drawn since the window last showed it, if anything
    Whole,    // the whole drawing area: the window asked for it (exposed,
              // resized, restored, full screen)
};

// Where the window shows nothing at the start (the browser, whose page shows
// the title picture until the game's own), nothing blank is put over it: the
// first showing is of the first frame that draws more than its clear.
bool HoldsBlankStart() {
    const Backend& c = Current();
    return c.timesShown == 0 && !ShowsAtStart() && c.frame.Blank();
}

void Show(Showing what) {
    Backend& c = Current();
    c.frame.DrawHeldBack();
    if (what == Showing::Changes && c.frame.Unshown().Empty()) return;
    if (HoldsBlankStart()) return;
    c.presenter->Show(c.frame.Unshown(), what == Showing::Whole);
    c.frame.Shown();
    ++c.timesShown;
    if (c.options.afterShowing) c.options.afterShowing();
}

// The window was closed, or the game asked to end: the program is ending,
// and nothing more will be shown.
void Close() {
    Current().closed = true;
    CancelDecoding();
}

void Handle(const SDL_Event& e) {
    Backend& c = Current();
    NoteInput(e);
    switch (e.type) {
        case SDL_QUIT: Close(); break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != c.windowId) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: Close(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    c.focused = true;
                    FollowActivity();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    c.focused = false;
                    ClearKeys();  // key releases go to whoever has the keyboard now
                    FollowActivity();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    c.minimised = true;
                    FollowActivity();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    c.minimised = false;
                    FollowActivity();
                    Show(Showing::Whole);
                    break;
                // The window shows the frame when it needs to: not on a timer.
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: Show(Showing::Whole); break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED: c.FollowDisplayRate(); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat != 0 || SettingsTakeKey(e.key.keysym)) break;
            if (c.keys.Press(e.key.keysym.scancode, (e.key.keysym.mod & KMOD_ALT) != 0)) {
                ToggleFullScreen(c.window.get());
                Show(Showing::Whole);
            }
            break;
        case SDL_KEYUP: c.keys.Release(e.key.keysym.scancode); break;
        case SDL_AUDIODEVICEADDED:
        case SDL_AUDIODEVICEREMOVED: c.sound.DeviceEvent(e); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The drawing area's pixels are lost: drawn again whole.
            c.frame.PixelsLost();
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            // The pads see it first: a button that closes the panel is
            // held by then, and holds nothing for the game.
            c.pads.Handle(e);
            SettingsTakePadButton(e.cbutton.button);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const std::string_view pushed = c.pads.StickPushed(e);
            c.pads.Handle(e);
            SettingsTakeStick(pushed);
            break;
        }
        default: c.pads.Handle(e); break;
    }
}

// A later copy of the game, started by a player who did not see this one,
// asked for it: the window comes to the front (restored if minimised,
// raised, given the keyboard), full screen or not as it was.
void ComeForwardIfAsked() {
    Backend& c = Current();
    SDL_Window* w = c.window.get();
    if (c.claim == nullptr || !c.claim->AskedToComeForward() || w == nullptr) return;
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w);
    SDL_RaiseWindow(w);
}

void DrainEvents() {
    ComeForwardIfAsked();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    Current().sound.RetryDevice();
    // SIGTERM, SIGINT or SIGHUP: the game ends as a closed window ends it.
    if (EndAsked() && !Current().closed) Close();
}

// While the window is inactive or minimised the game stands still: nothing
// runs, sounds pause, and only the clock goes on.
void HoldWhileInactive() {
    Backend& c = Current();
    if (c.closed || (c.focused && !c.minimised)) return;
    c.sound.PauseAll();
    ClearKeys();
    while (!c.closed && (!c.focused || c.minimised)) {
        SDL_Event e;
        // Timed, so that changes SDL settles on its own clock (a focus loss
        // is confirmed a moment after it happens) are seen without new input.
        if (WaitForEvent(e, 100)) Handle(e);
        DrainEvents();
    }
    c.sound.ResumeAll();
    c.pacer.Restart();
}

// While the settings panel is open the game holds, as it does while the
// window is inactive: the panel is drawn over the picture, every change is
// in force at once (the music plays on at the volume it sets; the effects
// hold), and what the pads hold as it closes holds nothing for the game.
void HoldWhileSettingsOpen() {
    Backend& c = Current();
    if (c.closed || !c.settings.PanelOpen()) return;
    c.sound.PauseEffects();
    {
        PanelView view(c.window.get());
        while (!c.closed && c.settings.PanelOpen()) {
            if (view.Draw(*c.settings.OpenPanel())) Show(Showing::Whole);
            SDL_Event e;
            if (WaitForEvent(e, 100)) Handle(e);
            DrainEvents();
        }
    }
    // Closed with the window: what the player changed is kept all the same.
    c.settings.ClosePanel();
    c.sound.ResumeEffects();
    c.pads.IgnoreHeld();
    FollowActivity();
    c.pacer.Restart();
}

}  // namespace

Options& StartOptions() {
    static Options options;
    return options;
}
Backend* Started() { return backend.get(); }

void Backend::FollowDisplayRate() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window.get());
    const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
    const int hz = options.claimedDisplayRate != 0 ? options.claimedDisplayRate : mode.refresh_rate;
    pacer.Use(presenter.get(), options.pacing && known && hz >= 59 && hz <= 61);
}

void Backend::ReportOnce(const char* kind, const std::string& path, const std::string& why) {
    if (!reported.insert({kind, path}).second) return;
    std::fprintf(stderr, "firstbell: cannot load the %s \"%s\": %s\n", kind, path.c_str(),
                 why.c_str());
}

}  // namespace sdl

using sdl::Current;

StartResult Start() {
    if (sdl::backend != nullptr) return StartResult::Ok;
    const sdl::Options& options = sdl::StartOptions();
    sdl::GuardProcess();  // before any file or socket is opened
    auto claim = std::make_unique<sdl::InstanceClaim>(options.instanceName);
    if (!claim->Held()) {
        claim->AskHolderToComeForward();
        return StartResult::AlreadyRunning;
    }
    sdl::backend = std::make_unique<sdl::Backend>();
    sdl::Backend& c = Current();
    c.options = options;
    c.claim = std::move(claim);

    // Alt+Tab away from full screen leaves the window as it is; the game
    // holds while it is inactive anyway.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint("SDL_APP_NAME", sdl::WindowTitle);
    // Pads are followed whether or not the window has the keyboard: the
    // backend itself lets them act only while the window is active.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The south face button is Enter on every pad, whatever its label says.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    sdl::BeforeSdlStarts();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return sdl::Fail("no video");
    // Without pad support the keyboard still plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "firstbell: no game pads: %s\n", SDL_GetError());
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) return sdl::Fail("no PNG support");
    if (TTF_Init() != 0) return sdl::Fail("no font support");

    const sdl::WindowPlan plan = sdl::PlanWindow();
    c.window.reset(SDL_CreateWindow(sdl::WindowTitle, SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, plan.w, plan.h, plan.flags));
    SDL_Window* window = c.window.get();
    if (window == nullptr) return sdl::Fail("cannot open the window");
    sdl::EndWhenDisplayIsLost();
    c.windowId = SDL_GetWindowID(window);
    SDL_SetWindowMinimumSize(window, sdl::MinWindowW, sdl::MinWindowH);
    // Keys, not typing: an input method must not take the arrows and Enter.
    SDL_StopTextInput();

    c.presenter = sdl::ChoosePresenter(window);
    if (c.presenter == nullptr) return sdl::Fail("no drawing area");
    c.frame.DrawInto(c.presenter->Renderer());
    c.frame.SetReuse(c.options.frameReuse);
    c.FollowDisplayRate();

    const Uint32 flags = SDL_GetWindowFlags(window);
    c.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    c.minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
    sdl::ClearKeys();
    sdl::FollowActivity();
    c.startMs = SDL_GetTicks64();

    c.sound.OpenMixer();
    sdl::StartPlayerSettings();
    c.fonts.OpenAtStart();
    ClearScreen();
    if (sdl::ShowsAtStart()) sdl::Show(sdl::Showing::Whole);
    return StartResult::Ok;
}

void End() { sdl::backend.reset(); }

bool Pump() {
    if (sdl::backend == nullptr) return false;
    sdl::Backend& c = Current();
    if (c.options.beforePump) c.options.beforePump();
    sdl::BeforePump();
    sdl::DrainEvents();
    sdl::HoldWhileInactive();
    sdl::HoldWhileSettingsOpen();
    return !c.closed;
}

void ClearScreen() {
    if (sdl::backend != nullptr) Current().frame.Add(sdl::ClearCall{});
}

void Present() {
    if (sdl::backend == nullptr) return;
    sdl::Backend& c = Current();
    const bool paced = c.options.pacing;
    c.keys.EndFrame();
    // A frame that repeats the one in the window is not shown again, and
    // one that changes part of it shows that part.
    c.frame.DrawHeldBack();
    const bool showing = !c.frame.Unshown().Empty() && !sdl::HoldsBlankStart();
    // What is left of the frame's time decodes what is still queued.
    if (c.waited && paced)
        while (sdl::DecodesWaiting() &&
               sdl::DecodeInSpareTime(c.pacer.SpareUs() - sdl::FrameMarginUs)) {
        }
    if (paced) c.pacer.BeforePresent(showing);
    if (showing) sdl::Show(sdl::Showing::Changes);
    if (paced) c.pacer.AfterPresent(showing);
}

int Clock() {
    if (sdl::backend == nullptr) return 0;
    Uint64 ms = SDL_GetTicks64() - Current().startMs;
    return static_cast<int>(std::min<Uint64>(ms, INT_MAX));
}

void Wait(int ms) {
    if (sdl::backend == nullptr) return;
    sdl::Backend& c = Current();
    if (c.options.beforeWait) c.options.beforeWait(ms);
    sdl::BeforeWait(ms);
    sdl::DrainEvents();
    if (c.closed || ms <= 0) return;
    const double end = sdl::NowUs() + ms * 1000.0;
    // The frame as drawn so far; after that the window is shown again only
    // when it asks to be (exposed, resized), from the events.
    sdl::Show(sdl::Showing::Changes);
    if (!c.waited) sdl::FirstScreenUp();
    c.waited = true;
    // Where the game's thread decodes what is still queued, the wait's time
    // goes to that, a file at a time, once the window has had a frame's time
    // to show the picture; between files the page gets a moment. No sleep
    // is longer than a look at the events, nor past the wait's end.
    bool shown = false;
    for (;;) {
        sdl::DrainEvents();
        double now = sdl::NowUs();
        if (c.closed || now >= end) break;
        double look = sdl::LookAtEventsUs;
        if (sdl::DecodesWaiting()) {
            if (!shown) look = sdl::FrameUs;
            else if (sdl::DecodeInSpareTime(end - now - sdl::WaitMarginUs)) look = 1000;
            now = sdl::NowUs();
            if (now >= end) break;
        }
        shown = true;
        SDL_Event e;
        const double until = std::min(end, now + look);
        if (sdl::WaitForEvent(e, static_cast<int>(std::ceil((until - now) / 1000)))) sdl::Handle(e);
    }
    c.pacer.Restart();
}

bool KeyDown(int scanCode) { return sdl::backend != nullptr && Current().keys.Down(scanCode); }

void ShowChoices(Choices menu, const ChoiceBox* entries, int count, int cursor) {
    if (sdl::backend != nullptr) sdl::ShowChoices(menu, entries, count, cursor);
}

}  // namespace kit
