// Window geometry of the SDL backend: where the 1920x1080 picture goes in a
// window of any size, and how big the window opens. Plain arithmetic, so the
// tests (and the real-window script) can compute the same numbers.
#pragma once

#include <algorithm>

#include "kit/kit.h"

namespace kit::sdl {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Box&, const Box&) = default;

    constexpr bool Empty() const { return w <= 0 || h <= 0; }
    constexpr int Right() const { return x + w; }
    constexpr int Bottom() const { return y + h; }
    constexpr bool Overlaps(const Box& o) const {
        return !Empty() && !o.Empty() && x < o.Right() && o.x < Right() && y < o.Bottom() &&
               o.y < Bottom();
    }
    constexpr bool Contains(const Box& o) const {
        return o.Empty() ||
               (!Empty() && x <= o.x && y <= o.y && o.Right() <= Right() && o.Bottom() <= Bottom());
    }
};

// The smallest box holding both (an empty box adds nothing).
constexpr Box Union(const Box& a, const Box& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.Right(), b.Right()) - x, std::max(a.Bottom(), b.Bottom()) - y};
}

// What the two have in common; empty if nothing.
constexpr Box Intersection(const Box& a, const Box& b) {
    const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const int r = std::min(a.Right(), b.Right()), bottom = std::min(a.Bottom(), b.Bottom());
    if (r <= x || bottom <= y) return {};
    return {x, y, r - x, bottom - y};
}

// The whole drawing area.
inline constexpr Box WholeScreen{0, 0, ScreenWidth, ScreenHeight};

// The largest 16:9 box that fits in an outW x outH window, centred, with
// black bars on the two sides left over. Sizes are rounded to the nearest
// pixel, offsets are the leftover halved and truncated. (SDL's own logical
// size floors the sizes instead: in the first window on common desktops,
// 1806x1016, 1735x976 or 1180x664, it would leave a black line along the
// bottom and scale every row a little differently.) So the presenters scale
// into this box themselves (presenter.h), with SDL's own scaling.
constexpr Box Letterbox(int outW, int outH) {
    if (outW <= 0 || outH <= 0) return {};
    long long wide = static_cast<long long>(outW) * ScreenHeight;
    long long tall = static_cast<long long>(outH) * ScreenWidth;
    if (wide <= tall) {  // the width decides: bars above and below
        int h = static_cast<int>((wide + ScreenWidth / 2) / ScreenWidth);
        return {0, (outH - h) / 2, outW, h};
    }
    int w = static_cast<int>((tall + ScreenHeight / 2) / ScreenHeight);
    return {(outW - w) / 2, 0, w, outH};
}

// Room the desktop's frame takes around a window (borders and title bar);
// kept free so that the whole window fits on the usable desktop.
inline constexpr int FrameAllowanceW = 16;
inline constexpr int FrameAllowanceH = 64;
inline constexpr int MinWindowW = 320;
inline constexpr int MinWindowH = 180;

// The window's first client size: 1920x1080 when that fits on the usable
// desktop with its frame, else the largest 16:9 size that does.
constexpr Box InitialWindowSize(int usableW, int usableH) {
    int w = std::min(ScreenWidth, usableW - FrameAllowanceW);
    int h = std::min(ScreenHeight, usableH - FrameAllowanceH);
    if (w < MinWindowW || h < MinWindowH) return {0, 0, MinWindowW, MinWindowH};
    Box fit = Letterbox(w, h);
    return {0, 0, fit.w, fit.h};
}

}  // namespace kit::sdl
