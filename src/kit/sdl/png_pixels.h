// PNG pixels decoded into four bytes a pixel in the order red, green, blue,
// alpha: the browser canvas's own, so that the CPU's frame copies such a
// picture as it is (the image library's decoder gives three bytes a pixel
// for a picture without alpha, which then took a conversion into another
// order, and another at each draw).
#pragma once

#include <SDL.h>

#include <string>

#include "kit/sdl/backend.h"

namespace kit::sdl {

// The pixels of a whole PNG file, read from `file`'s position: in
// SDL_PIXELFORMAT_ABGR8888 where the file may hold pixels that are not
// opaque (`seeThrough`: it has alpha, or a tRNS chunk that marks a colour
// see-through), else in SDL_PIXELFORMAT_BGR888, the fourth byte unused, so
// that the picture has no alpha to blend, as the image library's would not.
// Null, with the decoder's reason in `failure`, for a file it cannot decode.
Owned<SDL_Surface> DecodePngFourBytes(SDL_RWops* file, bool seeThrough, std::string& failure);

// The pixels to make a texture from: an opaque picture that
// DecodePngFourBytes gave in SDL_PIXELFORMAT_BGR888 has 255 in each pixel's
// fourth byte, so that the same bytes are the canvas's own format
// (SDL_PIXELFORMAT_ABGR8888), opaque: a view of them in that format, which
// the frame copies as they are (each draw from BGR888 set every pixel's
// alpha anew). Null for any other surface.
Owned<SDL_Surface> AsOpaqueCanvasPixels(SDL_Surface* decoded);

}  // namespace kit::sdl
