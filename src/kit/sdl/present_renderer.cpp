// The window's own renderer, on a graphics processor (WebGL in the
// browser): the drawing area is a texture, and showing copies it into the
// window, letterboxed, and presents.
#include <SDL.h>

#include <memory>

#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/presenter.h"

namespace kit::sdl {
namespace {

class RendererPresenter final : public Presenter {
public:
    RendererPresenter(Owned<SDL_Renderer> renderer, Owned<SDL_Texture> area)
        : renderer_(std::move(renderer)), area_(std::move(area)) {
        SDL_SetTextureBlendMode(area_.get(), SDL_BLENDMODE_NONE);
        SDL_SetRenderTarget(renderer_.get(), area_.get());
    }
    // The texture goes before its renderer.
    ~RendererPresenter() override { area_.reset(); }

    SDL_Renderer* Renderer() const override { return renderer_.get(); }
    bool Software() const override { return false; }

    // The OpenGL renderers leave their context current: its renderer's name
    // tells.
    bool RasterisesInSoftware() const override {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned GlRenderer = 0x1F01;
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_.get(), &info) != 0 ||
            SDL_strncmp(info.name, "opengl", 6) != 0 || SDL_GL_GetCurrentContext() == nullptr)
            return false;
        auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = get != nullptr ? get(GlRenderer) : nullptr;
        if (name == nullptr) return false;
        const char* text = reinterpret_cast<const char*>(name);
        for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast"})
            if (SDL_strstr(text, rasteriser) != nullptr) return true;
        return false;
    }

    // Every showing copies the whole area: the renderer keeps no window
    // pixels from one present to the next.
    void Show(const Box&, bool) override {
        ComposeWindow(renderer_.get(), area_.get());
        SDL_RenderPresent(renderer_.get());
        SDL_SetRenderTarget(renderer_.get(), area_.get());
    }

    bool SetVsync(bool on) override {
        return SDL_RenderSetVSync(renderer_.get(), on ? 1 : 0) == 0 && on;
    }

private:
    Owned<SDL_Renderer> renderer_;
    Owned<SDL_Texture> area_;
};

}  // namespace

void ComposeWindow(SDL_Renderer* r, SDL_Texture* area) {
    SDL_SetRenderTarget(r, nullptr);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(r, &outW, &outH);
    const Box box = Letterbox(outW, outH);
    // Bars only where the picture leaves room for them.
    if (box.w != outW || box.h != outH) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
    }
    const bool exact = box.w == ScreenWidth && box.h == ScreenHeight;
    SDL_SetTextureScaleMode(area, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const SDL_Rect to{box.x, box.y, box.w, box.h};
    SDL_RenderCopy(r, area, nullptr, &to);
}

std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Window* window) {
    Owned<SDL_Renderer> renderer(
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
    SDL_RendererInfo info{};
    if (renderer == nullptr || SDL_GetRendererInfo(renderer.get(), &info) != 0 ||
        (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0)
        return nullptr;
    Owned<SDL_Texture> area(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, ScreenWidth, ScreenHeight));
    if (area == nullptr) return nullptr;
    return std::make_unique<RendererPresenter>(std::move(renderer), std::move(area));
}

}  // namespace kit::sdl
