// The picture scaled into the letterbox, a part at a time.
//
// SDL's software renderer scales the whole 1920x1080 drawing area into the
// window's letterbox with linear filtering: each window pixel mixes four
// neighbouring pixels of the area with weights in 128ths, fixed-point steps
// along each axis. Cutting the area into parts and scaling each would not
// give the same pixels (the steps and the edges differ), so a part is scaled
// here with the whole picture's own steps instead: every window pixel comes
// out as SDL makes it when it scales the whole, and a window can be brought
// up to date where its picture changed, without scaling the rest again.
//
// Whether this SDL mixes as these steps do is checked once, on a small
// picture; if it does not, Matches() is false and the whole picture is scaled
// by SDL as ever.
#pragma once

#include <SDL.h>

#include <vector>

#include "kit/sdl/geometry.h"

namespace kit::sdl {

class LetterboxScale {
public:
    // Whether SDL's linear scaling gives the same pixels as Scale here.
    static bool Matches();

    // The drawing area (1920x1080) scaled to a letterbox of w x h.
    void SetSize(int w, int h);
    int Width() const { return static_cast<int>(columns_.size()); }
    int Height() const { return static_cast<int>(rows_.size()); }

    // The letterbox pixels (in letterbox coordinates) that a part of the
    // drawing area goes into: every one whose mix takes a pixel of the part.
    Box Into(const Box& areaPart) const;
    // The area pixels those letterbox pixels are mixed from.
    Box From(const Box& letterboxPart) const;
    // Mixes the letterbox part's pixels from `source`, the area pixels
    // From(part) gave (four bytes a pixel, rows `sourcePitch` bytes apart),
    // into `out` (the part's top left pixel; rows `outPitch` bytes apart).
    void Scale(const Uint8* source, int sourcePitch, const Box& letterboxPart, Uint8* out,
               int outPitch) const;

    // The same steps for any sizes (for the check).
    void SetSizes(int fromW, int fromH, int w, int h);

private:
    // For each letterbox column (or row): the first of the two area columns
    // it mixes, and the second one's weight in 128ths.
    struct Tap {
        int first = 0;
        int weight = 0;
    };
    static std::vector<Tap> Taps(int from, int to);

    std::vector<Tap> columns_, rows_;
    int fromW_ = 0, fromH_ = 0;
};

}  // namespace kit::sdl
