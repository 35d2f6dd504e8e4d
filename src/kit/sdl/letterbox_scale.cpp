#include "kit/sdl/letterbox_scale.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "kit/kit.h"

namespace kit::sdl {
namespace {

// How the four weighted pixels are summed: SDL's vector code (SSE2, NEON)
// keeps the vertical mix exact and rounds once at the end; its plain code
// rounds the vertical mix down to a byte first.
enum class Rounding { Once, Twice, Unknown };
Rounding rounding = Rounding::Once;

inline Uint8 Mix(Uint8 p00, Uint8 p01, Uint8 p10, Uint8 p11, int wx, int wy) {
    const int left = p00 * (128 - wy) + p10 * wy;
    const int right = p01 * (128 - wy) + p11 * wy;
    if (rounding == Rounding::Twice)
        return static_cast<Uint8>(((left >> 7) * (128 - wx) + (right >> 7) * wx) >> 7);
    return static_cast<Uint8>((left * (128 - wx) + right * wx) >> 14);
}

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

Surface MakeSurface(int w, int h) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888),
                   SDL_FreeSurface);
}

// Scales a small picture of noise down and up with SDL and here: true if
// every pixel agrees.
bool AgreesWithSdl() {
    struct Sizes {
        int fromW, fromH, w, h;
    };
    std::uint32_t seed = 12345;
    for (const Sizes& s : {Sizes{37, 23, 29, 17}, Sizes{29, 17, 41, 31}, Sizes{64, 36, 60, 34}}) {
        Surface from = MakeSurface(s.fromW, s.fromH), sdl = MakeSurface(s.w, s.h);
        Surface ours = MakeSurface(s.w, s.h);
        if (from == nullptr || sdl == nullptr || ours == nullptr) return false;
        auto* bytes = static_cast<Uint8*>(from->pixels);
        for (int i = 0; i < from->pitch * from->h; ++i) {
            seed = seed * 1664525u + 1013904223u;
            bytes[i] = static_cast<Uint8>(seed >> 24);
        }
        if (SDL_SoftStretchLinear(from.get(), nullptr, sdl.get(), nullptr) != 0) return false;
        LetterboxScale scale;
        scale.SetSizes(s.fromW, s.fromH, s.w, s.h);
        const Box all{0, 0, s.w, s.h};
        const Box source = scale.From(all);
        scale.Scale(bytes + source.y * from->pitch + source.x * 4, from->pitch, all,
                    static_cast<Uint8*>(ours->pixels), ours->pitch);
        for (int y = 0; y < s.h; ++y)
            if (!std::equal(static_cast<Uint8*>(sdl->pixels) + y * sdl->pitch,
                            static_cast<Uint8*>(sdl->pixels) + y * sdl->pitch + s.w * 4,
                            static_cast<Uint8*>(ours->pixels) + y * ours->pitch))
                return false;
    }
    return true;
}

}  // namespace

bool LetterboxScale::Matches() {
    static const bool matches = [] {
        for (Rounding r : {Rounding::Once, Rounding::Twice}) {
            rounding = r;
            if (AgreesWithSdl()) return true;
        }
        rounding = Rounding::Unknown;
        return false;
    }();
    return matches;
}

std::vector<LetterboxScale::Tap> LetterboxScale::Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(to, 0)));
    if (from < 2) return taps;
    // 16.16 fixed point: the step from one letterbox pixel to the next, in
    // area pixels, and where the first one's centre falls, less half a pixel.
    const int step = static_cast<int>((static_cast<Uint32>(from) << 16) / static_cast<Uint32>(to));
    const int start =
        static_cast<int>((static_cast<Sint64>(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    for (int i = 0; i < to; ++i) {
        const int at = start + i * step;
        if (at < 0) taps[i] = {0, 0};  // before the first pixel's centre: the first pixel
        else if ((at >> 16) > from - 2) taps[i] = {from - 2, 128};  // past the last one's: the last
        else taps[i] = {at >> 16, (at >> 9) & 127};
    }
    return taps;
}

void LetterboxScale::SetSizes(int fromW, int fromH, int w, int h) {
    if (fromW == fromW_ && fromH == fromH_ && w == Width() && h == Height()) return;
    fromW_ = fromW;
    fromH_ = fromH;
    columns_ = Taps(fromW, w);
    rows_ = Taps(fromH, h);
}

void LetterboxScale::SetSize(int w, int h) { SetSizes(ScreenWidth, ScreenHeight, w, h); }

namespace {

// The span of letterbox pixels along one axis whose two taps reach into
// [first, end) of the area; first > last when none do.
template <class Taps>
void Reaching(const Taps& taps, int first, int end, int& from, int& to) {
    const int n = static_cast<int>(taps.size());
    from = 0;
    while (from < n && taps[from].first + 1 < first) ++from;
    to = n - 1;
    while (to >= from && taps[to].first >= end) --to;
}

}  // namespace

Box LetterboxScale::Into(const Box& areaPart) const {
    if (areaPart.Empty() || fromW_ < 2 || fromH_ < 2) return {};
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    Reaching(columns_, areaPart.x, areaPart.Right(), x0, x1);
    Reaching(rows_, areaPart.y, areaPart.Bottom(), y0, y1);
    if (x1 < x0 || y1 < y0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Box LetterboxScale::From(const Box& part) const {
    if (part.Empty()) return {};
    const int x = columns_[part.x].first, y = rows_[part.y].first;
    return {x, y, columns_[part.Right() - 1].first + 2 - x, rows_[part.Bottom() - 1].first + 2 - y};
}

void LetterboxScale::Scale(const Uint8* source, int sourcePitch, const Box& part, Uint8* out,
                           int outPitch) const {
    if (part.Empty()) return;
    const Box from = From(part);
    for (int y = part.y; y < part.Bottom(); ++y) {
        const Tap row = rows_[y];
        const Uint8* top = source + static_cast<std::ptrdiff_t>(row.first - from.y) * sourcePitch;
        const Uint8* bottom = top + sourcePitch;
        Uint8* pixel = out + static_cast<std::ptrdiff_t>(y - part.y) * outPitch;
        for (int x = part.x; x < part.Right(); ++x, pixel += 4) {
            const Tap column = columns_[x];
            const int at = (column.first - from.x) * 4;
            for (int k = 0; k < 4; ++k)
                pixel[k] = Mix(top[at + k], top[at + 4 + k], bottom[at + k], bottom[at + 4 + k],
                               column.weight, row.weight);
        }
    }
}

}  // namespace kit::sdl
