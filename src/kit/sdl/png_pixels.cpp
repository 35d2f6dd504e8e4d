#include "kit/sdl/png_pixels.h"

#include <cstddef>

// stb_image (Debian's libstb-dev), for PNG alone, allocating as SDL does so
// that the surface frees the pixels it decoded.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_THREAD_LOCALS
#define STBI_FAILURE_USERMSG
#define STBI_ASSERT(x) SDL_assert(x)
#define STBI_MALLOC SDL_malloc
#define STBI_REALLOC SDL_realloc
#define STBI_FREE SDL_free
#include <stb_image.h>  // a system header: its warnings are its own

namespace kit::sdl {
namespace {

int Read(void* file, char* to, int size) {
    return static_cast<int>(
        SDL_RWread(static_cast<SDL_RWops*>(file), to, 1, static_cast<size_t>(size)));
}
void Skip(void* file, int n) { SDL_RWseek(static_cast<SDL_RWops*>(file), n, RW_SEEK_CUR); }
int AtEnd(void* file) {
    auto* rw = static_cast<SDL_RWops*>(file);
    return SDL_RWtell(rw) >= SDL_RWsize(rw) ? 1 : 0;
}

// Three bytes a pixel widened to four, the fourth opaque, in one pass: the
// decoder gives four itself only by filtering byte by byte, slower for the
// title than its own three-byte filtering and this.
stbi_uc* Widened(const stbi_uc* rgb, int w, int h) {
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    auto* four = static_cast<Uint32*>(SDL_malloc(count * 4));
    if (four == nullptr) return nullptr;
    for (std::size_t i = 0; i < count; ++i, rgb += 3)
        four[i] =
            SDL_SwapLE32(Uint32{rgb[0]} | Uint32{rgb[1]} << 8 | Uint32{rgb[2]} << 16 | 0xFF000000u);
    return reinterpret_cast<stbi_uc*>(four);
}

}  // namespace

Owned<SDL_Surface> DecodePngFourBytes(SDL_RWops* file, bool seeThrough, std::string& failure) {
    const stbi_io_callbacks calls{Read, Skip, AtEnd};
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_callbacks(&calls, file, &w, &h, &channels, seeThrough ? 4 : 3);
    if (pixels == nullptr) {
        failure = stbi_failure_reason();
        return nullptr;
    }
    if (!seeThrough) {
        stbi_uc* rgb = pixels;
        pixels = Widened(rgb, w, h);
        stbi_image_free(rgb);
        if (pixels == nullptr) {
            failure = "out of memory";
            return nullptr;
        }
    }
    Owned<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormatFrom(
        pixels, w, h, 32, w * 4, seeThrough ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_BGR888));
    if (s == nullptr) {
        failure = SDL_GetError();
        SDL_free(pixels);
        return nullptr;
    }
    s->flags &= ~static_cast<Uint32>(SDL_PREALLOC);  // the surface owns the pixels now
    return s;
}

Owned<SDL_Surface> AsOpaqueCanvasPixels(SDL_Surface* decoded) {
    if (decoded == nullptr || decoded->format->format != SDL_PIXELFORMAT_BGR888) return nullptr;
    return Owned<SDL_Surface>(SDL_CreateRGBSurfaceWithFormatFrom(
        decoded->pixels, decoded->w, decoded->h, 32, decoded->pitch, SDL_PIXELFORMAT_ABGR8888));
}

}  // namespace kit::sdl
