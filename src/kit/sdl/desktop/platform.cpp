// The desktop's side of the backend: a resizable window of the largest
// 16:9 size that fits, the graphics processor's renderer where there is one
// and the CPU's drawing where there is not, and full screen on the desktop's
// own terms.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "kit/kit.h"
#include "kit/sdl/core.h"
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

// FIRSTBELL_PRESENTER=cpu or gpu takes that one where it can be had (the
// tests run each); gpu even where OpenGL is a software rasteriser.
std::string AskedPresenter() {
    const char* asked = SDL_getenv("FIRSTBELL_PRESENTER");
    return asked != nullptr ? asked : "";
}

#ifdef __linux__
// Whether OpenGL here draws on the CPU after all (a render node whose
// graphics processor Mesa cannot drive: it falls back to llvmpipe), asked of
// a copy of the program before SDL starts. Once loaded, Mesa's libraries stay
// in the process for good (unloading them leaves them mapped: some 70 MB),
// so the game itself loads OpenGL only where it is to draw with it. The copy
// makes the renderer the game would make, on a hidden window of its own, and
// answers with one byte while the game opens its window.
class RasteriserProbe {
public:
    // In the copy: '1' where the renderer rasterises in software, '0' where
    // it does not, nothing where there is none.
    static void Answer(int out) {
        for (int s : {SIGTERM, SIGINT, SIGHUP}) signal(s, SIG_DFL);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int null = open("/dev/null", O_WRONLY);  // Mesa's words are the game's to say
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(0);
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
        if (window == nullptr) _exit(0);
        if (auto renderer = MakeRendererPresenter(window)) {
            const char answer = renderer->RasterisesInSoftware() ? '1' : '0';
            (void)!write(out, &answer, 1);
        }
        _exit(0);  // nothing of the game's to tidy up in a copy
    }

    void Begin() {
        End();
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            close(pipeEnds[0]);
            Answer(pipeEnds[1]);
        }
        close(pipeEnds[1]);
        if (child_ < 0) {
            close(pipeEnds[0]);
            return;
        }
        answer_ = pipeEnds[0];
    }

    // The copy's answer, waited for up to 5 s (a renderer that takes longer
    // is found out in the game itself, as without the copy); false where
    // none came.
    bool SaysSoftware() {
        char answer = 0;
        if (answer_ >= 0) {
            pollfd ready{answer_, POLLIN, 0};
            while (poll(&ready, 1, 5000) < 0 && errno == EINTR) {
            }
            if ((ready.revents & (POLLIN | POLLHUP)) != 0 && read(answer_, &answer, 1) != 1)
                answer = 0;
        }
        End();
        return answer == '1';
    }

    ~RasteriserProbe() { End(); }

private:
    void End() {
        if (answer_ >= 0) close(answer_);
        answer_ = -1;
        if (child_ > 0) {
            kill(child_, SIGKILL);
            while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        child_ = -1;
    }

    pid_t child_ = -1;
    int answer_ = -1;
};
#else
// Elsewhere the renderer tells for itself, in the game.
class RasteriserProbe {
public:
    void Begin() {}
    bool SaysSoftware() { return false; }
};
#endif

// Begun before SDL starts, asked once the window is open.
RasteriserProbe rasteriserProbe;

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
    // Last, so that the copy makes its renderer as the game would.
    const std::string want = AskedPresenter();
    if (want != "cpu" && want != "gpu" && HasGraphicsProcessor()) rasteriserProbe.Begin();
}

WindowPlan PlanWindow() {
    SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Box size = InitialWindowSize(usable.w, usable.h);
    return {size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI};
}

std::unique_ptr<Presenter> ChoosePresenter(SDL_Window* window) {
    const std::string want = AskedPresenter();
    if (!want.empty() && want != "cpu" && want != "gpu")
        std::fprintf(stderr,
                     "firstbell: FIRSTBELL_PRESENTER is neither \"cpu\" nor \"gpu\": the game "
                     "chooses\n");
    const bool software = rasteriserProbe.SaysSoftware();
    if (want == "gpu" || (want != "cpu" && HasGraphicsProcessor() && !software))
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
bool WaitForEvent(SDL_Event& e, int ms) { return SDL_WaitEventTimeout(&e, ms) != 0; }

void ShowChoices(Choices, const ChoiceBox*, int, int) {}

bool FileHere(const char*) { return true; }
void AwaitFile(const char*) {}

bool HasThreads() { return true; }
bool DecodesInCanvasOrder() { return false; }

bool PlayerHears() { return Started() != nullptr && Started()->sound.open; }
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
