// How the SDL backend owns SDL's objects: each freed with its own call, by
// one owner. The backend's own files include this, and so do the tests that
// look inside it.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>

namespace kit::sdl {

// Frees an SDL object with its own call.
struct SdlFree {
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
    void operator()(Mix_Chunk* p) const { Mix_FreeChunk(p); }
    void operator()(Mix_Music* p) const { Mix_FreeMusic(p); }
};
// An SDL object with one owner. Textures go before their renderer, and the
// renderer before its window.
template <class T>
using Owned = std::unique_ptr<T, SdlFree>;

}  // namespace kit::sdl
