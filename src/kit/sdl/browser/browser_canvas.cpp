// The browser without a graphics processor: the CPU draws each frame (SDL's
// software renderer) straight into pixels laid out as the page's canvas
// takes them, and showing puts the part drawn since on the canvas as it is:
// no copy into the window's pixels and no pass over every pixel. The page
// scales the canvas to the window. The frame is put as soon as its tick
// comes, and the game draws the next one straight after: no wait for the
// browser's task after it, which came only once the browser had copied the
// picture for the screen, late in the frame.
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
// of rounding).
//
// Where the browser can, the canvas is handed to a worker of its own
// (OffscreenCanvas), and each put sends it the rows of the part drawn since.
// The browser makes a copy of the whole 1920x1080 canvas for the screen in
// every frame that changes it, however small the change; on the worker that
// copy is off the game's thread, where it took half of a slow phone's frame.
// Elsewhere the game's thread puts on the canvas itself, from a view of the
// game's memory made anew when that memory grows (which moves it) or the
// pixels move. Either way firstbellCanvas.read(x, y, w, h) promises the
// canvas's pixels there (the browser tests read them).
EM_JS(void, PutPixels, (const void* pixels, int w, int h, int x, int y, int partW, int partH), {
    const canvas = Module.canvas;
    let put = Module.firstbellCanvas;
    if (!put || put.canvas !== canvas) {
        put = Module.firstbellCanvas = {canvas};
        if (canvas.width !== w || canvas.height !== h) {
            canvas.width = w;
            canvas.height = h;
        }
        x = 0;
        y = 0;
        partW = w;
        partH = h;
        // A page whose rules forbid such a worker keeps the canvas itself.
        try {
            if (typeof Worker !== 'function' || typeof OffscreenCanvas !== 'function' ||
                !canvas.transferControlToOffscreen)
                throw new Error('no worker of its own');
            const code = [
                'let context;',
                'onmessage = (e) => {',
                '    const m = e.data;',
                '    if (m.canvas) context = m.canvas.getContext("2d");',
                '    else if (m.read) postMessage(context.getImageData(...m.read).data);',
                '    else context.putImageData(new ImageData(m.bytes, m.w, m.h), m.x, m.y);',
                '};',
            ].join('\n');
            put.worker = new Worker(URL.createObjectURL(new Blob([code], {type: 'text/javascript'})));
            put.worker.onerror = e => {
                if (Module.onGameError) Module.onGameError(e);
            };
            const offscreen = canvas.transferControlToOffscreen();
            put.worker.postMessage({canvas: offscreen}, [offscreen]);
            const replies = [];
            put.worker.onmessage = e => replies.shift()(e.data);
            put.read = (x, y, w, h) => new Promise(resolve => {
                replies.push(resolve);
                put.worker.postMessage({read: [x, y, w, h]});
            });
        } catch (e) {
            if (put.worker) put.worker.terminate();
            put.worker = null;
            put.context = canvas.getContext('2d');
            put.read = (x, y, w, h) => Promise.resolve(put.context.getImageData(x, y, w, h).data);
        }
    }
    if (partW <= 0 || partH <= 0) return;
    if (put.worker) {
        const row = partW * 4;
        const bytes = new Uint8ClampedArray(row * partH);
        for (let r = 0; r < partH; r++) {
            const from = pixels + ((y + r) * w + x) * 4;
            bytes.set(HEAPU8.subarray(from, from + row), r * row);
        }
        put.worker.postMessage({bytes, x, y, w: partW, h: partH}, [bytes.buffer]);
        return;
    }
    if (put.buffer !== HEAPU8.buffer || put.pixels !== pixels || put.w !== w || put.h !== h) {
        put.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
        Object.assign(put, {buffer: HEAPU8.buffer, pixels, w, h});
    }
    put.context.putImageData(put.image, 0, 0, x, y, partW, partH);
});

// SDL sizes the canvas down as it closes the window, which a canvas handed
// to a worker refuses: a plain copy of the element takes its place.
EM_JS(void, ReleaseCanvas, (), {
    const put = Module.firstbellCanvas;
    Module.firstbellCanvas = null;
    if (!put || !put.worker) return;
    put.worker.terminate();
    const plain = put.canvas.cloneNode(false);
    put.canvas.replaceWith(plain);
    Module.canvas = plain;
});
// clang-format on

class CanvasPresenter final : public Presenter {
public:
    CanvasPresenter(Owned<SDL_Surface> pixels, Owned<SDL_Renderer> renderer)
        : pixels_(std::move(pixels)), renderer_(std::move(renderer)) {}
    // The renderer goes before the pixels it draws into.
    ~CanvasPresenter() override {
        renderer_.reset();
        ReleaseCanvas();
    }

    SDL_Renderer* Renderer() const override { return renderer_.get(); }
    bool Software() const override { return true; }

    void Show(const Box& drawn, bool whole) override {
        SDL_RenderFlush(renderer_.get());
        const Box part = whole ? WholeScreen : drawn;
        PutPixels(pixels_->pixels, pixels_->w, pixels_->h, part.x, part.y, part.w, part.h);
    }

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
