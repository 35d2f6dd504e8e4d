// The text's fonts as the started backend keeps them (core.h; text.cpp draws
// with them): the font file, open for as long as the game runs, its fonts by
// size, and the lines rendered lately.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "kit/kit.h"
#include "kit/sdl/backend.h"

namespace kit::sdl {

struct FontFile;  // the font file as SDL reads it (text.cpp)

// A rendered line, ready to copy.
struct RenderedLine {
    Owned<SDL_Texture> texture;
    int w = 0, h = 0;
    Uint64 drawn = 0;  // when it was last drawn, in lines drawn
};

class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // The size the game's next texts are drawn at (kit::SetFontSize).
    int nextSize = 16;

    // Opens the font file at start, with the game's other files, where it is
    // there to be read (the browser's comes down later: it is opened at its
    // first use instead, and the start does not wait for it).
    void OpenAtStart();
    // The font at `size`, opened at its first use; null, said once, where
    // there is none.
    TTF_Font* Font(int size);
    // The distance from one line to the next at a font size.
    int LineHeight(int size);
    // Draws one line with its top left at (x, y).
    void DrawLine(int x, int y, int size, Colour colour, const std::string& line);

private:
    using LineKey = std::tuple<int, Colour, std::string>;  // size, colour, words

    bool OpenFile();
    const RenderedLine* Rendered(TTF_Font* font, int size, Colour colour, const std::string& line);

    // Declared in the order they are made: the lines go before the fonts,
    // and the fonts before the file they read.
    std::unique_ptr<FontFile> file_;
    bool fileTried_ = false;                // opened or found missing
    std::map<int, Owned<TTF_Font>> fonts_;  // by size; null where it cannot open
    std::map<LineKey, RenderedLine> lines_;
    Uint64 draws_ = 0;  // lines drawn, for RenderedLine::drawn
};

}  // namespace kit::sdl
