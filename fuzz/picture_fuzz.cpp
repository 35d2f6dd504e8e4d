// Fuzzing the picture path with libFuzzer: any bytes as a picture file, read
// as the game reads one. Its header through the file layer (the bounds on
// size and pixels), then the walk over its chunks, the decoding as PNG and
// the see-through analysis, with AddressSanitizer and
// UndefinedBehaviorSanitizer watching our code, and the fuzzer's limits on
// time and memory watching the image library's: a file that makes the
// decoder read on forever, or allocate far more than the pixels the header
// allows, fails the run.
//
// Properties that hold for any file:
//   - a header that promises a picture promises one of at most
//     MaxPicturePixels, of at least one pixel;
//   - only such a file decodes, to pixels of exactly the header's size, in
//     four bytes or one (a palette) a pixel, with no colour key left;
//   - the see-through bands of a picture, and of each half of it as cells,
//     are in order, apart, within the cell, and empty exactly when every
//     pixel is opaque; a row outside every band is opaque.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "kit/files.h"
#include "kit/sdl/picture_file.h"

namespace {

using kit::sdl::PngHeader;

#define HARNESS __attribute__((no_sanitize("coverage")))

const std::string& Path() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir != nullptr ? dir : "/tmp") + "/firstbell-fuzz-" +
               std::to_string(getpid()) + ".png";
    }();
    return path;
}

HARNESS void Write(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(Path().c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

HARNESS void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "picture property broken: %s\n", what);
    std::abort();
}

// The see-through bands of one cell, checked against the pixels.
HARNESS void CheckBands(const SDL_Surface* s, const SDL_Rect& cell) {
    const std::vector<std::pair<int, int>> bands = kit::sdl::SeeThroughRows(s, cell);
    Check(bands.empty() == kit::sdl::Opaque(s, cell), "bands and opacity disagree");
    int end = 0;
    for (const auto& [first, last] : bands) {
        Check(first >= end && first < last && last <= cell.h, "a band out of order or place");
        // The rows between bands hold no see-through pixel.
        for (int y = end; y < first; ++y)
            Check(kit::sdl::Opaque(s, {cell.x, cell.y + y, cell.w, 1}),
                  "a see-through row left out");
        end = last;
    }
    for (int y = end; y < cell.h; ++y)
        Check(kit::sdl::Opaque(s, {cell.x, cell.y + y, cell.w, 1}), "a see-through row left out");
}

// What holds for pixels decoded from any file.
HARNESS void CheckDecoded(SDL_Surface* pixels, PngHeader header, int width, int height) {
    Check(header == PngHeader::Png, "a file decoded that its header refuses");
    Check(pixels->w == width && pixels->h == height, "pixels of another size than the header's");
    const int bpp = pixels->format->BytesPerPixel;
    Check(bpp == 4 || (bpp == 1 && pixels->format->palette != nullptr),
          "pixels in a format the texture does not take as it is");
    Check(!SDL_HasColorKey(pixels), "a colour key left");

    CheckBands(pixels, {0, 0, width, height});
    if (width >= 2) {
        CheckBands(pixels, {0, 0, width / 2, height});
        CheckBands(pixels, {width / 2, 0, width - width / 2, height});
    }
}

}  // namespace

extern "C" HARNESS int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Write(data, size);
    kit::InputFile file(Path().c_str(), kit::MaxPictureBytes);
    Check(file.IsOpen(), "the file does not open");
    int width = 0, height = 0;
    const PngHeader header = kit::sdl::ReadPngHeader(file, width, height);
    if (header == PngHeader::Png)
        Check(
            width > 0 && height > 0 && Uint64(width) * Uint64(height) <= kit::sdl::MaxPicturePixels,
            "a header promises a picture beyond the bounds");

    if (size == 0) {  // no memory file of no bytes
        Check(header == PngHeader::NotPng, "an empty file taken for a picture");
        return 0;
    }
    // Decoded from the same bytes in memory, as the decoder reads the file:
    // by the image library (the desktop's), and in the canvas's order (the
    // browser's).
    for (const bool canvasOrder : {false, true}) {
        SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
        Check(rw != nullptr, "no memory file");
        std::string failure;
        kit::sdl::Owned<SDL_Surface> pixels =
            kit::sdl::DecodePng(rw, width, height, failure, canvasOrder);
        SDL_RWclose(rw);
        if (pixels == nullptr) {
            Check(!failure.empty(), "a picture refused without a reason");
            continue;
        }
        CheckDecoded(pixels.get(), header, width, height);
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) std::abort();
    std::atexit([] { std::remove(Path().c_str()); });
    return 0;
}
