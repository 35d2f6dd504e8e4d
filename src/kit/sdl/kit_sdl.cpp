// The window and its frame: start-up, the message pump with its hold while
// the window is inactive, presenting at 60 frames a second, the clock and
// waits, and the keys (from the keyboard and the game pads).
//
// Every frame is drawn into a 1920x1080 texture, the drawing area. Showing
// it copies the texture into the window, scaled with its aspect kept and
// black bars where the window's shape differs. So a wait can show the frame
// as far as it has been drawn, and the window can have any size.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/decoder.h"
#include "kit/sdl/gamepad.h"
#include "kit/sdl/geometry.h"
#include "kit/sdl/hooks.h"
#include "kit/sdl/keyboard.h"
#include "kit/sdl/letterbox_scale.h"
#include "kit/sdl/process_guard.h"
#include "kit/sdl/single_instance.h"

namespace kit {
namespace sdl {
namespace {

constexpr const char* WindowTitle = "firstbell";
constexpr double FrameUs = 1'000'000.0 / 60.0;
// A wait looks at the events at least this often even when none come: a
// closing signal (SIGTERM) becomes a quit event only at a look.
constexpr double LookAtEventsUs = 32'000;
// Where the game's thread decodes pictures and sounds in its spare time
// (decoder.h), it leaves this much of a wait, and of a frame's time, to
// everything else: the browser draws the page and feeds the sound then.
constexpr double WaitMarginUs = 2'000;
constexpr double FrameMarginUs = 4'000;

double NowUs() {
    static const double perUs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1e6;
    return static_cast<double>(SDL_GetPerformanceCounter()) / perUs;
}

// Sleeps until the high-resolution clock reaches the given time, up to a
// millisecond late. Frames keep their rhythm from the deadline, not from the
// moment a sleep ends, so the lateness never adds up.
void SleepUntil(double us) {
    double left = us - NowUs();
    if (left > 0) SDL_Delay(static_cast<Uint32>(std::ceil(left / 1000)));
}

// Keeps presents to 60 a second. Where the display itself runs at 60 Hz the
// renderer waits for its refresh (vsync); everywhere else, and where vsync
// turns out not to give 60 presents a second, a timer does. A frame that
// repeats the one on screen is not shown at all; it keeps its place in the
// rhythm by the timer. So does a frame shown only in part: it goes to the
// window without the renderer, which would wait for the refresh.
class Pacer {
public:
    void Use(SDL_Renderer* renderer, bool vsync) {
        renderer_ = renderer;
        gaps_.clear();
        deadline_ = 0;
#ifdef __EMSCRIPTEN__
        vsync_ = false;  // the browser's frame clock paces (BeforePresent)
        return;
#endif
        // A renderer that cannot wait for the refresh is paced by the timer.
        int set = renderer_ != nullptr ? SDL_RenderSetVSync(renderer_, vsync ? 1 : 0) : -1;
        vsync_ = vsync && set == 0;
    }
    bool Vsync() const { return vsync_; }

    // After a wait or a hold the next frame starts a fresh rhythm.
    void Restart() {
        deadline_ = 0;
        lastPresent_ = 0;
    }

    // How long until this frame is due to be shown; 0 when not known.
    double SpareUs() const {
#ifdef __EMSCRIPTEN__
        return BrowserFrameSpareUs();
#endif
        const double due = deadline_ > 0      ? deadline_
                           : lastPresent_ > 0 ? lastPresent_ + FrameUs
                                              : 0;
        return due > 0 ? std::max(0.0, due - NowUs()) : 0;
    }

    // `whole`: the renderer presents the frame (and waits for the refresh
    // where vsync is on).
    void BeforePresent(bool whole) {
#ifdef __EMSCRIPTEN__
        (void)whole;
        WaitForBrowserFrame();
        return;
#endif
        if (vsync_ && whole) {
            deadline_ = 0;
            return;
        }
        double now = NowUs();
        // Frames not shown after one that waited for the refresh: a frame
        // after that one, and so on.
        if (vsync_ && deadline_ <= 0 && lastPresent_ > 0) deadline_ = lastPresent_ + FrameUs;
        if (deadline_ <= 0 || now - deadline_ > FrameUs) {
            deadline_ = now;  // first frame, or late by more than a frame
        } else {
            SleepUntil(deadline_);
        }
        deadline_ += FrameUs;
    }

