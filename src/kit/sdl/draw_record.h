// What the drawing area holds, as the list of drawing calls that made it.
//
// The game draws every frame from a cleared area; on screens that wait for a
// key (the title, the pause menu, game over, the clear screen) frame after
// frame is drawn with the same calls. Drawing them again would give the same
// pixels, and showing those again would change nothing in the window. So a
// frame's calls are held back while they repeat, one by one, the calls of the
// frame the area holds. At the first call that differs, the held-back calls
// are drawn after all and drawing goes on as usual; a frame that repeats to
// its end costs neither drawing nor showing. Before the area is shown or read
// back, held-back calls of a frame that has not yet repeated to its end are
// drawn, so the frame as drawn so far is what is shown.
//
// Pictures and text lines never change once loaded, so the same call draws
// the same pixels.
#pragma once

#include <string>
#include <vector>

namespace kit::sdl {

struct DrawCall {
    enum class Kind { Clear, Image, Scaled, Stretched, Text };
    Kind kind = Kind::Clear;
    int handle = 0;               // picture (0 for Clear and Text)
    int a = 0, b = 0, c = 0, d = 0;  // corners or centre; the font size for Text
    double scale = 0, angle = 0;
    bool transparent = false, mirror = false;
    unsigned colour = 0;
    std::string text;
    friend bool operator==(const DrawCall&, const DrawCall&) = default;
};

// Draws one call for real (the backend's own drawing).
void Execute(const DrawCall& call);

class DrawRecord {
public:
    // Every drawing call asks first: true when it is held back and must not
    // draw now.
    bool HoldBack(const DrawCall& call);
    // Before the drawing area is shown or read: draws what is held back
    // unless the area already holds exactly that.
    void Settle();
    // The area's pixels are no longer known to match the record (drawn on
    // from outside the calls, or lost): settles, then forgets.
    void Forget();
    // Off: every call draws at once (for measuring what drawing costs).
    void SetEnabled(bool on);
    // A new drawing area (at start-up and the end): nothing known, nothing held.
    void Reset();

private:
    void DrawHeldBack();

    bool enabled_ = true;
    bool known_ = false;      // held_ or shown_ describe the area
    bool holding_ = false;    // held_ repeats the start of shown_, undrawn
    bool replaying_ = false;
    std::vector<DrawCall> shown_;  // the calls since the area's last clear
    std::vector<DrawCall> held_;
};

}  // namespace kit::sdl
