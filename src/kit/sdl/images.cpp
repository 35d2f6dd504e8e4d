// Pictures: PNG files uploaded once as textures. A divided picture is one
// texture that its cells share, each cell a rectangle of it.
//
// Loading reads only the file's header (its size); the pixels are decoded on
// the decoding thread (decoder.h). The texture is made from them on the
// game's thread at the picture's first draw, never during a wait (a close
// must end a wait at once), and the decoded pixels are freed then. A file
// whose pixels cannot be decoded after all keeps a live handle that draws
// nothing.
//
// What loads as -1, like a missing file, without any decoding: a name that
// is not a regular file (a folder, a pipe, a device), a file larger than
// kit::MaxPictureBytes, a file that is not a PNG, and a PNG that can never be
// drawn (picture_file.h).
//
// A picture with words that name keys has copies with a pad's words and
// with touch's beside it (kit/input.h): while that kind of input is in hand,
// a draw of the picture draws its copy.
//
// Drawing "with transparency" blends only a picture, or a cell, that has
// pixels that are not fully opaque; one without any is copied. Blending a
// fully opaque pixel gives that pixel, so the picture on screen is the same.
// Where the CPU draws (the software renderer), a picture at its own size
// blends only the bands of rows that have such pixels and copies the rest: a
// room is a whole screen with a see-through strip or two.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/files.h"
#include "kit/input.h"
#include "kit/kit.h"
#include "kit/language.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/core.h"
#include "kit/sdl/decoder.h"
#include "kit/sdl/images.h"
#include "kit/sdl/picture_file.h"
#include "kit/sdl/platform.h"
#include "kit/sdl/png_pixels.h"

namespace kit {

// One file.
struct sdl::Picture : sdl::DecodeJob {
    std::string path;
    int width = 0, height = 0;    // from the file's header
    std::vector<SDL_Rect> cells;  // a whole picture has one cell, itself

    // Filled by Decode.
    sdl::Owned<SDL_Surface> pixels;  // as decoded, until uploaded
    std::vector<char> cellOpaque;    // per cell: every pixel fully opaque
    // Per cell: the bands of its rows (from its top) that have a pixel that
    // is not fully opaque, top down.
    std::vector<std::vector<std::pair<int, int>>> cellSeeThrough;

    // Why it could not be decoded, in the decoder's own words.
    std::string failure;

    // On the game's thread.
    sdl::Owned<SDL_Texture> texture;
    bool settled = false;  // uploaded, or known to be undecodable

    void Decode() override;
    // About half a millisecond to open the file, and 0.05 us a pixel.
    double ExpectedUs() const override { return 500 + 0.05 * double(width) * height; }
    const char* File() const override { return path.c_str(); }
};

namespace {

using sdl::Image;
using sdl::InputCopies;
using sdl::Picture;

sdl::Pictures& Store() { return sdl::Started()->pictures; }

void Report(const std::string& path, const std::string& why) {
    sdl::Started()->ReportOnce("picture", path, why);
}

}  // namespace

void sdl::Picture::Decode() {
    std::string bytes;
    std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> file(
        sdl::ReadWhole(path.c_str(), kit::MaxPictureBytes, bytes), SDL_RWclose);
    if (file == nullptr) {
        failure = SDL_GetError();
        return;
    }
    sdl::Owned<SDL_Surface> decoded =
        sdl::DecodePng(file.get(), width, height, failure, sdl::DecodesInCanvasOrder());
    if (decoded == nullptr) return;
    for (const SDL_Rect& c : cells)
        if (c.x < 0 || c.y < 0 || c.x + c.w > decoded->w || c.y + c.h > decoded->h) {
            failure = "it is smaller than the cells it is cut into";
            return;
        }
    cellOpaque.resize(cells.size());
    cellSeeThrough.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cellSeeThrough[i] = sdl::SeeThroughRows(decoded.get(), cells[i]);
        cellOpaque[i] = cellSeeThrough[i].empty();
    }
    pixels = std::move(decoded);
}

