#include "kit/sdl/picture_file.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kit/sdl/png_pixels.h"

namespace kit::sdl {
namespace {

constexpr Uint32 MaxSide = 1u << 14;
// Deflate never packs more than about 1032 bytes into one.
constexpr Uint64 MaxDeflateRatio = 1032;
// The signature, then the first chunk's length and type, then the header's
// width, height, bit depth and colour type.
constexpr int HeaderBytes = 26;

Uint32 BigEndian(const unsigned char* at) {
    return (Uint32(at[0]) << 24) | (Uint32(at[1]) << 16) | (Uint32(at[2]) << 8) | at[3];
}

PngHeader ParseHeader(const unsigned char (&h)[HeaderBytes], std::int64_t fileBytes, int& width,
                      int& height) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(h, signature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0)
        return PngHeader::NotPng;
    const Uint32 w = BigEndian(h + 16), hh = BigEndian(h + 20);
    if (w == 0 || hh == 0 || w > MaxSide || hh > MaxSide || Uint64{w} * hh > MaxPicturePixels)
        return PngHeader::Never;
    // Fewer bytes than even the best packing of its pixels: a file cut
    // short, or a header alone.
    const int depth = h[24], colourType = h[25];
    const int channels = colourType == 0   ? 1
                         : colourType == 2 ? 3
                         : colourType == 3 ? 1
                         : colourType == 4 ? 2
                         : colourType == 6 ? 4
                                           : 0;
    if (channels == 0) return PngHeader::Never;
    const Uint64 rowBytes = 1 + (Uint64{w} * static_cast<Uint64>(depth * channels) + 7) / 8;
    if (static_cast<Uint64>(fileBytes) * MaxDeflateRatio < rowBytes * hh) return PngHeader::Never;
    width = static_cast<int>(w);
    height = static_cast<int>(hh);
    return PngHeader::Png;
}

// Reads exactly `count` bytes, or says it could not.
bool ReadExactly(SDL_RWops* file, void* to, std::size_t count) {
    return SDL_RWread(file, to, 1, count) == count;
}

// "" when every chunk after the signature lies within the file, up to the
// last one (IEND); else what is wrong. The image library trusts a chunk's
// length, and reads on past the end of a file that ends before its last
// chunk: at the end its reads come up short, and its decoder reads what
// was left in its buffer, over and over. `marksSeeThrough`: the file has a
// tRNS chunk (a colour, or palette entries, see-through).
std::string ChunkFault(SDL_RWops* file, Sint64 fileBytes, bool& marksSeeThrough) {
    marksSeeThrough = false;
    for (Sint64 at = 8;;) {
        unsigned char chunk[8];
        if (at == fileBytes) return "it ends before its last chunk";
        if (SDL_RWseek(file, at, RW_SEEK_SET) != at || !ReadExactly(file, chunk, sizeof chunk))
            return "it is cut short inside a chunk's header";
        const Uint32 length = BigEndian(chunk);
        // A length, its type, the data and the checksum.
        if (length > 0x7FFFFFFFu || at + 12 + Sint64{length} > fileBytes)
            return "a chunk reaches past the end of the file";
        at += 12 + Sint64{length};
        if (std::memcmp(chunk + 4, "tRNS", 4) == 0) marksSeeThrough = true;
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return {};
    }
}

}  // namespace

PngHeader ReadPngHeader(kit::InputFile& file, int& width, int& height) {
    unsigned char h[HeaderBytes];
    std::int64_t have = 0;
    while (have < HeaderBytes) {
        const std::int64_t n = file.Read(h + have, HeaderBytes - have);
        if (n <= 0) return PngHeader::NotPng;
        have += n;
    }
    return ParseHeader(h, file.Size(), width, height);
}

