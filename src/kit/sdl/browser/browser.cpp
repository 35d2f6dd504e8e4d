// In the browser the game's frames and waits block as on the desktop: the
// build is made with emscripten's ASYNCIFY, so a call can hand control back to
// the page and carry on where it stopped once the page wakes it. Waits do so
// through SDL_Delay; a frame does so here, until the browser's next frame.
// The page (index.html) owns full screen and what it shows around the game.
// This is the browser's side of the backend (platform.h).
#include <emscripten.h>

#include <algorithm>

#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/platform.h"
#include "kit/sdl/process_guard.h"
#include "kit/sdl/single_instance.h"

namespace kit::sdl {
namespace {

// The page's JavaScript below is kept as written: clang-format takes it for C++.
// clang-format off
// Waits for the browser's next frame tick at or after the time the last
// frame leaves for this one, a sixtieth of a second later: every tick on a
// 60 Hz display, two or three ticks in turn on a 144 Hz one. A frame late by
// more than a frame starts a fresh rhythm. While the tab is hidden the browser
// has no frame ticks, and the game holds here.
EM_ASYNC_JS(void, WaitForFrameTick, (), {
    const pace = Module.firstbellPace || (Module.firstbellPace = {next: 0, frames: 0});
    const frame = 1000 / 60;
    pace.frames++;
    try {
        if (Module.onGameFrame) Module.onGameFrame();
    } catch (e) {
        if (Module.onGameError) Module.onGameError(e);
    }
    await new Promise(resolve => {
        const tick = t => {
            if (t < pace.next - 2) {
                requestAnimationFrame(tick);
                return;
            }
            pace.next = t - pace.next > frame ? t + frame : pace.next + frame;
            resolve();
        };
        requestAnimationFrame(tick);
    });
});

// The page finds out whether WebGL runs on a graphics processor while the
// game downloads (page.js). A page that does not say gets the CPU's drawing,
// which works everywhere.
EM_JS(int, WebGLOnGraphicsProcessor, (), {
    return Module.graphicsProcessor === true ? 1 : 0;
});

// The next frame goes at the first tick from two milliseconds before it is due.
EM_JS(double, MsUntilFrameTick, (), {
    const pace = Module.firstbellPace;
    return pace && pace.next > 0 ? pace.next - 2 - performance.now() : 0;
});

// A file the page brings (Module.firstbellFile, page.js: the data that
// comes after the title) or, on a page that does not, one fetched beside it
// and written into the game's file system at the same path. One that cannot
// be had stays missing (the page says why); the game reports it when it
// opens it.
EM_JS(void, StartFetch, (const char* path), {
    const name = UTF8ToString(path);
    const fetches = Module.firstbellFetches || (Module.firstbellFetches = {});
    if (fetches[name]) return;
    if (Module.firstbellFile) {
        fetches[name] = Module.firstbellFile(name);
        return;
    }
    fetches[name] = fetch(name)
        .then(response => {
            if (!response.ok) throw new Error(name + ': ' + response.status);
            return response.arrayBuffer();
        })
        .then(bytes => {
            const slash = name.lastIndexOf('/');
            if (slash > 0) FS.mkdirTree(name.slice(0, slash));
            FS.writeFile(name, new Uint8Array(bytes));
        })
        .catch(() => {});
});
EM_ASYNC_JS(void, AwaitFetch, (const char* path), {
    await Module.firstbellFetches[UTF8ToString(path)];
});
EM_JS(int, FileArrived, (const char* path), {
    return !Module.firstbellArrived || Module.firstbellArrived(UTF8ToString(path)) ? 1 : 0;
});

EM_JS(void, AskPageForFullScreen, (), {
    if (Module.toggleFullScreen) Module.toggleFullScreen();
});

// Where a script on the page can step in: before every pump, so that key
// events it sends now are seen by the coming frame, and before every wait,
// with its length. A pump's hook may return a promise: the game holds, its
// last frame on screen, until the promise settles. The browser test drives
// the packaged game through these (the page itself sets neither).
EM_JS(int, TellPagePump, (), {
    let hold;
    try {
        hold = Module.onGamePump ? Module.onGamePump() : undefined;
    } catch (e) {
        if (Module.onGameError) Module.onGameError(e);
    }
    if (!hold || typeof hold.then !== 'function') return 0;
    Module.firstbellHold = hold;
    return 1;
});
EM_ASYNC_JS(void, HoldForPage, (), {
    try {
        await Module.firstbellHold;
    } catch (e) {
        if (Module.onGameError) Module.onGameError(e);
    } finally {
        Module.firstbellHold = null;
    }
});
EM_JS(void, TellPageWait, (int ms), {
    try {
        if (Module.onGameWait) Module.onGameWait(ms);
    } catch (e) {
        if (Module.onGameError) Module.onGameError(e);
    }
});
// clang-format on

bool HasGraphicsProcessor() {
    static const bool gpu = WebGLOnGraphicsProcessor() != 0;
    return gpu;
}

}  // namespace

void BeforeSdlStarts() {}

// Without a graphics processor the canvas keeps the drawing area's size and
// the page scales it to the window: a frame is shown as it is drawn,
// without scaling it on the CPU.
WindowPlan PlanWindow() {
    if (!HasGraphicsProcessor()) return {ScreenWidth, ScreenHeight, 0};
    SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Box size = InitialWindowSize(usable.w, usable.h);
    return {size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI};
}

std::unique_ptr<Presenter> ChoosePresenter(SDL_Window* window) {
    if (HasGraphicsProcessor())
        if (auto renderer = MakeRendererPresenter(window)) return renderer;
    return MakeCanvasPresenter();
}

// The page covers the canvas until the first frame.
bool ShowsAtStart() { return false; }

void ToggleFullScreen(SDL_Window*) { AskPageForFullScreen(); }

bool PacesFrames() { return true; }
double FrameSpareUs() { return std::max(0.0, MsUntilFrameTick() * 1000); }
void WaitForFrame() { WaitForFrameTick(); }

void BeforePump() {
    PlayMusicThatCame();
    if (TellPagePump()) HoldForPage();
}
void BeforeWait(int ms) { TellPageWait(ms); }
// The font comes down once the first screen is up.
void FirstScreenUp() { StartFetch(FontPath()); }

bool FileHere(const char* path) { return FileArrived(path) != 0; }

void AwaitFile(const char* path) {
    if (FileHere(path)) return;
    StartFetch(path);
    AwaitFetch(path);
}

bool HasThreads() { return false; }
// The subset of the font with the game's characters (tools/make_font.py).
const char* FontPath() { return "font/fbgothic.otf"; }
// The browser asks the page for sound between the game's frames: a buffer
// that outlasts a frame or two keeps the sound whole.
int AudioBufferSamples() { return 2048; }

// No signals reach a page, and its display does not go away.
void GuardProcess() {}
bool EndAsked() { return false; }
void EndWhenDisplayIsLost() {}

// Each page is a copy of its own: nothing to claim, nobody to call forward.
InstanceClaim::InstanceClaim(const std::string&) : held_(true) {}
InstanceClaim::~InstanceClaim() = default;
bool InstanceClaim::AskedToComeForward() { return false; }
void InstanceClaim::AskHolderToComeForward() {}

}  // namespace kit::sdl

namespace kit {
// The page puts the files the game starts with in its working directory
// before the game starts (page.js).
bool FindGameFiles() { return true; }
}  // namespace kit
