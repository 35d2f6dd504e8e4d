// The floor the game is measured against: a bare SDL program that does only
// what any SDL game on this machine must do.
//
//   bench_bare start    open a screen-sized window with a renderer, present one
//                       cleared frame, print "shown <monotonic ns>", exit
//   bench_bare frames N draw N bare frames (clear, one full-screen
//                       screen-sized copy, present) as fast as they go; print
//                       the CPU and wall time of one frame
//   bench_bare idle S   wait S seconds in the event loop; print the CPU used
//
// It takes SDL's own choice of renderer, as any SDL program does; with
// --like-game it takes the game's instead (SDL's software renderer writing
// straight into the window where there is no graphics processor). On the
// offscreen driver presenting neither shows nor waits for the drawing, so an
// OpenGL frame there is completed by reading back one pixel.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "src/kit/kit.h"
#include "tests/support/process_memory.h"

namespace {

// The game's drawing area.
constexpr int W = kit::ScreenWidth;
constexpr int H = kit::ScreenHeight;

bool HasGraphicsProcessor() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

SDL_Renderer* OpenRenderer(SDL_Window* window, bool likeGame) {
    if (likeGame && !HasGraphicsProcessor()) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    return SDL_CreateRenderer(window, -1, 0);
}

// A full-screen picture with every pixel different, like a room background.
SDL_Texture* Picture(SDL_Renderer* r) {
    std::vector<Uint32> pixels(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            pixels[y * W + x] =
                0xff000000u | (x * 7 % 256) << 16 | (y * 5 % 256) << 8 | ((x ^ y) & 255);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, W, H);
    SDL_UpdateTexture(t, nullptr, pixels.data(), W * 4);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "start";
    bool likeGame = false;
    for (int i = 1; i < argc; ++i) likeGame = likeGame || std::strcmp(argv[i], "--like-game") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bench_bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H, 0);
    SDL_Renderer* r = window != nullptr ? OpenRenderer(window, likeGame) : nullptr;
    if (r == nullptr) {
        std::fprintf(stderr, "bench_bare: %s\n", SDL_GetError());
        return 1;
    }

    if (std::strcmp(mode, "start") == 0) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        std::printf("shown %lld\n", bench::MonotonicNs());
        std::fflush(stdout);
        std::_Exit(0);  // as the game's child does: the figure is taken
    }

    if (std::strcmp(mode, "frames") == 0) {
        const int n = argc > 2 ? std::atoi(argv[2]) : 300;
        SDL_RenderSetVSync(r, 0);
        SDL_Texture* picture = Picture(r);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(r, &info);
        const bool complete = std::string(SDL_GetCurrentVideoDriver()) == "offscreen" &&
                              (info.flags & SDL_RENDERER_SOFTWARE) == 0;
        auto frame = [&] {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            SDL_RenderCopy(r, picture, nullptr, nullptr);
            SDL_RenderPresent(r);
            if (complete) {
                Uint32 pixel = 0;
                SDL_Rect one{0, 0, 1, 1};
                SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
            }
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
        };
        for (int i = 0; i < 20; ++i) frame();  // warm up
        bench::Stopwatch watch;
        for (int i = 0; i < n; ++i) frame();
        watch.Report("frame", n);
    } else if (std::strcmp(mode, "idle") == 0) {
        const double seconds = argc > 2 ? std::atof(argv[2]) : 5;
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        bench::Stopwatch watch;
        const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
        while (SDL_GetTicks64() < end) {
            SDL_Event e;
            SDL_WaitEventTimeout(&e, 100);
        }
        watch.Report("idle", 1);
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) == 0) std::printf("renderer %s\n", info.name);
    std::printf("peak_rss_kb %ld\n", process_memory::PeakRssKb());
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
