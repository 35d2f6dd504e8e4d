// Pictures: PNG files uploaded once as textures. A divided picture is one
// texture that its cells share, each cell a rectangle of it.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <unordered_map>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/backend.h"

namespace kit {
namespace {

struct Image {
    SDL_Texture* texture = nullptr;
    SDL_Rect cell{};
};

std::vector<SDL_Texture*> textures;         // owned, one per file loaded
std::unordered_map<int, Image> images;      // live handles

SDL_Texture* Upload(const char* path) {
    if (!sdl::Running() || path == nullptr) return nullptr;
    SDL_Surface* surface = IMG_Load(path);
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl::GetVideo().renderer, surface);
    SDL_FreeSurface(surface);
    if (texture == nullptr) return nullptr;
    // Pixel art: scaled drawing picks the nearest pixel, no smoothing.
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    textures.push_back(texture);
    return texture;
}

const Image* Find(int handle) {
    if (handle <= 0) return nullptr;
    auto it = images.find(handle);
    return it == images.end() ? nullptr : &it->second;
}

void Blend(const Image& image, bool transparent) {
    // Opaque draws copy every pixel as it is, alpha ignored.
    SDL_SetTextureBlendMode(image.texture,
                            transparent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

}  // namespace

int LoadImage(const char* path) {
    SDL_Texture* texture = Upload(path);
    if (texture == nullptr) return -1;
    Image image{texture, {0, 0, 0, 0}};
    SDL_QueryTexture(texture, nullptr, nullptr, &image.cell.w, &image.cell.h);
    int handle = sdl::NewHandle();
    images[handle] = image;
    return handle;
}

bool LoadDividedImage(const char* path, int total, int columns, int rows, int cellWidth,
                      int cellHeight, int* out) {
    if (out == nullptr) return false;
    auto fail = [&] {
        for (int i = 0; i < total; ++i) out[i] = -1;
        return false;
    };
    if (total <= 0 || columns <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0 ||
        total > columns * rows)
        return fail();
    SDL_Texture* texture = Upload(path);
    if (texture == nullptr) return fail();
    int width = 0, height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    if (width < columns * cellWidth || height < rows * cellHeight) return fail();
    for (int i = 0; i < total; ++i) {
        int column = i % columns, row = i / columns;
        SDL_Rect cell{column * cellWidth, row * cellHeight, cellWidth, cellHeight};
        out[i] = sdl::NewHandle();
        images[out[i]] = Image{texture, cell};
    }
    return true;
}

void DrawImage(int x, int y, int handle, bool transparent) {
    const Image* image = Find(handle);
    if (image == nullptr) return;
    Blend(*image, transparent);
    SDL_Rect to{x, y, image->cell.w, image->cell.h};
    SDL_RenderCopy(sdl::GetVideo().renderer, image->texture, &image->cell, &to);
}

void DrawScaled(int cx, int cy, double scale, double angle, int handle, bool transparent,
                bool mirrorX) {
    const Image* image = Find(handle);
    if (image == nullptr || !(scale > 0.0)) return;
    Blend(*image, transparent);
    const int w = image->cell.w, h = image->cell.h;
    // Pixel (w/2, h/2) starts at (cx, cy). A mirrored picture turns over in
    // the same place, so a character that turns round stays where it was.
    // Whole-pixel corners, so every renderer puts the pixels alike.
    const int left = static_cast<int>(std::lround((w / 2) * scale));
    const int top = static_cast<int>(std::lround((h / 2) * scale));
    SDL_Rect to{cx - left, cy - top, static_cast<int>(std::lround(w * scale)),
                static_cast<int>(std::lround(h * scale))};
    SDL_Point pivot{left, top};
    // The angle is in radians, clockwise, about the point.
    double degrees = angle * 180.0 / std::numbers::pi;
    SDL_RenderCopyEx(sdl::GetVideo().renderer, image->texture, &image->cell, &to, degrees,
                     &pivot, mirrorX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void DrawStretched(int left, int top, int right, int bottom, int handle, bool transparent) {
    const Image* image = Find(handle);
    if (image == nullptr || left == right || top == bottom) return;
    Blend(*image, transparent);
    // Corners given the wrong way round draw the picture turned over.
    int flip = SDL_FLIP_NONE;
    if (right < left) {
        std::swap(left, right);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (bottom < top) {
        std::swap(top, bottom);
        flip |= SDL_FLIP_VERTICAL;
    }
    SDL_Rect to{left, top, right - left, bottom - top};
    SDL_RenderCopyEx(sdl::GetVideo().renderer, image->texture, &image->cell, &to, 0.0,
                     nullptr, static_cast<SDL_RendererFlip>(flip));
}

namespace sdl {

void FreeImages() {
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    textures.clear();
    images.clear();
}

}  // namespace sdl
}  // namespace kit
