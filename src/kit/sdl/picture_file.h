// A picture file, from its bytes to pixels that are ready to upload: the
// game's pictures are PNG files, and nothing else is decoded (the image
// library's guess of a format would hand a broken file to a loader for any
// of a dozen formats). Before the pixels are decoded the file's header must
// promise a picture the game can draw, and its chunks must lie within the
// file, up to the last: the decoder is never asked to read what is not there.
//
// Nothing here touches the backend's state: pictures are checked on the
// game's thread and decoded on the decoding thread (decoder.h).
#pragma once

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/files.h"
#include "kit/sdl/backend.h"

namespace kit::sdl {

enum class PngHeader {
    Png,     // a PNG of a size the game can draw
    NotPng,  // some other kind of file
    Never,   // a PNG that can never be drawn
};

// What a picture file's first bytes tell, and its size if it is a PNG: more
// pixels than MaxPicturePixels, or fewer bytes than even the best packing of
// its pixels, can never be drawn. Reads from the file's position.
PngHeader ReadPngHeader(kit::InputFile& file, int& width, int& height);

// The most pixels a picture may have, far above the game's largest (a
// 1920x1080 screen, 2 million): 16 million, 64 MB decoded.
inline constexpr Uint64 MaxPicturePixels = Uint64{1} << 24;

// The pixels of a PNG file read from `file` (from its start), or null with
// the reason in `failure`: a file whose header is not a PNG's, or promises
// another size than `width` x `height`, or whose chunks reach past the file's
// end or end before the last one (IEND), is never handed to the decoder. Pixels are in the format
// the texture will have: four bytes a pixel where the file's were three, and a colour key (a
// palette entry, or an RGB colour, that the file marks see-through) turned into alpha. In the
// canvas's order (`canvasOrder`: the browser's, platform.h), as DecodePngFourBytes gives them.
Owned<SDL_Surface> DecodePng(SDL_RWops* file, int width, int height, std::string& failure,
                             bool canvasOrder);

// Whether every pixel of the rectangle is fully opaque, in any pixel format.
bool Opaque(const SDL_Surface* s, const SDL_Rect& r);

// The bands of the rectangle's rows, from its top, that hold a pixel that is
// not fully opaque, top down, each [first, end). Bands closer than a few
// rows are one band: each costs a drawing call.
std::vector<std::pair<int, int>> SeeThroughRows(const SDL_Surface* s, const SDL_Rect& r);

}  // namespace kit::sdl
