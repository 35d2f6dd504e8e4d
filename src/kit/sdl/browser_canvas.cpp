// The browser without a graphics processor: the CPU draws each frame (SDL's
// software renderer) straight into pixels laid out as the page's canvas
// takes them, and showing puts the part drawn since on the canvas as it is:
// no copy into the window's pixels and no pass over every pixel. The page
// scales the canvas to the window.
#include <emscripten.h>

#include <SDL.h>

#include <memory>

#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/presenter.h"

namespace kit::sdl {
namespace {

// The page's JavaScript below is kept as written: clang-format takes it for C++.
// clang-format off
// The pixels are bytes red, green, blue, alpha, as the canvas takes them;
// the screen starts cleared opaque and blending keeps it so (to a step or two
// of rounding). The picture put is a view of the game's memory, made anew
// when that memory grows (which moves it) or the pixels move.
EM_JS(void, PutPixels, (const void* pixels, int w, int h, int x, int y, int partW, int partH), {
    const canvas = Module.canvas;
    let put = Module.firstbellCanvas;
    let whole = false;
    if (!put || put.canvas !== canvas) {
        put = Module.firstbellCanvas = {canvas, context: canvas.getContext('2d')};
        whole = true;
    }
    if (put.buffer !== HEAPU8.buffer || put.pixels !== pixels || put.w !== w || put.h !== h) {
        put.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
        Object.assign(put, {buffer: HEAPU8.buffer, pixels, w, h});
    }
    if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
        whole = true;
    }
    if (whole) put.context.putImageData(put.image, 0, 0);
    else if (partW > 0 && partH > 0) put.context.putImageData(put.image, 0, 0, x, y, partW, partH);
});
// clang-format on

class CanvasPresenter final : public Presenter {
public:
    CanvasPresenter(Owned<SDL_Surface> pixels, Owned<SDL_Renderer> renderer)
        : pixels_(std::move(pixels)), renderer_(std::move(renderer)) {}
    // The renderer goes before the pixels it draws into.
    ~CanvasPresenter() override { renderer_.reset(); }

    SDL_Renderer* Renderer() const override { return renderer_.get(); }
    bool Software() const override { return true; }

    void Show(const Box& drawn, bool whole) override {
        SDL_RenderFlush(renderer_.get());
        const Box part = whole ? WholeScreen : drawn;
        PutPixels(pixels_->pixels, pixels_->w, pixels_->h, part.x, part.y, part.w, part.h);
        // The browser shows the picture now, before the game goes on to draw
        // the next one.
        emscripten_sleep(0);
    }

    // The canvas shows the pixels as they are.
    Screen ReadWindow() override { return ReadSurface(pixels_.get()); }

private:
    Owned<SDL_Surface> pixels_;
    Owned<SDL_Renderer> renderer_;
};

}  // namespace

std::unique_ptr<Presenter> MakeCanvasPresenter() {
    Owned<SDL_Surface> pixels(
        SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, SDL_PIXELFORMAT_ABGR8888));
    if (pixels == nullptr) return nullptr;
    Owned<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(pixels.get()));
    if (renderer == nullptr) return nullptr;
    return std::make_unique<CanvasPresenter>(std::move(pixels), std::move(renderer));
}

}  // namespace kit::sdl
