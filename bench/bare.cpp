// The floor the game is measured against: a bare SDL program that draws
// what the game draws, with plain SDL calls and nothing of the game's own.
//
//   bench_bare start    open a screen-sized window with a renderer, present one
//                       frame, print "shown <monotonic ns>", exit
//   bench_bare frames N draw N frames as fast as they go; print the CPU and
//                       wall time of one frame
//   bench_bare idle S   wait S seconds in the event loop; print the CPU used
//
// With --calls FILE the frame is the game's own, its calls recorded once
// (bench_record): the pictures loaded (SDL_image) and each text line
// rendered (SDL_ttf) before the first frame, then every frame draws the calls
// with SDL's own copies, blended where the game asks for transparency; a
// start loads and draws the title frame's. Without it a frame is one
// full-screen copy of a made-up picture, and a start presents a cleared one.
//
// It takes SDL's own choice of renderer, as any SDL program does, in a window
// the drawing area's size; with --like-game it takes the game's instead
// (SDL's software renderer writing straight into the window where there is
// no graphics processor), in the window the game opens on this display: where
// that is smaller than the drawing area, each frame is drawn into a texture of
// the area's size and scaled into the window's letterbox, as the game's is. On the
// offscreen driver presenting neither shows nor waits for the drawing, so an
// OpenGL frame there is completed by reading back one pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "src/kit/kit.h"
#include "src/kit/sdl/geometry.h"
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

// A frame of the game from its recorded calls (bench_record's format), made
// ready to draw: every picture a texture, every text line a texture.
class Calls {
public:
    bool Load(SDL_Renderer* r, const std::string& file) {
        std::ifstream in(file);
        if (!in) return false;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            Call c;
            if (kind == "picture") {
                int handle = 0;
                Cell cell;
                std::string path;
                words >> handle >> cell.from.x >> cell.from.y >> cell.from.w >> cell.from.h;
                std::getline(words >> std::ws, path);
                cell.texture = Texture(r, path, cell.from);
                cells_[handle] = cell;
                continue;
            }
            if (kind == "clear") c.kind = Call::Clear;
            else if (kind == "image") {
                c.kind = Call::Image;
                words >> c.handle >> c.x >> c.y >> c.transparent;
            } else if (kind == "scaled") {
                c.kind = Call::Scaled;
                words >> c.handle >> c.x >> c.y >> c.scale >> c.angle >> c.transparent >> c.mirror;
            } else if (kind == "stretched") {
                c.kind = Call::Stretched;
                words >> c.handle >> c.x >> c.y >> c.x2 >> c.y2 >> c.transparent;
            } else if (kind == "text") {
                int size = 0;
                unsigned colour = 0;
                int x = 0, y = 0;
                std::string text;
                words >> size >> colour >> x >> y;
                std::getline(words >> std::ws, text);
                AddText(r, size, colour, x, y, Unescaped(text));
                continue;
            } else {
                continue;
            }
            calls_.push_back(c);
        }
        return true;
    }

    void Draw(SDL_Renderer* r) const {
        for (const Call& c : calls_) {
            if (c.kind == Call::Clear) {
                SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
                SDL_RenderClear(r);
                continue;
            }
            if (c.kind == Call::Text) {
                SDL_RenderCopy(r, c.text, nullptr, &c.to);
                continue;
            }
            const auto it = cells_.find(c.handle);
            if (it == cells_.end() || it->second.texture == nullptr) continue;
            const Cell& cell = it->second;
            SDL_SetTextureBlendMode(cell.texture,
                                    c.transparent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            const SDL_Rect& from = cell.from;
            if (c.kind == Call::Image) {
                const SDL_Rect to{c.x, c.y, from.w, from.h};
                SDL_RenderCopy(r, cell.texture, &from, &to);
            } else if (c.kind == Call::Scaled) {
                const int w = static_cast<int>(std::lround(from.w * c.scale)),
                          h = static_cast<int>(std::lround(from.h * c.scale));
                const SDL_Rect to{c.x - w / 2, c.y - h / 2, w, h};
                SDL_RenderCopyEx(r, cell.texture, &from, &to, c.angle * 180 / M_PI, nullptr,
                                 c.mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
            } else {
                const SDL_Rect to{std::min(c.x, c.x2), std::min(c.y, c.y2), std::abs(c.x2 - c.x),
                                  std::abs(c.y2 - c.y)};
                SDL_RenderCopy(r, cell.texture, &from, &to);
            }
        }
    }

private:
    struct Call {
        enum Kind { Clear, Image, Scaled, Stretched, Text } kind = Clear;
        int handle = 0, x = 0, y = 0, x2 = 0, y2 = 0;
        double scale = 1, angle = 0;
        bool transparent = false, mirror = false;
        SDL_Texture* text = nullptr;
        SDL_Rect to{};
    };
    struct Cell {
        SDL_Texture* texture = nullptr;
        SDL_Rect from{};
    };

    static std::string Unescaped(const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) {
                out += text[i + 1] == 'n' ? '\n' : text[i + 1];
                ++i;
            } else {
                out += text[i];
            }
        }
        return out;
    }

    // One texture for each file, its cells rectangles of it.
    SDL_Texture* Texture(SDL_Renderer* r, const std::string& path, SDL_Rect& cell) {
        auto it = textures_.find(path);
        if (it == textures_.end()) {
            SDL_Surface* s = IMG_Load(path.c_str());
            SDL_Texture* t = s != nullptr ? SDL_CreateTextureFromSurface(r, s) : nullptr;
            if (s != nullptr) SDL_FreeSurface(s);
            it = textures_.emplace(path, t).first;
        }
        if (it->second != nullptr && cell.w == 0)
            SDL_QueryTexture(it->second, nullptr, nullptr, &cell.w, &cell.h);
        return it->second;
    }

    void AddText(SDL_Renderer* r, int size, unsigned colour, int x, int y,
                 const std::string& text) {
        auto& font = fonts_[size];
        if (font == nullptr) {
            font = TTF_OpenFont("font/fbgothic.otf", size);
            if (font == nullptr) return;
            TTF_SetFontHinting(font, TTF_HINTING_MONO);
            TTF_SetFontKerning(font, 0);
        }
        const SDL_Color c{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                          static_cast<Uint8>(colour), 255};
        std::istringstream lines(text);
        std::string line;
        for (int top = y; std::getline(lines, line); top += TTF_FontLineSkip(font)) {
            if (line.empty()) continue;
            SDL_Surface* s = TTF_RenderUTF8_Solid(font, line.c_str(), c);
            if (s == nullptr) continue;
            Call call;
            call.kind = Call::Text;
            call.text = SDL_CreateTextureFromSurface(r, s);
            SDL_SetTextureBlendMode(call.text, SDL_BLENDMODE_BLEND);
            call.to = {x, top, s->w, s->h};
            SDL_FreeSurface(s);
            calls_.push_back(call);
        }
    }

    std::vector<Call> calls_;
    std::map<int, Cell> cells_;
    std::map<std::string, SDL_Texture*> textures_;
    std::map<int, TTF_Font*> fonts_;
};

