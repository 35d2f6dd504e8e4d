// What the parts of the SDL backend share: the window, the renderer with the
// 1920x1080 drawing area, and the handle numbering. Only the backend's own
// files include this.
#pragma once

#include <SDL.h>

namespace kit::sdl {

struct Video {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;  // the drawing area every frame goes into
    Uint32 windowId = 0;
};

// Null members until Start has opened the window.
Video& GetVideo();
bool Running();

// Handles of images and sounds come from one count, so a handle of one kind
// is never a live handle of the other. Never 0 or negative.
int NewHandle();

// Copies the drawing area into the window, letterboxed, and shows it.
void ShowDrawingArea();
// Every drawing into the drawing area says so (ShowDrawingArea skips the
// copy of an unchanged one where it can).
void NoteDrawing();

// Audio: opened by Start when there is a device; without one, sounds load as
// live handles and play nothing.
bool OpenAudio();
void CloseAudio();
void PauseAllSounds();
void ResumeAllSounds();

// Releases every texture and chunk the loaders made (at End).
void FreeImages();
void FreeText();
void FreeSounds();

}  // namespace kit::sdl
