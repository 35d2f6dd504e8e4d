// What the parts of the SDL backend share: the drawing area's renderer, the
// handle numbering, showing, audio and the loaders' teardown. The backend's
// own files include this, and so do the tests that look inside it.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "kit/sdl/frame.h"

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

// The renderer that draws into the drawing area (presenter.h); null until
// Start.
SDL_Renderer* Drawing();
// The frame being drawn (frame.h); every drawing call goes in.
Frame& CurrentFrame();
// Between Start and End.
bool Running();
// Whether the CPU draws every pixel (SDL's software renderer).
bool SoftwareRendering();

// Says on stderr, once for each file, why a picture or a sound cannot be
// loaded ("cannot load the picture "RuvoImg/Title.png": ..."). On the game's
// thread only.
void ReportOnce(const char* kind, const std::string& path, const std::string& why);

// Handles of images and sounds come from one count, so a handle of one kind
// is never a live handle of the other. Never 0 or negative. While started.
int NewHandle();

// Audio: opened by Start when there is a device; without one, sounds load as
// live handles and play nothing. It closes with the backend.
bool OpenAudio();
bool AudioOpen();  // the mixer plays on a device now (also in hooks.h)
// The chase's captions as the player's settings choose them (Auto before
// the backend starts).
Captions ChosenCaptions();
void PauseAllSounds();
void ResumeAllSounds();
// The player's volumes, 0 to 100 per cent: the music (the title's and the
// chase's, the sounds that stream) and the effects (every other sound).
void SetVolumes(int musicPercent, int effectsPercent);
// While the settings panel is open: the effects hold, the music plays on at
// the volume the panel sets.
void PauseEffects();
void ResumeEffects();
// A sound device added or removed (SDL's events): the mixer closes when its
// device goes, and opens on the next one that comes, playing again what
// loops. RetrySoundDevice, called at every look at the events, tries again
// now and then once a device has gone.
void AudioDeviceEvent(const SDL_Event& e);
void RetrySoundDevice();

// Releases the text's fonts and rendered lines (text.cpp), as the backend ends.
void FreeText();

// The distance from one text line to the next at a font size (text.cpp).
int LineHeightFor(int size);

// Reads the font file at start, with the game's other files, where it is
// there to be read (text.cpp).
void ReadFontAtStart();

// The language spoken has changed: every picture that one language or the
// other has its own copy of is drawn from the copy of the language now.
void FollowLanguage();
void FreeText();

// Music asked for before its file came down starts once it has (the
// browser's, before each frame; platform.h).
void PlayMusicThatCame();

}  // namespace kit::sdl
