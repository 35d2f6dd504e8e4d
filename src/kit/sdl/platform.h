// What the desktop (desktop/platform.cpp) and the browser (browser/browser.cpp)
// each do their own way; CMake builds one of the two. Each also has its own
// single-instance claim (single_instance.h), process guard (process_guard.h)
// and way to find the game's files (kit::FindGameFiles).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "kit/kit.h"
#include "kit/sdl/geometry.h"
#include "kit/sdl/presenter.h"

namespace kit::sdl {

// Set-up before SDL starts (hints, the C library's memory).
void BeforeSdlStarts();

// The window's first client size and its SDL flags.
struct WindowPlan {
    int w = 0, h = 0;
    Uint32 flags = 0;
};
WindowPlan PlanWindow();

// The presenter for the window (presenter.h), chosen once; null if none can
// be made.
std::unique_ptr<Presenter> ChoosePresenter(SDL_Window* window);

// Whether the cleared screen is shown as soon as the window opens (the
// browser's page covers the canvas until the first frame instead).
bool ShowsAtStart();

void ToggleFullScreen(SDL_Window* window);

// How many pixels of the screen one pixel of the drawing area is shown at
// now: window pixels on the desktop, CSS pixels in the browser.
double PictureScale(SDL_Window* window);

// Where the platform paces frames itself (the browser's frame clock):
// FrameSpareUs is the time until the next frame is due, and WaitForFrame
// waits for it. Elsewhere the backend's own pacer (pacer.h) does.
bool PacesFrames();
double FrameSpareUs();
void WaitForFrame();

// Called at every pump, before the events are read, and at every wait with
// its length (the browser's page can step in there), and once the first
// screen is up.
void BeforePump();
void BeforeWait(int ms);
void FirstScreenUp();

// Waits at most `ms` milliseconds for the next event, as SDL_WaitEventTimeout
// does; true with the event in `e`. The browser's hands the time to the page.
bool WaitForEvent(SDL_Event& e, int ms);

// Whether the keys coming now are the page's touch controls' (a browser's
// page on a touch screen shows them while a touch was the player's last
// input, and they send the keyboard's keys): the key help then names them
// (kit/input.h). The browser's BeforePump notes a touch that brings them
// back. On the desktop, never.
bool KeysFromTouch();

// The menu's entries shown this frame (kit::ShowChoices); the browser's page
// acts on taps on them.
void ShowChoices(Choices menu, const ChoiceBox* entries, int count, int cursor);

// Files that come down while the game runs (the browser's: all but the
// title's). Before it has come, such a file holds only its first bytes, at
// its full size (enough for loading to tell what it is). FileHere never
// waits; AwaitFile holds the game until the file is in place or cannot be
// had. On the desktop every file is here.
bool FileHere(const char* path);
void AwaitFile(const char* path);

// Whether pictures decode straight into four bytes a pixel, red, green,
// blue and alpha in memory order (png_pixels.h): the browser's canvas takes
// those bytes as they are. The desktop keeps the image library's decoding.
bool DecodesInCanvasOrder();

// Whether the program may start threads; without them pictures and sounds
// decode on the game's thread, in its spare time (decoder.h).
bool HasThreads();
// The font the texts are drawn in.
const char* FontPath();
// Samples in the sound device's buffer.
int AudioBufferSamples();

// Where the player's settings are kept ("" where the platform keeps them
// elsewhere: the browser's page keeps its own), and whether F1 opens their
// panel over the picture.
std::string SettingsFilePath();
bool SettingsPanelOnScreen();

// Whether the player hears the game: a sound device plays it (and in the
// browser the page's sound has started and is not suspended).
bool PlayerHears();
// Captions as the page's control asks for them now (Auto where it does not
// say, and on the desktop, which has no page).
Captions PageCaptions();

}  // namespace kit::sdl
