// How the drawing area gets into the window. Every frame is drawn into a
// 1920x1080 drawing area that keeps its pixels between showings; showing puts
// it in the window, scaled with its aspect kept and black bars where the
// window's shape differs (Letterbox, geometry.h). So a wait can show the
// frame as far as it has been drawn, and the window can have any size.
//
// One presenter is chosen at start-up, once (platform.h), of three kinds:
// - the window's renderer (a graphics processor, or WebGL in the browser)
//   drawing into a texture it copies into the window (present_renderer.cpp);
// - the CPU drawing into pixels of the backend's own, scaled into the
//   window's surface, on the desktop without a graphics processor
//   (desktop/present_window_surface.cpp);
// - the CPU drawing into pixels that go onto the browser's canvas as they
//   are (browser/browser_canvas.cpp).
#pragma once

#include <SDL.h>

#include <memory>

#include "kit/sdl/geometry.h"

namespace kit::sdl {

class Presenter {
public:
    virtual ~Presenter() = default;

    // The renderer that draws into the drawing area.
    virtual SDL_Renderer* Renderer() const = 0;
    // Whether the CPU draws (SDL's software renderer).
    virtual bool Software() const = 0;
    // Whether the graphics library draws on the CPU after all (OpenGL on
    // Mesa's llvmpipe, softpipe or swrast): slower and heavier than the CPU
    // drawing into the window's pixels.
    virtual bool RasterisesInSoftware() const { return false; }
    // Puts the drawing area in the window. `drawn` is the part of it drawn
    // since the last showing; `whole`: the window wants all of its pixels
    // anew (it was resized, exposed, restored, or went full screen).
    virtual void Show(const Box& drawn, bool whole) = 0;
    // Whether showing waits for the display's refresh (vsync), asked on or
    // off; false where it cannot.
    virtual bool SetVsync(bool on) {
        (void)on;
        return false;
    }
};

// The window's renderer with a drawing area texture; null where the window
// has no accelerated renderer that can draw into a texture.
std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Window* window);
// The desktop: the CPU drawing into the backend's pixels, shown through the
// window's surface alone.
std::unique_ptr<Presenter> MakeWindowSurfacePresenter(SDL_Window* window);
// The browser: the CPU drawing into pixels that go onto the page's canvas.
std::unique_ptr<Presenter> MakeCanvasPresenter();

// What the window's renderer presents: the drawing area `area`, letterboxed,
// in the window's back buffer, which is the renderer's target afterwards.
void ComposeWindow(SDL_Renderer* renderer, SDL_Texture* area);

}  // namespace kit::sdl