    void AfterPresent(bool whole) {
        double now = NowUs();
        if (vsync_ && whole && lastWhole_ && lastPresent_ > 0) {
            // A display may say 60 Hz while its presents come faster (vsync
            // ignored, or waited for in whole milliseconds: 62.5 a second) or
            // at another rate: the game would run too fast or too slow. The
            // average gap between presents tells, leaving out the shortest
            // and longest few so that a slow frame now and then does not.
            gaps_.push_back(now - lastPresent_);
            if (gaps_.size() == GapsJudged) {
                std::sort(gaps_.begin(), gaps_.end());
                double sum = 0;
                for (std::size_t i = GapsLeftOut; i < GapsJudged - GapsLeftOut; ++i)
                    sum += gaps_[i];
                const double typical = sum / static_cast<double>(GapsJudged - 2 * GapsLeftOut);
                gaps_.clear();
                if (std::abs(typical - FrameUs) > FrameUs * 0.02) Use(renderer_, false);
            }
        }
        lastWhole_ = whole;
        lastPresent_ = now;
    }

private:
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    static constexpr std::size_t GapsJudged = 31;
    static constexpr std::size_t GapsLeftOut = 5;  // at each end
    std::vector<double> gaps_;
    double deadline_ = 0;
    double lastPresent_ = 0;
    bool lastWhole_ = false;
};

struct Core {
    Video video;
    bool running = false;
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
    double lastShownUs = 0;
    int timesShown = 0;
    // The software renderer keeps the window's pixels between presents; what
    // it last copied there, and the part of the drawing area drawn since
    // (empty: nothing).
    bool software = false;
    Box unshown = WholeScreen;
    int shownW = 0, shownH = 0;
    // Drawing limited to a part of the area (ClipDrawing).
    bool clipped = false;
    Box clip;
    // The drawing area's pixel format, and the letterbox scaling that brings
    // a part of it into the window's pixels.
    Uint32 areaFormat = 0;
    LetterboxScale scale;
    std::vector<Uint8> partPixels;
    int nextHandle = 1;
    std::string instanceName = "firstbell";
    std::unique_ptr<InstanceClaim> claim;
    // Hooks for the programs that drive the game (hooks.h).
    bool pacingOff = false;
    std::function<void()> pumpHook;
    std::function<void(int)> waitHook;
    std::function<void()> shownHook;
};

Core& C() {
    static Core c;
    return c;
}

// Every key up, on the keyboard and on the pads.
void ClearKeys() {
    C().keys.Clear();
    C().pads.Forget();
}

// Pads play only while the window is active (the keyboard goes with the
// focus by itself).
void FollowActivity() {
    Core& c = C();
    c.pads.SetActive(c.focused && !c.minimised);
}

int claimedDisplayRate = 0;

bool DisplayRunsAt60(SDL_Window* window) {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return false;
    const int hz = claimedDisplayRate != 0 ? claimedDisplayRate : mode.refresh_rate;
    return hz >= 59 && hz <= 61;
}

// Without a graphics processor, SDL's "accelerated" renderer is OpenGL on a
// software rasteriser (Mesa's llvmpipe): much slower to start, heavier, and
// slower per frame than SDL's own software renderer writing straight into the
// window's pixels. Linux shows a graphics processor as a DRM render node.
bool HasGraphicsProcessor() {
#ifdef __EMSCRIPTEN__
    return BrowserHasGraphicsProcessor();
#elif defined(__linux__)
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
#else
    return true;
#endif
}

Owned<SDL_Renderer> CreateRenderer(SDL_Window* window) {
    const auto create = [window](Uint32 kind) {
        return Owned<SDL_Renderer>(
            SDL_CreateRenderer(window, -1, kind | SDL_RENDERER_TARGETTEXTURE));
    };
    if (!HasGraphicsProcessor()) {
        // The window's pixels go to the display as they are, not through an
        // OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (auto r = create(SDL_RENDERER_SOFTWARE)) return r;
    }
    if (auto r = create(SDL_RENDERER_ACCELERATED)) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(r.get(), &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE))
            return r;
    }
    return create(SDL_RENDERER_SOFTWARE);
}

void TearDown() {
    Core& c = C();
    StopDecoding();
    FreeSounds();
    CloseAudio();
    FreeText();
    FreeImages();
    c.video.target.reset();
    c.video.renderer.reset();
    c.video.canvas.reset();
    c.video.window.reset();
    c.video.windowId = 0;
    c.pads.CloseAll();
    c.record.Reset();
    c.pacer.Use(nullptr, false);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    c.running = false;
    c.claim.reset();
}

StartResult Fail(const char* what) {
    std::fprintf(stderr, "firstbell: cannot start: %s: %s\n", what, SDL_GetError());
    TearDown();
    return StartResult::Failed;
}

void ToggleFullScreen() {
#ifdef __EMSCRIPTEN__
    ToggleBrowserFullScreen();
    return;
#endif
    SDL_Window* w = C().video.window.get();
    bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    ShowDrawingArea();
}

void Handle(const SDL_Event& e) {
    Core& c = C();
    switch (e.type) {
        case SDL_QUIT:
            c.closed = true;
            CancelDecoding();  // the program is ending: nothing more to show
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != c.video.windowId) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    c.closed = true;
                    CancelDecoding();
                    break;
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
                    break;
                // The window shows the frame when it needs to: not on a timer.
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: ShowDrawingArea(); break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    c.pacer.Use(c.video.renderer.get(),
                                !c.pacingOff && DisplayRunsAt60(c.video.window.get()));
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat == 0 &&
                c.keys.Press(e.key.keysym.scancode, (e.key.keysym.mod & KMOD_ALT) != 0))
                ToggleFullScreen();
            break;
        case SDL_KEYUP: c.keys.Release(e.key.keysym.scancode); break;
        case SDL_AUDIODEVICEADDED:
        case SDL_AUDIODEVICEREMOVED: AudioDeviceEvent(e); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The drawing area's pixels are lost: drawn again whole.
            c.record.Lost();
            NoteDrawing();
            break;
        default: c.pads.Handle(e); break;
    }
}

