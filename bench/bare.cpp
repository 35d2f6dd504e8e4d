// The floor the game is measured against: a bare SDL program that does only
// what any SDL game on this machine must do.
//
//   bench_bare start    open a 1920x1080 window with a renderer, present one
//                       cleared frame, print "shown <monotonic ns>", exit
//   bench_bare frames N draw N bare frames (clear, one full-screen
//                       1920x1080 copy, present) as fast as they go; print
//                       the CPU and wall time of one frame
//   bench_bare idle S   wait S seconds in the event loop; print the CPU used
//
// It opens its renderer as the game does (accelerated if there is one, else
// software; with render targets), so both run on the same renderer.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/measure.h"

namespace {

SDL_Renderer* OpenRenderer(SDL_Window* window) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED |
                                                         SDL_RENDERER_TARGETTEXTURE);
    if (r == nullptr)
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    return r;
}

// A full-screen picture with every pixel different, like a room background.
SDL_Texture* Picture(SDL_Renderer* r) {
    std::vector<Uint32> pixels(1920 * 1080);
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x)
            pixels[y * 1920 + x] = 0xff000000u | (x * 7 % 256) << 16 | (y * 5 % 256) << 8 |
                                   ((x ^ y) & 255);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       1920, 1080);
    SDL_UpdateTexture(t, nullptr, pixels.data(), 1920 * 4);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "start";
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bench_bare", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 1920, 1080, 0);
    SDL_Renderer* r = window != nullptr ? OpenRenderer(window) : nullptr;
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
        auto frame = [&] {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            SDL_RenderCopy(r, picture, nullptr, nullptr);
            SDL_RenderPresent(r);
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
    std::printf("peak_rss_kb %ld\n", bench::PeakRssKb());
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