// The value after `--name`, or "".
std::string Option(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return "";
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
    // Like the game, the window the game opens on this display: smaller than
    // the drawing area, each frame is drawn at the area's size and scaled
    // into the window's letterbox.
    int windowW = W, windowH = H;
    if (likeGame) {
        SDL_Rect usable{0, 0, W, H};
        SDL_GetDisplayUsableBounds(0, &usable);
        const kit::sdl::Box size = kit::sdl::InitialWindowSize(usable.w, usable.h);
        windowW = size.w;
        windowH = size.h;
    }
    SDL_Window* window = SDL_CreateWindow("bench_bare", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, windowW, windowH, 0);
    SDL_Renderer* r = window != nullptr ? OpenRenderer(window, likeGame) : nullptr;
    if (r == nullptr) {
        std::fprintf(stderr, "bench_bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* area = nullptr;
    if (windowW != W || windowH != H) {
        // In the window's own format: scaling it in needs no conversion.
        area =
            SDL_CreateTexture(r, SDL_GetWindowPixelFormat(window), SDL_TEXTUREACCESS_TARGET, W, H);
        SDL_SetTextureScaleMode(area, SDL_ScaleModeLinear);
    }
    // Into the area, if there is one, and from it into the window.
    auto begin = [&] {
        if (area != nullptr) SDL_SetRenderTarget(r, area);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    };
    auto present = [&] {
        if (area != nullptr) {
            SDL_SetRenderTarget(r, nullptr);
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            const kit::sdl::Box box = kit::sdl::Letterbox(windowW, windowH);
            const SDL_Rect to{box.x, box.y, box.w, box.h};
            SDL_RenderCopy(r, area, nullptr, &to);
        }
        SDL_RenderPresent(r);
    };

    const std::string callsFile = Option(argc, argv, "--calls");
    Calls calls;
    if (!callsFile.empty() && (TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0 ||
                               !calls.Load(r, callsFile))) {
        std::fprintf(stderr, "bench_bare: cannot draw the calls of %s\n", callsFile.c_str());
        return 1;
    }

    if (std::strcmp(mode, "start") == 0) {
        begin();
        calls.Draw(r);
        present();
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
            begin();
            if (callsFile.empty()) SDL_RenderCopy(r, picture, nullptr, nullptr);
            else calls.Draw(r);
            present();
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