// A later copy of the game, started by a player who did not see this one,
// asked for it: the window comes to the front (restored if minimised,
// raised, given the keyboard), full screen or not as it was.
void ComeForwardIfAsked() {
    Core& c = C();
    SDL_Window* w = c.video.window.get();
    if (c.claim == nullptr || !c.claim->AskedToComeForward() || w == nullptr) return;
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w);
    SDL_RaiseWindow(w);
}

void DrainEvents() {
    ComeForwardIfAsked();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    TendSound();
    // SIGTERM, SIGINT or SIGHUP: the game ends as a closed window ends it.
    if (EndAsked() && !C().closed) {
        C().closed = true;
        CancelDecoding();
    }
}

// While the window is inactive or minimised the game stands still: nothing
// runs, sounds pause, and only the clock goes on.
void HoldWhileInactive() {
    Core& c = C();
    if (c.closed || (c.focused && !c.minimised)) return;
    PauseAllSounds();
    ClearKeys();
    while (!c.closed && (!c.focused || c.minimised)) {
        SDL_Event e;
        // Timed, so that changes SDL settles on its own clock (a focus loss
        // is confirmed a moment after it happens) are seen without new input.
        if (SDL_WaitEventTimeout(&e, 100)) Handle(e);
        DrainEvents();
    }
    ResumeAllSounds();
    c.pacer.Restart();
}

}  // namespace