namespace {

// Makes the texture and frees the pixels.
void Upload(Picture& p) {
    if (p.settled) return;
    p.settled = true;
    if (p.pixels == nullptr) {
        Report(p.path, p.failure.empty() ? "its decoding was cut short" : p.failure);
        return;
    }
    sdl::Owned<SDL_Surface> canvasOrder =
        sdl::DecodesInCanvasOrder() ? sdl::AsOpaqueCanvasPixels(p.pixels.get()) : nullptr;
    p.texture.reset(SDL_CreateTextureFromSurface(
        sdl::Started()->Drawing(), canvasOrder != nullptr ? canvasOrder.get() : p.pixels.get()));
    if (p.texture == nullptr) Report(p.path, SDL_GetError());
    p.pixels.reset();
    // Pixel art: scaled drawing picks the nearest pixel, no smoothing.
    if (p.texture != nullptr) SDL_SetTextureScaleMode(p.texture.get(), SDL_ScaleModeNearest);
}

// The picture's texture, decoded and uploaded now if need be; null if the
// file cannot be drawn.
SDL_Texture* Ready(Picture& p) {
    if (!p.settled) {
        sdl::FinishDecode(p);
        Upload(p);
    }
    return p.texture.get();
}

// What a picture file's first bytes tell (picture_file.h); NotPng when it
// cannot be read.
sdl::PngHeader PngHeaderOf(const char* path, int& width, int& height) {
    kit::InputFile file(path, kit::MaxPictureBytes);
    return file.IsOpen() ? sdl::ReadPngHeader(file, width, height) : sdl::PngHeader::NotPng;
}

// Opens the file as a picture: queued for decoding when `deferred`, else
// decoded at once (a picture that must be known good now). Null if it cannot
// be a picture (as far as can be told now): among them a file that is not a
// regular file or is larger than MaxPictureBytes (kit/files.h), and one that
// is not a PNG, which are never decoded.
std::shared_ptr<Picture> Open(const char* path, std::vector<SDL_Rect> cells, bool deferred) {
    if (sdl::Started() == nullptr || path == nullptr) return nullptr;
    kit::InputFile file(path, kit::MaxPictureBytes);
    if (!file.IsOpen()) {
        Report(path, "the file " + file.Why());
        return nullptr;
    }
    auto p = std::make_shared<Picture>();
    p->path = path;
    switch (sdl::ReadPngHeader(file, p->width, p->height)) {
        case sdl::PngHeader::Png: break;
        case sdl::PngHeader::NotPng: Report(path, "it is not a PNG file"); return nullptr;
        case sdl::PngHeader::Never:
            Report(path, "it is a PNG too large to draw, or cut short");
            return nullptr;
    }
    if (cells.empty()) cells.push_back({0, 0, p->width, p->height});
    p->cells = std::move(cells);
    if (deferred) {
        Store().loaded.push_back(p);
        sdl::QueueDecode(p);
        return p;
    }
    sdl::FinishDecode(*p);
    Upload(*p);
    if (p->texture == nullptr) return nullptr;
    Store().loaded.push_back(p);
    return p;
}

const Image* Find(int handle) {
    if (handle <= 0 || sdl::Started() == nullptr) return nullptr;
    auto it = Store().images.find(handle);
    return it == Store().images.end() ? nullptr : &it->second;
}

// The texture to draw with, its blending set; null draws nothing.
SDL_Texture* Prepare(const Image& image, bool transparent) {
    SDL_Texture* texture = Ready(*image.picture);
    if (texture == nullptr) return nullptr;
    // Opaque draws copy every pixel as it is, alpha ignored; so do draws of
    // a cell without a see-through pixel.
    const bool blend = transparent && !image.picture->cellOpaque[image.index];
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return texture;
}

// The picture of a drawing call, made ready to draw now (decoded and
// uploaded at the call, as if drawn at once, even when the call is held back
// and drawn later: later may be during a wait); null if the handle is no
// picture.
const Image* ReadyImage(int handle) {
    const Image* image = Find(handle);
    if (image != nullptr) Ready(*image->picture);
    return image;
}

// Where DrawScaled puts a cell: its pixel (w/2, h/2) at (cx, cy), whole-pixel
// corners so that every renderer puts the pixels alike; `pivot` is (cx, cy)
// from the corner.
SDL_Rect ScaledRect(const SDL_Rect& cell, int cx, int cy, double scale, SDL_Point& pivot) {
    const int left = static_cast<int>(std::lround((cell.w / 2) * scale));
    const int top = static_cast<int>(std::lround((cell.h / 2) * scale));
    pivot = {left, top};
    return {cx - left, cy - top, static_cast<int>(std::lround(cell.w * scale)),
            static_cast<int>(std::lround(cell.h * scale))};
}

// The corners DrawStretched is given, in order, and which way the picture
// turns over.
SDL_Rect StretchedRect(int left, int top, int right, int bottom, int& flip) {
    flip = SDL_FLIP_NONE;
    if (right < left) {
        std::swap(left, right);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (bottom < top) {
        std::swap(top, bottom);
        flip |= SDL_FLIP_VERTICAL;
    }
    return {left, top, right - left, bottom - top};
}

// Clockwise radians to the degrees SDL turns by.
double Degrees(double angle) { return angle * 180.0 / std::numbers::pi; }

// The box a rectangle turned by `degrees` about a point covers, with a
// pixel's margin for the renderer's rounding.
sdl::Box TurnedBox(const SDL_Rect& to, SDL_Point pivot, double degrees) {
    // SDL turns only what is not a whole number of turns.
    if (static_cast<int>(degrees / 360) == degrees / 360) return {to.x, to.y, to.w, to.h};
    const double c = std::cos(degrees * std::numbers::pi / 180),
                 s = std::sin(degrees * std::numbers::pi / 180);
    const double px = to.x + pivot.x, py = to.y + pivot.y;
    double x0 = px, y0 = py, x1 = px, y1 = py;
    for (int corner = 0; corner < 4; ++corner) {
        const double dx = to.x + ((corner & 1) != 0 ? to.w : 0) - px;
        const double dy = to.y + ((corner & 2) != 0 ? to.h : 0) - py;
        const double x = px + dx * c - dy * s, y = py + dx * s + dy * c;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    constexpr int Margin = 3;
    const int left = static_cast<int>(std::floor(x0)) - Margin;
    const int top = static_cast<int>(std::floor(y0)) - Margin;
    return {left, top, static_cast<int>(std::ceil(x1)) + Margin - left,
            static_cast<int>(std::ceil(y1)) + Margin - top};
}

// The language's own copy of a picture (its words in that language) where it
// has one, else the picture itself.
std::string InLanguage(const char* path) {
    if (path == nullptr) return {};
    std::string own = language::LocalPath(path);
    if (!own.empty() && kit::InputFile(own.c_str(), kit::MaxPictureBytes).IsOpen()) return own;
    return path;
}

// The copies of a picture loaded from `chosen` for the other kinds of input,
// beside it ("en/RuvoImg/pad/GameOver.png" for "en/RuvoImg/GameOver.png").
void FindInputCopies(int handle, const std::string& chosen) {
    InputCopies found;
    bool any = false;
    for (int k = 0; k < 3; ++k) {
        std::string copy = k == 2   ? input::OwnKeysCopyPath(chosen)
                           : k == 0 ? input::CopyPath(chosen, input::Kind::Pad)
                                    : input::CopyPath(chosen, input::Kind::Touch);
        if (copy.empty() || !kit::InputFile(copy.c_str(), kit::MaxPictureBytes).IsOpen()) continue;
        found.path[k] = std::move(copy);
        any = true;
    }
    if (any) Store().inputCopies[handle] = std::move(found);
}

// The handle to draw in place of a picture's: its copy for the kind of input
// in hand where it has one.
int ForInputInHand(int handle) {
    const input::Kind kind = input::Last();
    const bool ownKeys = kind == input::Kind::Keyboard && input::EnterMoved();
    if ((kind == input::Kind::Keyboard && !ownKeys) || sdl::Started() == nullptr) return handle;
    auto it = Store().inputCopies.find(handle);
    if (it == Store().inputCopies.end()) return handle;
    const int k = ownKeys ? 2 : kind == input::Kind::Pad ? 0 : 1;
    int& copy = it->second.handle[k];
    if (copy == 0 && !it->second.path[k].empty()) {
        std::shared_ptr<Picture> p = Open(it->second.path[k].c_str(), {}, true);
        copy = p != nullptr ? sdl::Started()->NewHandle() : -1;
        if (p != nullptr) Store().images[copy] = Image{p, 0};
    }
    return copy > 0 ? copy : handle;
}

}  // namespace

int LoadImage(const char* path) {
    const std::string chosen = InLanguage(path);
    std::shared_ptr<Picture> p = Open(path != nullptr ? chosen.c_str() : nullptr, {}, true);
    if (p == nullptr) return -1;
    int handle = sdl::Started()->NewHandle();
    Store().images[handle] = Image{p, 0, path};
    FindInputCopies(handle, chosen);
    return handle;
}

bool LoadDividedImage(const char* path, int total, int columns, int rows, int cellWidth,
                      int cellHeight, int* out) {
    if (out == nullptr) return false;
    const std::string asked = path != nullptr ? path : "";
    const std::string chosen = InLanguage(path);
    if (path != nullptr) path = chosen.c_str();
    auto fail = [&] {
        for (int i = 0; i < total; ++i) out[i] = -1;
        return false;
    };
    if (total <= 0 || columns <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0 ||
        total > columns * rows)
        return fail();
    std::vector<SDL_Rect> cells;
    for (int i = 0; i < total; ++i)
        cells.push_back({i % columns * cellWidth, i / columns * cellHeight, cellWidth, cellHeight});
    int width = 0, height = 0;
    if (path != nullptr && PngHeaderOf(path, width, height) == sdl::PngHeader::Png &&
        (width < columns * cellWidth || height < rows * cellHeight))
        return fail();  // known from the header: no need to decode
    // Sheets are small, and whether one loads is part of the answer (the
    // game stops without its collision sheet): decoded now. A sheet still
    // coming down (the browser's data after the title) is judged by its
    // header, written ahead of it, and decoded once it has come, or at its
    // first draw, which waits for it: the title does not wait for play's
    // sheets, and the page checks each file's checksum as it comes.
    const bool here = path == nullptr || sdl::FileHere(path);
    std::shared_ptr<Picture> p = Open(path, std::move(cells), !here);
    if (p == nullptr || p->width < columns * cellWidth || p->height < rows * cellHeight)
        return fail();
    for (int i = 0; i < total; ++i) {
        out[i] = sdl::Started()->NewHandle();
        Store().images[out[i]] = Image{p, i, asked};
    }
    return true;
}

namespace {
// A drawing call into the frame (nothing before the backend starts).
void AddToFrame(sdl::DrawCall call) {
    if (sdl::Started() != nullptr) sdl::Started()->frame.Add(std::move(call));
}
}  // namespace

void DrawImage(int x, int y, int handle, bool transparent) {
    handle = ForInputInHand(handle);
    ReadyImage(handle);
    AddToFrame(sdl::ImageCall{.handle = handle, .x = x, .y = y, .transparent = transparent});
}

void DrawScaled(int cx, int cy, double scale, double angle, int handle, bool transparent,
                bool mirrorX) {
    handle = ForInputInHand(handle);
    ReadyImage(handle);
    AddToFrame(sdl::ScaledCall{.handle = handle,
                               .cx = cx,
                               .cy = cy,
                               .scale = scale,
                               .angle = angle,
                               .transparent = transparent,
                               .mirror = mirrorX});
}

void DrawStretched(int left, int top, int right, int bottom, int handle, bool transparent) {
    handle = ForInputInHand(handle);
    ReadyImage(handle);
    AddToFrame(sdl::StretchedCall{.handle = handle,
                                  .left = left,
                                  .top = top,
                                  .right = right,
                                  .bottom = bottom,
                                  .transparent = transparent});
}

namespace {

const SDL_Rect& CellOf(const Image& image) { return image.picture->cells[image.index]; }

// The picture a call draws, and its texture with its blending set; null
// when the call draws nothing.
const Image* ToDraw(int handle, bool transparent, const sdl::CallArea& area,
                    SDL_Texture*& texture) {
    const Image* image = Find(handle);
    if (image == nullptr || area.box.Empty()) return nullptr;
    texture = Prepare(*image, transparent);
    return texture != nullptr ? image : nullptr;
}

}  // namespace

namespace sdl {

void Pictures::FollowLanguage() {
    // Pictures that a language has a copy of, opened anew in the language
    // spoken now; a sheet's cells stay its cells.
    std::unordered_map<std::string, std::shared_ptr<Picture>> opened;
    for (auto& [handle, image] : images) {
        if (image.asked.empty()) continue;
        const std::string chosen = InLanguage(image.asked.c_str());
        if (chosen == image.picture->path) continue;
        std::shared_ptr<Picture>& p = opened[chosen];
        if (p == nullptr) p = Open(chosen.c_str(), image.picture->cells, true);
        if (p == nullptr) continue;
        image.picture = p;
        inputCopies.erase(handle);
        FindInputCopies(handle, chosen);
    }
}

}  // namespace sdl

namespace sdl {

CallArea ImageCall::Area() const {
    const Image* image = Find(handle);
    if (image == nullptr) return {};
    const SDL_Rect& cell = CellOf(*image);
    return {{x, y, cell.w, cell.h}, false};
}

bool ImageCall::PaintsOver(const Box& part) const {
    const Image* image = Find(handle);
    if (image == nullptr || image->picture->texture == nullptr) return false;
    const bool blends = transparent && !image->picture->cellOpaque[image->index];
    return !blends && Area().box.Contains(part);
}

// Where the CPU draws, a see-through picture is blended band by band: rows
// without a see-through pixel are copied.
void ImageCall::Draw() const {
    SDL_Texture* texture = nullptr;
    const Image* image = ToDraw(handle, transparent, Area(), texture);
    if (image == nullptr) return;
    const SDL_Rect& cell = CellOf(*image);
    SDL_Renderer* r = Started()->Drawing();
    const auto& seeThrough = image->picture->cellSeeThrough[image->index];
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &blend);
    if (blend == SDL_BLENDMODE_NONE || !Started()->presenter->Software() ||
        (seeThrough.size() == 1 && seeThrough[0].first == 0 && seeThrough[0].second == cell.h)) {
        SDL_Rect to{x, y, cell.w, cell.h};
        SDL_RenderCopy(r, texture, &cell, &to);
        return;
    }
    auto draw = [&](int top, int end, SDL_BlendMode mode) {
        if (end <= top) return;
        SDL_SetTextureBlendMode(texture, mode);
        SDL_Rect from{cell.x, cell.y + top, cell.w, end - top};
        SDL_Rect to{x, y + top, cell.w, end - top};
        SDL_RenderCopy(r, texture, &from, &to);
    };
    int row = 0;
    for (const auto& [first, end] : seeThrough) {
        draw(row, first, SDL_BLENDMODE_NONE);
        draw(first, end, SDL_BLENDMODE_BLEND);
        row = end;
    }
    draw(row, cell.h, SDL_BLENDMODE_NONE);
}

CallArea ScaledCall::Area() const {
    const Image* image = Find(handle);
    if (image == nullptr || !(scale > 0.0)) return {};
    const SDL_Rect& cell = CellOf(*image);
    SDL_Point pivot{};
    const SDL_Rect to = ScaledRect(cell, cx, cy, scale, pivot);
    return {TurnedBox(to, pivot, Degrees(angle)), to.w != cell.w || to.h != cell.h};
}

// A mirrored picture turns over in the same place, so a character that turns
// round stays where it was.
void ScaledCall::Draw() const {
    SDL_Texture* texture = nullptr;
    const Image* image = ToDraw(handle, transparent, Area(), texture);
    if (image == nullptr) return;
    const SDL_Rect& cell = CellOf(*image);
    SDL_Point pivot{};
    const SDL_Rect to = ScaledRect(cell, cx, cy, scale, pivot);
    SDL_RenderCopyEx(Started()->Drawing(), texture, &cell, &to, Degrees(angle), &pivot,
                     mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

CallArea StretchedCall::Area() const {
    const Image* image = Find(handle);
    if (image == nullptr || left == right || top == bottom) return {};
    const SDL_Rect& cell = CellOf(*image);
    int flip = 0;
    const SDL_Rect to = StretchedRect(left, top, right, bottom, flip);
    return {{to.x, to.y, to.w, to.h}, to.w != cell.w || to.h != cell.h};
}

void StretchedCall::Draw() const {
    SDL_Texture* texture = nullptr;
    const Image* image = ToDraw(handle, transparent, Area(), texture);
    if (image == nullptr) return;
    const SDL_Rect& cell = CellOf(*image);
    int flip = SDL_FLIP_NONE;
    const SDL_Rect to = StretchedRect(left, top, right, bottom, flip);
    // A picture at its own size, not turned over, is a plain copy: the
    // software renderer's turning path is many times slower.
    if (flip == SDL_FLIP_NONE && to.w == cell.w && to.h == cell.h)
        SDL_RenderCopy(Started()->Drawing(), texture, &cell, &to);
    else
        SDL_RenderCopyEx(Started()->Drawing(), texture, &cell, &to, 0.0, nullptr,
                         static_cast<SDL_RendererFlip>(flip));
}

}  // namespace sdl

namespace sdl {

Pictures::~Pictures() {
    for (auto& p : loaded) {
        p->texture.reset();
        p->pixels.reset();
        p->settled = true;
    }
}

}  // namespace sdl
}  // namespace kit
