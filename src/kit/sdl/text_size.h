// How large the game's texts are drawn. The game draws its texts at 24
// pixels in the 1920x1080 drawing area; where the picture is shown so small
// that they would be hard to read (a phone, a small window), a text is drawn
// at a larger size where its language lays it out at one (kit/language.h).
#pragma once

#include <string>
#include <vector>

namespace kit::sdl {

// The size of a text on the screen, in screen pixels to the em (window
// pixels on a desktop, CSS pixels in a browser), below which it is drawn
// larger: a character's strokes, about seven eighths of the em, then span 12.
inline constexpr double SmallestEmOnScreen = 14;

// Of `size` and the larger sizes in `layouts`, the smallest that shows at
// least SmallestEmOnScreen at `scale` (screen pixels to a pixel of the
// drawing area); the largest where none does.
int ChooseTextSize(int size, const std::vector<int>& layouts, double scale);

// The size a player chose (1.5 or 2 times the game's): the largest of the
// layouts' sizes up to `times` the game's `size`, the game's where none is.
int ChosenTextSize(int size, const std::vector<int>& layouts, double times);

// A text of the game as it is drawn now: at the player's text size (the
// settings), or where that is automatic, as ChooseTextSize chooses: its size
// and its words, translated and laid out for that size, the player's keys
// named where it names them (kit/input.h).
struct ShownText {
    int size = 0;
    std::string text;
};
ShownText TextOnScreen(const char* text, int size);

}  // namespace kit::sdl