SDL_Renderer* Drawing() { return C().video.renderer.get(); }
Video& GetVideo() {
    C().record.Forget();
    return C().video;
}
DrawRecord& Record() { return C().record; }
bool Running() { return C().running; }
bool SoftwareRendering() { return C().software; }
int NewHandle() { return C().nextHandle++; }
void NoteDrawing() {
    Core& c = C();
    c.unshown = c.clipped ? Union(c.unshown, c.clip) : WholeScreen;
}

void ClipDrawing(const Box* part) {
    Core& c = C();
    c.clipped = part != nullptr;
    if (c.clipped) c.clip = *part;
    const SDL_Rect rect{c.clip.x, c.clip.y, c.clip.w, c.clip.h};
    SDL_RenderSetClipRect(c.video.renderer.get(), c.clipped ? &rect : nullptr);
}

namespace {

// A part larger than this share of the screen is shown with the whole
// frame: reading it back would cost about as much, and its buffer would stay
// as large as the screen for the rest of the game.
constexpr int LargestPartShown = ScreenWidth * ScreenHeight / 4;

// Whether the part of the drawing area drawn since the window last showed it
// can be brought into the window's pixels alone: the software renderer draws
// straight into them and the window has kept its size, so they hold the last
// showing's picture everywhere else.
bool PartCanBeShown() {
    Core& c = C();
    if (!c.software || c.video.canvas != nullptr || c.unshown.Empty() ||
        c.unshown.w * c.unshown.h > LargestPartShown)
        return false;
    // The renderer's pixels are the window's surface.
    const SDL_Surface* surface = SDL_GetWindowSurface(c.video.window.get());
    return surface != nullptr && surface->w == c.shownW && surface->h == c.shownH &&
           surface->format->format == c.areaFormat && SDL_BYTESPERPIXEL(c.areaFormat) == 4 &&
           LetterboxScale::Matches();
}

// Scales the part of the drawing area drawn since the last showing into the
// window's pixels, as the whole picture scaled would have them there; false
// (and nothing done) where it cannot. `changed` is the window rectangle whose
// pixels were made. The drawing area stays the renderer's target.
bool CopyPartIntoWindow(Box& changed) {
    Core& c = C();
    changed = {};
    if (!PartCanBeShown()) return false;
    const Box box = Letterbox(c.shownW, c.shownH);
    c.scale.SetSize(box.w, box.h);
    const Box part = c.scale.Into(c.unshown);
    if (!part.Empty()) {
        const Box from = c.scale.From(part);
        c.partPixels.resize(static_cast<std::size_t>(from.w) * from.h * 4);
        const SDL_Rect read{from.x, from.y, from.w, from.h};
        if (SDL_RenderReadPixels(c.video.renderer.get(), &read, c.areaFormat, c.partPixels.data(),
                                 from.w * 4) != 0)
            return false;
        SDL_Surface* surface = SDL_GetWindowSurface(c.video.window.get());
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        auto* out = static_cast<Uint8*>(surface->pixels) +
                    static_cast<std::ptrdiff_t>(box.y + part.y) * surface->pitch +
                    (box.x + part.x) * 4;
        c.scale.Scale(c.partPixels.data(), from.w * 4, part, out, surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        changed = {box.x + part.x, box.y + part.y, part.w, part.h};
    }
    c.unshown = {};
    return true;
}

void AfterShowing() {
    Core& c = C();
    c.lastShownUs = NowUs();
    ++c.timesShown;
    if (c.shownHook) c.shownHook();
}

// Shows what was drawn since the last showing: only the window rectangle it
// changes where the part can be shown alone, else the whole frame.
void ShowNewDrawing() {
    Core& c = C();
    Box changed;
    if (!CopyPartIntoWindow(changed)) {
        ShowDrawingArea();
        return;
    }
    if (!changed.Empty()) {
        const SDL_Rect rect{changed.x, changed.y, changed.w, changed.h};
        SDL_UpdateWindowSurfaceRects(c.video.window.get(), &rect, 1);
    }
    AfterShowing();
}

}  // namespace

void ShowChanges() {
    C().record.Settle();
    if (!C().unshown.Empty()) ShowNewDrawing();
}

void ShowDrawingArea() {
    Core& c = C();
    if (!c.running) return;
    c.record.Settle();
#ifdef __EMSCRIPTEN__
    // The CPU draws straight into the canvas's pixels: what was drawn since
    // goes onto the canvas.
    if (c.video.canvas != nullptr) {
        PutOnBrowserCanvas(c.video.canvas.get(), c.unshown);
        c.unshown = {};
        AfterShowing();
        return;
    }
#endif
    Box ignored;
    const bool copied = CopyPartIntoWindow(ignored);
    SDL_Renderer* r = c.video.renderer.get();
    SDL_SetRenderTarget(r, nullptr);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(r, &outW, &outH);
    // With nothing drawn since the window's pixels were last made from the
    // drawing area, the software renderer shows them again as they are: the
    // same picture without scaling a whole screen anew (the title screen
    // shows an unchanged frame several times a frame).
    if (!copied && !(c.software && c.unshown.Empty() && outW == c.shownW && outH == c.shownH)) {
        Box box = Letterbox(outW, outH);
        // Bars only where the picture leaves room for them.
        if (box.w != outW || box.h != outH) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
        }
        bool exact = box.w == ScreenWidth && box.h == ScreenHeight;
        SDL_SetTextureScaleMode(c.video.target.get(),
                                exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_Rect to{box.x, box.y, box.w, box.h};
        SDL_RenderCopy(r, c.video.target.get(), nullptr, &to);
        c.unshown = {};
        c.shownW = outW;
        c.shownH = outH;
    }
    SDL_RenderPresent(r);
    SDL_SetRenderTarget(r, c.video.target.get());
    AfterShowing();
}

// --- test hooks ---------------------------------------------------------

Screen ReadScreen() {
    Screen shot;
    if (!C().running) return shot;
    C().record.Settle();
    shot.width = ScreenWidth;
    shot.height = ScreenHeight;
    shot.pixels.resize(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
    SDL_RenderReadPixels(C().video.renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32,
                         shot.pixels.data(), ScreenWidth * 4);
    return shot;
}

Screen ReadWindow() {
    Screen shot;
    Core& c = C();
    if (!c.running) return shot;
    SDL_Renderer* r = c.video.renderer.get();
    SDL_SetRenderTarget(r, nullptr);
    SDL_GetRendererOutputSize(r, &shot.width, &shot.height);
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, shot.pixels.data(), shot.width * 4);
    SDL_SetRenderTarget(r, c.video.target.get());
    return shot;
}

void SetInstanceName(const char* name) { C().instanceName = name != nullptr ? name : ""; }
unsigned WindowId() { return C().video.windowId; }
void PushKeyEvent(int scancode, bool down, unsigned modifiers) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = C().video.windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    e.key.keysym.mod = static_cast<Uint16>(modifiers);
    SDL_PushEvent(&e);
}
bool FullScreen() {
    return C().running && (SDL_GetWindowFlags(C().video.window.get()) &
                           SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}
int TimesShown() { return C().timesShown; }
int GamepadsOpen() { return C().pads.Count(); }
void SetFrameReuse(bool on) { C().record.SetEnabled(on); }

void SetPacing(bool on) {
    Core& c = C();
    c.pacingOff = !on;
    if (c.running) c.pacer.Use(c.video.renderer.get(), on && DisplayRunsAt60(c.video.window.get()));
}
void ClaimDisplayRate(int hz) {
    claimedDisplayRate = hz;
    SetPacing(!C().pacingOff);
}
void OnPump(std::function<void()> hook) { C().pumpHook = std::move(hook); }
void OnWait(std::function<void(int)> hook) { C().waitHook = std::move(hook); }
void OnShown(std::function<void()> hook) { C().shownHook = std::move(hook); }

}  // namespace sdl