Owned<SDL_Surface> DecodePng(SDL_RWops* file, int width, int height, std::string& failure,
                             bool canvasOrder) {
    const Sint64 fileBytes = SDL_RWsize(file);
    unsigned char h[HeaderBytes];
    int w = 0, hh = 0;
    if (fileBytes < 0 || SDL_RWseek(file, 0, RW_SEEK_SET) != 0 || !ReadExactly(file, h, sizeof h) ||
        ParseHeader(h, fileBytes, w, hh) != PngHeader::Png) {
        failure = "it is not a PNG the game can draw";
        return nullptr;
    }
    if (w != width || hh != height) {
        failure = "its pixels are not the size its header gives";
        return nullptr;
    }
    bool marksSeeThrough = false;
    failure = ChunkFault(file, fileBytes, marksSeeThrough);
    if (!failure.empty()) return nullptr;
    if (canvasOrder) {
        // Grey with alpha (4) and RGBA (6) have alpha of their own.
        const int colourType = h[25];
        const bool seeThrough = colourType == 4 || colourType == 6 || marksSeeThrough;
        Owned<SDL_Surface> pixels(SDL_RWseek(file, 0, RW_SEEK_SET) == 0
                                      ? DecodePngFourBytes(file, seeThrough, failure)
                                      : nullptr);
        if (pixels != nullptr && (pixels->w != width || pixels->h != height)) {
            failure = "its pixels are not the size its header gives";
            return nullptr;
        }
        return pixels;
    }
    // Kept in the format it decodes to, as the texture will be: blending
    // gives exactly the pixels it always gave.
    Owned<SDL_Surface> decoded(SDL_RWseek(file, 0, RW_SEEK_SET) == 0 ? IMG_LoadPNG_RW(file)
                                                                     : nullptr);
    if (decoded == nullptr) {
        failure = IMG_GetError();  // the decoding thread's own
        return nullptr;
    }
    if (decoded->w != width || decoded->h != height) {
        failure = "its pixels are not the size its header gives";
        return nullptr;
    }
    // A colour key (a palette entry or an RGB colour the file marks
    // see-through) becomes alpha, so that the see-through pixels are told
    // apart as any others are, and drawn blended. Three bytes a pixel is no
    // renderer's format: the texture would take a converted copy on the
    // game's thread. Converted here, to the four-byte format without alpha
    // that the renderer would have chosen, it need not.
    Uint32 to = SDL_PIXELFORMAT_UNKNOWN;
    if (SDL_HasColorKey(decoded.get())) to = SDL_PIXELFORMAT_ARGB8888;
    else if (decoded->format->BytesPerPixel == 3 && decoded->format->palette == nullptr)
        to = SDL_PIXELFORMAT_RGB888;
    if (to != SDL_PIXELFORMAT_UNKNOWN) {
        decoded.reset(SDL_ConvertSurfaceFormat(decoded.get(), to, 0));
        if (decoded == nullptr) failure = SDL_GetError();
    }
    return decoded;
}

bool Opaque(const SDL_Surface* s, const SDL_Rect& r) {
    const SDL_PixelFormat* f = s->format;
    if (f->palette == nullptr && f->Amask == 0) return true;  // no alpha at all
    const int bpp = f->BytesPerPixel;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const auto* row =
            static_cast<const Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
        if (bpp == 4 && f->palette == nullptr) {  // what PNG files with alpha decode to
            const auto* pixels = reinterpret_cast<const Uint32*>(row);
            for (int x = r.x; x < r.x + r.w; ++x)
                if ((pixels[x] & f->Amask) != f->Amask) return false;
            continue;
        }
        for (int x = r.x; x < r.x + r.w; ++x) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + x * bpp, std::min(bpp, 4));
            Uint8 red, green, blue, alpha;
            SDL_GetRGBA(pixel, f, &red, &green, &blue, &alpha);
            if (alpha != 255) return false;
        }
    }
    return true;
}

std::vector<std::pair<int, int>> SeeThroughRows(const SDL_Surface* s, const SDL_Rect& r) {
    constexpr int MergeGap = 16;
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < r.h; ++y) {
        if (Opaque(s, {r.x, r.y + y, r.w, 1})) continue;
        if (!bands.empty() && y - bands.back().second < MergeGap) bands.back().second = y + 1;
        else bands.push_back({y, y + 1});
    }
    return bands;
}

}  // namespace kit::sdl
