// The desktop without a graphics processor: the CPU draws (SDL's software
// renderer) into pixels of the backend's own, and showing scales them into
// the window's surface, which goes to the display as it is. No renderer is
// made on the window: SDL lets a window have its surface or a renderer, not
// both.
//
// The window's surface is made anew at every size change and holds nothing
// then; a showing of the whole (after a size change, an expose, a restore)
// fills all of it. A showing of the part drawn since the last one sends the
// display only the window pixels that part reaches: the pause menu's glints
// over a still game.
#include <SDL.h>

#include <algorithm>
#include <memory>

#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/platform.h"
#include "kit/sdl/presenter.h"

namespace kit::sdl {
namespace {

class WindowSurfacePresenter final : public Presenter {
public:
    WindowSurfacePresenter(SDL_Window* window, Owned<SDL_Surface> area,
                           Owned<SDL_Renderer> renderer)
        : window_(window), area_(std::move(area)), renderer_(std::move(renderer)) {}
    // The renderer goes before the pixels it draws into.
    ~WindowSurfacePresenter() override { renderer_.reset(); }

    SDL_Renderer* Renderer() const override { return renderer_.get(); }
    bool Software() const override { return true; }

    void Show(const Box& drawn, bool whole) override {
        SDL_RenderFlush(renderer_.get());
        SDL_Surface* out = SDL_GetWindowSurface(window_);
        if (out == nullptr) return;
        const Box box = Letterbox(out->w, out->h);
        if (whole || out != shown_ || out->pixels != shownPixels_ || out->w != shownW_ ||
            out->h != shownH_) {
            SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
            Scale(out, box, WholeScreen);
            SDL_UpdateWindowSurface(window_);
            shown_ = out;
            shownPixels_ = out->pixels;
            shownW_ = out->w;
            shownH_ = out->h;
            return;
        }
        const Box changed = Scale(out, box, drawn);
        if (changed.Empty()) return;
        const SDL_Rect rect{changed.x, changed.y, changed.w, changed.h};
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }

private:
    // Brings the window's letterbox up to date where `part` of the drawing
    // area changed; gives the window rectangle whose pixels changed.
    Box Scale(SDL_Surface* out, const Box& box, const Box& part) {
        if (box.Empty() || part.Empty()) return {};
        if (box.w == ScreenWidth && box.h == ScreenHeight) {
            // At its own size the part alone is copied.
            SDL_Rect from{part.x, part.y, part.w, part.h};
            SDL_Rect to{box.x + part.x, box.y + part.y, part.w, part.h};
            SDL_BlitSurface(area_.get(), &from, out, &to);
            return {to.x, to.y, part.w, part.h};
        }
        // Scaled, every window pixel mixes its neighbours in the area with
        // weights that depend on the whole picture's size and the window's:
        // a part scaled alone would come out differently at its edges. So the
        // whole is scaled (with SDL's own linear scaling, as its renderer
        // scales), and the window pixels the part reaches, with a margin for
        // the mixing, are what changed.
        const SDL_Rect to{box.x, box.y, box.w, box.h};
        if (out->format->format == area_->format->format) {
            SDL_SoftStretchLinear(area_.get(), nullptr, out, &to);
        } else {
            // A window in another pixel format: scaled in the area's format,
            // then converted.
            if (letterbox_ == nullptr || letterbox_->w != box.w || letterbox_->h != box.h)
                letterbox_.reset(
                    SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, area_->format->format));
            if (letterbox_ == nullptr) return {};
            SDL_SoftStretchLinear(area_.get(), nullptr, letterbox_.get(), nullptr);
            SDL_Rect at = to;
            SDL_BlitSurface(letterbox_.get(), nullptr, out, &at);
        }
        constexpr int Margin = 2;
        const auto along = [](int v, int size, int screen) {
            return static_cast<int>(static_cast<long long>(v) * size / screen);
        };
        const int left = along(part.x, box.w, ScreenWidth) - Margin;
        const int top = along(part.y, box.h, ScreenHeight) - Margin;
        const int right = along(part.Right(), box.w, ScreenWidth) + 1 + Margin;
        const int bottom = along(part.Bottom(), box.h, ScreenHeight) + 1 + Margin;
        return Intersection(Box{box.x + left, box.y + top, right - left, bottom - top}, box);
    }

    SDL_Window* window_;
    Owned<SDL_Surface> area_;
    Owned<SDL_Renderer> renderer_;
    Owned<SDL_Surface> letterbox_;
    // The window's surface as last shown whole: one made anew holds nothing.
    const SDL_Surface* shown_ = nullptr;
    const void* shownPixels_ = nullptr;
    int shownW_ = 0, shownH_ = 0;
};

// Whether SDL's video driver has window pixels of its own. Wayland's has
// none: there SDL can only back the window's surface with a texture of a
// renderer of its own.
bool DriverHasWindowPixels() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || SDL_strcmp(driver, "wayland") != 0;
}

}  // namespace

std::unique_ptr<Presenter> MakeWindowSurfacePresenter(SDL_Window* window) {
    // The window's pixels go to the display as they are, not through an
    // OpenGL texture that SDL would otherwise put behind the window's
    // surface. Where the driver has no pixels of its own, SDL backs the
    // surface as it chooses: SDL settles that once, at the first surface
    // asked for, so it cannot be asked again without the hint.
    if (DriverHasWindowPixels()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* out = SDL_GetWindowSurface(window);
    if (out == nullptr) return nullptr;
    // The area's pixels in the window's format (alpha is never shown): the
    // scaling into the window needs no conversion.
    const Uint32 windowFormat = out->format->format;
    const Uint32 format = SDL_BYTESPERPIXEL(windowFormat) == 4 &&
                                  !SDL_ISPIXELFORMAT_FOURCC(windowFormat) &&
                                  !SDL_ISPIXELFORMAT_INDEXED(windowFormat)
                              ? windowFormat
                              : Uint32{SDL_PIXELFORMAT_ARGB8888};
    Owned<SDL_Surface> area(
        SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, format));
    if (area == nullptr) return nullptr;
    SDL_SetSurfaceBlendMode(area.get(), SDL_BLENDMODE_NONE);
    Owned<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(area.get()));
    if (renderer == nullptr) return nullptr;
    return std::make_unique<WindowSurfacePresenter>(window, std::move(area), std::move(renderer));
}

}  // namespace kit::sdl