using sdl::C;

StartResult Start() {
    sdl::Core& c = C();
    if (c.running) return StartResult::Ok;
    sdl::GuardProcess();  // before any file or socket is opened
    c.claim = std::make_unique<sdl::InstanceClaim>(c.instanceName);
    if (!c.claim->Held()) {
        c.claim->AskHolderToComeForward();
        c.claim.reset();
        return StartResult::AlreadyRunning;
    }

    // Alt+Tab away from full screen leaves the window as it is; the game
    // holds while it is inactive anyway.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint("SDL_APP_NAME", sdl::WindowTitle);
    // Windows: the window's pixels are the screen's pixels, no blurry upscale;
    // and Direct3D 11 first, which keeps textures when the window changes
    // size or goes full screen (a player's own setting still wins).
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
#ifdef _WIN32
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "direct3d11", SDL_HINT_DEFAULT);
#endif

#ifdef __GLIBC__
    // Decoded pictures are big blocks, many made on the decoding thread and
    // freed once uploaded. A fixed threshold keeps every such block in its own
    // mapping, given back to the system when freed, rather than in a heap that
    // keeps it (the default threshold rises after the first one is freed).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Pads are followed whether or not the window has the keyboard: the
    // backend itself lets them act only while the window is active.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The south face button is Enter on every pad, whatever its label says.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return sdl::Fail("no video");
    // Without pad support the keyboard still plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "firstbell: no game pads: %s\n", SDL_GetError());
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) return sdl::Fail("no PNG support");
    if (TTF_Init() != 0) return sdl::Fail("no font support");

    SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    sdl::Box size = sdl::InitialWindowSize(usable.w, usable.h);
    Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    // In the browser without a graphics processor the canvas keeps the
    // drawing area's size and the page scales it to the window: a frame is
    // shown as it is drawn, without scaling it on the CPU.
    if (!sdl::HasGraphicsProcessor()) {
        size = {0, 0, ScreenWidth, ScreenHeight};
        windowFlags = 0;
    }
