// What the drawing area holds, as the list of drawing calls that made it.
//
// Every drawing call of the game enters here (Add), and is drawn from here
// alone, through the backend's own drawing (Execute), never through the
// public calls again. A new kind of drawing is a Kind, the public call that
// makes it, and its two cases in Execute's and AreaOf's parts (images.cpp for
// pictures, text.cpp for text).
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
// as the whole one): the box grows to hold it whole.
//
// Pictures and text lines never change once loaded, so the same call draws
// the same pixels.
#pragma once

#include <string>
#include <vector>

#include "kit/sdl/geometry.h"

namespace kit::sdl {

struct DrawCall {
    enum class Kind { Clear, Image, Scaled, Stretched, Text };
    Kind kind = Kind::Clear;
    int handle = 0;                  // picture (0 for Clear and Text)
    int a = 0, b = 0, c = 0, d = 0;  // corners or centre; the font size for Text
    double scale = 0, angle = 0;
    bool transparent = false, mirror = false;
    unsigned colour = 0;
    std::string text;
    friend bool operator==(const DrawCall&, const DrawCall&) = default;
};

// Where a call can change pixels of the drawing area (every pixel it may
// touch lies in `box`, which may reach past the area), and whether it scales
// its picture to another size.
struct CallArea {
    Box box;
    bool scaled = false;
};

// The backend's own drawing: draws one call for real, and tells where one
// would draw.
void Execute(const DrawCall& call);
CallArea AreaOf(const DrawCall& call);
// Their parts: a clear (kit_sdl.cpp), a picture call (images.cpp), a text
// call (text.cpp).
void ClearNow();
void DrawPictureNow(const DrawCall& call);
CallArea PictureArea(const DrawCall& call);
void DrawTextNow(const DrawCall& call);
Box TextArea(const DrawCall& call);
// Limits drawing to a part of the drawing area (null: the whole of it again);
// only that part counts as drawn.
void ClipDrawing(const Box* part);

class DrawRecord {
public:
    // A drawing call of the game: held back to be drawn when the area is
    // shown or read, or drawn at once.
    void Add(const DrawCall& call);
    // Before the drawing area is shown or read: draws what is held back,
    // where it changes the area.
    void Settle();
    // The area's pixels are lost (the renderer dropped them): the calls since
    // the last clear are drawn again, whole, at the next settle.
    void Lost();
    // The area's pixels are no longer known to match the record (drawn on
    // from outside the calls): settles, then forgets.
    void Forget();
    // Off: every call draws at once (for measuring what drawing costs).
    void SetEnabled(bool on);
    // A new drawing area (at start-up and the end): nothing known, nothing held.
    void Reset();

private:
    // True when the call is held back and must not draw now.
    bool HoldBack(const DrawCall& call);
    // The box of the area that changes from `before_` to `calls_`.
    Box Changes() const;
    void Replay(std::size_t from, const Box* part);

    bool enabled_ = true;
    bool recording_ = false;  // calls_ holds the calls since the last clear
    bool known_ = false;      // the area holds before_, or calls_[0, drawn_)
    bool fresh_ = false;      // nothing of calls_ is drawn: the area holds before_
    std::size_t drawn_ = 0;
    std::vector<DrawCall> calls_;
    std::vector<DrawCall> before_;  // the last frame's calls, while fresh_
};

}  // namespace kit::sdl
