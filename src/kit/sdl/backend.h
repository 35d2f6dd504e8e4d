// What the parts of the SDL backend share: the window, the renderer with the
// 1920x1080 drawing area, and the handle numbering. Only the backend's own
// files include this.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "kit/sdl/draw_record.h"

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

struct Video {
    Owned<SDL_Window> window;
    // In the browser without a graphics processor: the pixels the CPU draws
    // every frame into, and that the page puts on the canvas as they are (no
    // drawing area texture then).
    Owned<SDL_Surface> canvas;
    Owned<SDL_Renderer> renderer;
    Owned<SDL_Texture> target;  // the drawing area every frame goes into
    Uint32 windowId = 0;
};

// The renderer that draws into the drawing area; null until Start.
SDL_Renderer* Drawing();
// The same for code outside the backend's drawing calls (tests), which may
// draw into the drawing area itself: the frame as drawn so far is put in it
// first, and the backend no longer takes the area for a repeat of a frame.
Video& GetVideo();
// What the drawing area holds (draw_record.h); every drawing call asks it.
DrawRecord& Record();
bool Running();
// Whether the CPU draws every pixel (SDL's software renderer).
bool SoftwareRendering();

// Handles of images and sounds come from one count, so a handle of one kind
// is never a live handle of the other. Never 0 or negative.
int NewHandle();

// Copies the drawing area into the window, letterboxed, and shows it.
void ShowDrawingArea();
// The same, only when something was drawn since the window last showed it.
void ShowChanges();
// Every drawing into the drawing area says so (showing skips the copy of an
// unchanged area, and copies only the changed part where it can).
void NoteDrawing();

// Audio: opened by Start when there is a device; without one, sounds load as
// live handles and play nothing.
bool OpenAudio();
void CloseAudio();
void PauseAllSounds();
void ResumeAllSounds();
// A sound device added or removed (SDL's events): the mixer closes when its
// device goes, and opens on the next one that comes, playing again what
// loops. TendSound, called at every look at the events, tries again now
// and then once a device has gone.
void AudioDeviceEvent(const SDL_Event& e);
void TendSound();

// Releases every texture and chunk the loaders made (at End).
void FreeImages();
void FreeText();
void FreeSounds();

#ifdef __EMSCRIPTEN__
// The browser (browser.cpp): a frame hands control to the page until the
// browser's next frame, 60 a second; full screen is the page's.
void WaitForBrowserFrame();
void ToggleBrowserFullScreen();
// Whether the browser draws WebGL on a graphics processor (not on a
// software rasteriser, which SDL's software renderer outruns).
bool BrowserHasGraphicsProcessor();
// Microseconds until the browser's frame that the coming frame waits for.
double BrowserFrameSpareUs();
// Puts the part of the pixels (bytes red, green, blue, alpha) drawn since
// on the page's canvas, or all of them where the canvas was made anew; then
// lets the browser show them before the next frame is drawn.
void PutOnBrowserCanvas(SDL_Surface* pixels, const Box& drawn);
// Files the page does not download before the game starts (all but the
// title's): a fetch starts (once), and a wait holds the game until the file
// is in place or cannot be had. Before then the file holds only its first
// bytes, at its full size (enough for loading to tell what it is).
void FetchBrowserFile(const char* path);
void AwaitBrowserFile(const char* path);
bool BrowserFileArrived(const char* path);
// Music asked for before its file came down starts once it has (sound.cpp;
// called before each frame).
void PlayMusicThatCame();
// Starts downloading the font, once the first screen is up.
void FetchFontSoon();
#endif

}  // namespace kit::sdl