#endif
    c.video.window.reset(SDL_CreateWindow(sdl::WindowTitle, SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, size.w, size.h, windowFlags));
    SDL_Window* window = c.video.window.get();
    if (window == nullptr) return sdl::Fail("cannot open the window");
    sdl::EndWhenDisplayIsLost();
    c.video.windowId = SDL_GetWindowID(window);
    SDL_SetWindowMinimumSize(window, sdl::MinWindowW, sdl::MinWindowH);
    // Keys, not typing: an input method must not take the arrows and Enter.
    SDL_StopTextInput();

#ifdef __EMSCRIPTEN__
    // Without a graphics processor the CPU draws each frame straight into
    // pixels laid out as the canvas takes them, which go onto it as they
    // are: no copy into the window's pixels and no pass over every pixel.
    if (!sdl::HasGraphicsProcessor()) {
        c.video.canvas.reset(SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32,
                                                            SDL_PIXELFORMAT_ABGR8888));
        if (c.video.canvas == nullptr) return sdl::Fail("no drawing area");
        c.video.renderer.reset(SDL_CreateSoftwareRenderer(c.video.canvas.get()));
    } else
#endif
        c.video.renderer = sdl::CreateRenderer(window);
    SDL_Renderer* renderer = c.video.renderer.get();
    if (renderer == nullptr) return sdl::Fail("no renderer");
    SDL_RendererInfo info{};
    c.software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The software renderer copies the drawing area into the window's own
    // pixels: kept in their format (alpha is never shown), the copy and its
    // scaling need no conversion through a temporary whole-screen picture.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
#ifdef __EMSCRIPTEN__
    // The canvas's pixels, which the window's display mode does not tell.
    SDL_Surface* windowSurface =
        c.software && c.video.canvas == nullptr ? SDL_GetWindowSurface(window) : nullptr;
    const Uint32 windowFormat =
        windowSurface != nullptr ? windowSurface->format->format : SDL_GetWindowPixelFormat(window);
