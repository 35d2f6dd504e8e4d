// One frame's drawing: the calls that drew the drawing area since the game
// last cleared it, the part of the area drawn since the window last showed
// it, and the clip.
//
// Every drawing call of the game enters here (Frame::Add), and is drawn from
// here alone, never through the public calls again. A call is one of the
// kinds below, each with its own fields; each kind draws itself (Draw) and
// tells where it would draw (Area): a clear here, the picture calls in
// images.cpp, a text call in text.cpp. A new kind of drawing is a kind here,
// its Draw and Area, and the public call that adds it.
//
// The game draws every frame from a cleared area; on screens that wait for a
// key (the title, the pause menu, game over, the clear screen) frame after
// frame is drawn with the same calls, or with nearly the same (behind the
// pause menu an item's glint turns). So a frame's calls are held back and
// drawn only when the area is shown or read back, and then only where they
// change it:
// - a frame that repeats the one the area holds costs no drawing at all (and,
//   with nothing drawn, no showing either);
// - a frame that goes on from the one the area holds draws the calls past it;
// - a frame that differs from it in some calls is drawn again only inside the
//   box those calls (the old and the new) cover: the area is clipped to the
//   box and the frame's calls that reach into it are drawn again, in order.
// Every other pixel would come out as it is. A call that scales its picture
// is never cut by the box (not every renderer scales a cut picture exactly
// as the whole one): the box grows to hold it whole. So drawing happens when
// the frame is shown (Present, or a wait that shows the frame so far), not
// at the call.
//
// Pictures and text lines never change once loaded, so the same call draws
// the same pixels.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "kit/sdl/geometry.h"

namespace kit::sdl {

// Where a call can change pixels of the drawing area (every pixel it may
// touch lies in `box`, which may reach past the area), and whether it scales
// its picture to another size.
struct CallArea {
    Box box;
    bool scaled = false;
};

// The whole area filled with black (inside the clip, when clipped).
struct ClearCall {
    friend bool operator==(const ClearCall&, const ClearCall&) = default;
};

// A picture, or a cell of one, at its own size with its top left at (x, y).
struct ImageCall {
    int handle = 0;
    int x = 0, y = 0;
    bool transparent = false;
    void Draw() const;
    CallArea Area() const;
    // Whether drawing it sets every pixel of `part`, whatever was there: a
    // picture that is drawn, unblended, over all of it.
    bool PaintsOver(const Box& part) const;
    friend bool operator==(const ImageCall&, const ImageCall&) = default;
};

// The cell's centre pixel (w/2, h/2) on (cx, cy), scaled, turned clockwise
// by `angle` radians about that point, and turned over left to right when
// mirrored.
struct ScaledCall {
    int handle = 0;
    int cx = 0, cy = 0;
    double scale = 0, angle = 0;
    bool transparent = false, mirror = false;
    void Draw() const;
    CallArea Area() const;
    friend bool operator==(const ScaledCall&, const ScaledCall&) = default;
};

// The cell stretched into [left, right) x [top, bottom); corners given the
// wrong way round turn it over.
struct StretchedCall {
    int handle = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool transparent = false;
    void Draw() const;
    CallArea Area() const;
    friend bool operator==(const StretchedCall&, const StretchedCall&) = default;
};

// Lines of text ("\n" between them) in the font at `size`, the first with
// its top left at (x, y).
struct TextCall {
    int x = 0, y = 0;
    int size = 0;
    unsigned colour = 0;
    std::string text;
    void Draw() const;
    CallArea Area() const;
    friend bool operator==(const TextCall&, const TextCall&) = default;
};

using DrawCall = std::variant<ClearCall, ImageCall, ScaledCall, StretchedCall, TextCall>;

class Frame {
public:
    // A drawing call of the game: held back to be drawn when the area is
    // shown or read, or drawn at once.
    void Add(DrawCall call);
    // Before the drawing area is shown or read: draws what is held back,
    // where it changes the area.
    void DrawHeldBack();
    // The part of the area drawn since the window last showed it (empty:
    // nothing), and the window showing it.
    const Box& Unshown() const { return unshown_; }
    void Shown() { unshown_ = {}; }
    // The calls since the last clear are that clear alone: a blank frame.
    bool Blank() const { return recording_ && calls_.size() == 1; }
    // The area's pixels are lost (the renderer dropped them): the calls since
    // the last clear are drawn again, whole, at the next DrawHeldBack.
    void PixelsLost();
    // The area is about to be drawn on from outside the calls: what is held
    // back is drawn, and the area is no longer taken for a repeat of a frame.
    void HandOver();
    // Off: every call draws at once (for measuring what drawing costs).
    void SetReuse(bool on);
    // The drawing area's renderer, once the presenter has made it: calls
    // before it draw nothing.
    void DrawInto(SDL_Renderer* drawing) { drawing_ = drawing; }

private:
    // True when the call is held back and must not draw now.
    bool HoldBack(const DrawCall& call);
    // The box of the area that changes from `before_` to `calls_`.
    Box Changes() const;
    void Replay(std::size_t from, const Box* part);
    // Draws one call for real.
    void Draw(const DrawCall& call);
    void Clear();
    // Limits drawing to a part of the area (null: the whole of it again);
    // only that part counts as drawn.
    void Clip(const Box* part);

    SDL_Renderer* drawing_ = nullptr;
    bool reuse_ = true;
    bool recording_ = false;  // calls_ holds the calls since the last clear
    bool known_ = false;      // the area holds before_, or calls_[0, drawn_)
    bool fresh_ = false;      // nothing of calls_ is drawn: the area holds before_
    std::size_t drawn_ = 0;
    std::vector<DrawCall> calls_;
    std::vector<DrawCall> before_;  // the last frame's calls, while fresh_
    Box unshown_ = WholeScreen;
    bool clipped_ = false;
    Box clip_;
};

}  // namespace kit::sdl
