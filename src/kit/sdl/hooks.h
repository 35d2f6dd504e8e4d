// Hooks into the SDL backend for the programs that drive or inspect the real
// game from outside: the tests, the benchmark, the stress driver and the
// screenshot tool, which link the library kit_sdl_hooks; the game does not.
// The readings are for use after kit::Start; SetInstanceName, SetPacing,
// SetFrameReuse and the On... hooks may come before.
//
// Reading the picture back:
//
//     kit::ClearScreen();
//     kit::DrawImage(10, 20, handle, true);
//     kit::sdl::Screen shot = kit::sdl::ReadScreen();
//     EXPECT_EQ(shot.At(10, 20), (kit::sdl::Rgba{255, 0, 0, 255}));
//
// ReadScreen reads the 1920x1080 drawing area as drawn so far (before or
// after Present: presenting does not change it), not the window.
//
// The game's presenter (presenter.h) is the graphics processor's where there
// is one and the CPU's where there is not; FIRSTBELL_PRESENTER=gpu or cpu in
// the environment asks for one (the tests run each).
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "kit/settings.h"

struct SDL_Window;
struct SDL_Renderer;

namespace kit::sdl {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Rgba& p) {
        return o << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a)
                 << ")";
    }
};

struct Screen {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;  // row by row from the top left
    Rgba At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The drawing area's pixels; empty (0x0) before Start.
Screen ReadScreen();
// The window's pixels as last shown (the picture scaled into its letterbox,
// with the bars); empty before Start.
Screen ReadWindow();
// Whether the CPU draws (the presenter without a graphics processor).
bool CpuDraws();
// Whether the graphics processor's presenter draws on OpenGL that is a
// software rasteriser after all (presenter.h).
bool GpuRasterisesInSoftware();

// For tests that draw into the drawing area themselves, with SDL: the window
// and the renderer that draws into the area. The frame as drawn so far is put
// in the area first, and the backend no longer takes the area for a repeat
// of a frame. Null before Start.
struct Video {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};
Video GetVideo();

// The name a running copy claims so that a second one ends at once
// ("firstbell" unless set). Tests set their own, so that several test
// processes can run side by side and next to a running game.
void SetInstanceName(const char* name);

// The SDL window id of the game window (0 before Start), for tests that push
// window events.
unsigned WindowId();

// The distance from one text line to the next at a font size.
int LineHeight(int size);

// Whether an audio device is open; without one, sounds play nothing.
bool AudioOpen();
// How many of a sound's three voices are playing, and how many of those are
// paused (while the window is inactive).
int VoicesPlaying(int handle);
int VoicesPaused(int handle);

// True while the window is in borderless full screen.
bool FullScreen();
// How often the drawing area has been shown in the window since Start.
int TimesShown();
// How many game pads are open.
int GamepadsOpen();
// The player's settings in force (kit/settings.h), and these in their place,
// as if read from the file at Start.
const settings::Settings& PlayerSettings();
void UsePlayerSettings(const settings::Settings& settings);

// Pictures and sounds decode on the game's thread, in the spare time of its
// waits and frames, as in the browser build (which has no threads), instead
// of on a thread of their own. Whatever is queued is dropped: call it before
// loading anything.
void DecodeOnGameThread(bool on);

// --- driving the whole game (benchmark, stress and fault runs) ------------

// With pacing off, Present neither waits for the display's refresh nor keeps
// to 60 frames a second: frames run as fast as they can be drawn. On unless
// turned off; may be called before Start.
void SetPacing(bool on);
// The refresh rate the game takes the display to run at, in place of what
// the display reports (0: ask the display). A display that says 60 Hz is
// trusted to hold presents to 60 a second only while it does.
void ClaimDisplayRate(int hz);
// The scale the picture is taken to be shown at, screen pixels to a pixel
// of the drawing area, in place of the window's own (0: the window's), for
// the texts' sizes (text_size.h). May be called before Start.
void ClaimPictureScale(double scale);
// Off: every frame is drawn and shown in full even when it repeats the last
// one call for call (for measuring what drawing a frame costs). On unless
// turned off.
void SetFrameReuse(bool on);
// Called at the start of every kit::Pump, before the window's events are
// read, so a driver can push key events or a quit (SDL_PushEvent) that the
// coming frame sees. An empty function removes the hook.
void OnPump(std::function<void()> hook);
// Pushes a key going down or up (an SDL scancode, with SDL key modifiers)
// into the window's event queue, as a player's key arrives; called from the
// OnPump hook, the coming frame sees it.
void PushKeyEvent(int scancode, bool down, unsigned modifiers = 0);
// Called at the start of every kit::Wait with its length, before it waits.
void OnWait(std::function<void(int ms)> hook);
// Called each time the drawing area has been shown in the window.
void OnShown(std::function<void()> hook);

}  // namespace kit::sdl
