// The desktop's side of the backend: a resizable window of the largest
// 16:9 size that fits, the graphics processor's renderer where there is one
// and the CPU's drawing where there is not, and full screen on the desktop's
// own terms.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/platform.h"
#include "kit/sdl/shown_message.h"
#include "kit/settings.h"

namespace kit::sdl {
namespace {

// Without a graphics processor, SDL's "accelerated" renderer is OpenGL on a
// software rasteriser (Mesa's llvmpipe): much slower to start, heavier, and
// slower per frame than the CPU drawing straight into the window's pixels.
// Linux shows a graphics processor as a DRM render node.
bool HasGraphicsProcessor() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
#else
    return true;
#endif
}

}  // namespace

void BeforeSdlStarts() {
    // Windows: the window's pixels are the screen's pixels, no blurry
    // upscale; and Direct3D 11 first, which keeps textures when the window
    // changes size or goes full screen (a player's own setting still wins).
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
}

WindowPlan PlanWindow() {
    SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Box size = InitialWindowSize(usable.w, usable.h);
    return {size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI};
}

std::unique_ptr<Presenter> ChoosePresenter(SDL_Window* window) {
    // FIRSTBELL_PRESENTER=cpu or gpu takes that one where it can be had (the
    // tests run each); gpu even where OpenGL is a software rasteriser.
    const char* asked = SDL_getenv("FIRSTBELL_PRESENTER");
    const std::string want = asked != nullptr ? asked : "";
    if (!want.empty() && want != "cpu" && want != "gpu")
        std::fprintf(stderr,
                     "firstbell: FIRSTBELL_PRESENTER is neither \"cpu\" nor \"gpu\": the game "
                     "chooses\n");
    if (want != "cpu" && (want == "gpu" || HasGraphicsProcessor()))
        if (auto renderer = MakeRendererPresenter(window))
            if (want == "gpu" || !renderer->RasterisesInSoftware()) return renderer;
    return MakeWindowSurfacePresenter(window);
}

bool ShowsAtStart() { return true; }

void ToggleFullScreen(SDL_Window* window) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The window's size in its own pixels, which the desktop's scaling (a
// high-density display's) counts as the player sees them.
double PictureScale(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return static_cast<double>(Letterbox(w, h).h) / ScreenHeight;
}

bool PacesFrames() { return false; }
double FrameSpareUs() { return 0; }
void WaitForFrame() {}

// No page to show the message beside the picture: each frame's is let go.
void BeforePump() { TakeFrameMessage(nullptr); }
bool KeysFromTouch() { return false; }
void BeforeWait(int) {}
void FirstScreenUp() {}

void ShowChoices(Choices, const ChoiceBox*, int, int) {}

bool FileHere(const char*) { return true; }
void AwaitFile(const char*) {}

bool HasThreads() { return true; }

bool PlayerHears() { return AudioOpen(); }
Captions PageCaptions() { return Captions::Auto; }
const char* FontPath() { return "font/fbgothic.otf"; }
int AudioBufferSamples() { return 512; }

// The settings file in the user's settings folder (kit/settings.h).
std::string SettingsFilePath() { return settings::FilePath(); }
bool SettingsPanelOnScreen() { return true; }

}  // namespace kit::sdl

namespace kit {

// The desktop keeps no game for a later start: a closed window is the end
// of the game, and the pause menu's snapshot lives in memory only.
void KeepGame(const KeptGame&) {}
bool TakeKeptGame(KeptGame*) { return false; }
void ForgetKeptGame() {}

}  // namespace kit
