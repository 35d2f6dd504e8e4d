// The browser without a graphics processor: the CPU draws each frame (SDL's
// software renderer) straight into pixels laid out as the page's canvas
// takes them, and showing puts the part drawn since on the canvas as it is:
// no copy into the window's pixels and no pass over every pixel. The page
// scales the canvas to the window. The frame is put as soon as its tick
// comes, and the game draws the next one straight after: no wait for the
// browser's task after it, which came only once the browser had copied the
// picture for the screen, late in the frame.
#include <SDL.h>

#include <memory>

#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/presenter.h"

// library.js: the pixels onto the page's canvas (on a worker of its own
// where the browser can), and the canvas given back as the window closes.
extern "C" {
void firstbell_put_pixels(const void* pixels, int w, int h, int x, int y, int partW, int partH);
void firstbell_release_canvas();
}

namespace kit::sdl {
namespace {

class CanvasPresenter final : public Presenter {
public:
    CanvasPresenter(Owned<SDL_Surface> pixels, Owned<SDL_Renderer> renderer)
        : pixels_(std::move(pixels)), renderer_(std::move(renderer)) {}
    // The renderer goes before the pixels it draws into.
    ~CanvasPresenter() override {
        renderer_.reset();
        firstbell_release_canvas();
    }

    SDL_Renderer* Renderer() const override { return renderer_.get(); }
    bool Software() const override { return true; }

    void Show(const Box& drawn, bool whole) override {
        SDL_RenderFlush(renderer_.get());
        const Box part = whole ? WholeScreen : drawn;
        firstbell_put_pixels(pixels_->pixels, pixels_->w, pixels_->h, part.x, part.y, part.w,
                             part.h);
    }

private:
    Owned<SDL_Surface> pixels_;
    Owned<SDL_Renderer> renderer_;
};

}  // namespace

// The pixels are not zeroed first, as SDL's own surfaces are (8 MB written
// once more as the game starts): the clear that starts the backend fills
// every one of them before the first showing.
std::unique_ptr<Presenter> MakeCanvasPresenter() {
    constexpr int Pitch = ScreenWidth * 4;
    void* bytes = SDL_malloc(static_cast<size_t>(Pitch) * ScreenHeight);
    if (bytes == nullptr) return nullptr;
    Owned<SDL_Surface> pixels(SDL_CreateRGBSurfaceWithFormatFrom(
        bytes, ScreenWidth, ScreenHeight, 32, Pitch, SDL_PIXELFORMAT_ABGR8888));
    if (pixels == nullptr) {
        SDL_free(bytes);
        return nullptr;
    }
    pixels->flags &= ~static_cast<Uint32>(SDL_PREALLOC);  // freed with the surface
    Owned<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(pixels.get()));
    if (renderer == nullptr) return nullptr;
    return std::make_unique<CanvasPresenter>(std::move(pixels), std::move(renderer));
}

}  // namespace kit::sdl