#else
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
#endif
    if (c.software && SDL_BYTESPERPIXEL(windowFormat) == 4 &&
        !SDL_ISPIXELFORMAT_FOURCC(windowFormat) && !SDL_ISPIXELFORMAT_INDEXED(windowFormat))
        format = windowFormat;
    if (c.video.canvas == nullptr) {
        c.video.target.reset(SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET,
                                               ScreenWidth, ScreenHeight));
        if (c.video.target == nullptr) return sdl::Fail("no drawing area");
        SDL_SetTextureBlendMode(c.video.target.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderTarget(renderer, c.video.target.get());
    } else {
        format = c.video.canvas->format->format;
    }
    c.areaFormat = format;
    c.unshown = sdl::WholeScreen;
    c.clipped = false;
    c.shownW = c.shownH = 0;
    c.record.Reset();
    c.pacer.Use(renderer, !c.pacingOff && sdl::DisplayRunsAt60(window));

    Uint32 flags = SDL_GetWindowFlags(window);
    c.focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
    c.minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
    c.closed = false;
    sdl::ClearKeys();
    sdl::FollowActivity();
    c.timesShown = 0;
    c.waited = false;
    c.startMs = SDL_GetTicks64();
    c.running = true;

    sdl::OpenAudio();
    ClearScreen();
#ifndef __EMSCRIPTEN__  // the page covers the canvas until the first frame
    sdl::ShowDrawingArea();
#endif
    return StartResult::Ok;
}

void End() {
    if (C().running) sdl::TearDown();
}

bool Pump() {
    sdl::Core& c = C();
    if (!c.running) return false;
    if (c.pumpHook) c.pumpHook();
    sdl::DrainEvents();
    sdl::HoldWhileInactive();
    return !c.closed;
}

void ClearScreen() { sdl::Record().Add({.kind = sdl::DrawCall::Kind::Clear}); }

namespace sdl {

void ClearNow() {
    Core& c = C();
    SDL_Renderer* r = c.video.renderer.get();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    if (c.clipped) {
        // A clear ignores the clip: the part is filled instead.
        const SDL_Rect part{c.clip.x, c.clip.y, c.clip.w, c.clip.h};
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(r, &part);
    } else {
        SDL_RenderClear(r);
    }
}

}  // namespace sdl

void Present() {
    sdl::Core& c = C();
    if (!c.running) return;
    c.keys.EndFrame();
    // A frame that repeats the one in the window is not shown again, and
    // one that changes part of it shows that part where it can.
    c.record.Settle();
    const bool showing = !c.unshown.Empty();
    // What is left of the frame's time decodes what is still queued.
    if (c.waited && !c.pacingOff)
        while (sdl::DecodesWaiting() &&
               sdl::DecodeInSpareTime(c.pacer.SpareUs() - sdl::FrameMarginUs)) {
        }
    const bool whole = showing && !sdl::PartCanBeShown();
    if (!c.pacingOff) c.pacer.BeforePresent(whole);
    if (showing) sdl::ShowNewDrawing();
    if (!c.pacingOff) c.pacer.AfterPresent(whole);
}

int Clock() {
    if (!C().running) return 0;
    Uint64 ms = SDL_GetTicks64() - C().startMs;
    return static_cast<int>(std::min<Uint64>(ms, INT_MAX));
}

void Wait(int ms) {
    sdl::Core& c = C();
    if (!c.running) return;
    if (c.waitHook) c.waitHook(ms);
    sdl::DrainEvents();
    if (c.closed || ms <= 0) return;
    const double end = sdl::NowUs() + ms * 1000.0;
    // The frame as drawn so far; after that the window is shown again only
    // when it asks to be (exposed, resized), from the events.
    sdl::ShowChanges();
#ifdef __EMSCRIPTEN__
    if (!c.waited) sdl::FetchFontSoon();  // the first screen is up
#endif
    c.waited = true;
    // Where the game's thread decodes what is still queued, the wait's time
    // goes to that, a file at a time, once the window has had a frame's time
    // to show the picture; between files the page gets a moment.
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
        if (SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil((until - now) / 1000))))
            sdl::Handle(e);
    }
    c.pacer.Restart();
}

bool KeyDown(int scanCode) { return C().running && C().keys.Down(scanCode); }

}  // namespace kit
