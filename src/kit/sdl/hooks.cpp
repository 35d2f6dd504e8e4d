// The hooks of hooks.h: they read the backend's pixels and state, and give it
// the options it runs with (core.h). Built into the tests, the benchmark and
// the tools, not into the game.
#include "kit/sdl/hooks.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "kit/kit.h"
#include "kit/sdl/core.h"
#include "kit/sdl/decoder.h"
#include "kit/sdl/presenter.h"
#include "kit/sdl/sound_table.h"

namespace kit::sdl {
namespace {

// Changes an option for the next start and in the running backend.
template <class Change>
void ChangeOption(Change change) {
    change(StartOptions());
    if (Backend* c = Started()) change(c->options);
}

// A surface's pixels as bytes red, green, blue, alpha.
Screen ReadSurface(SDL_Surface* surface) {
    Screen shot;
    if (surface == nullptr) return shot;
    shot.width = surface->w;
    shot.height = surface->h;
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                      surface->pitch, SDL_PIXELFORMAT_RGBA32, shot.pixels.data(), surface->w * 4);
    return shot;
}

}  // namespace

Screen ReadScreen() {
    Screen shot;
    Backend* c = Started();
    if (c == nullptr) return shot;
    c->frame.DrawHeldBack();
    shot.width = ScreenWidth;
    shot.height = ScreenHeight;
    shot.pixels.resize(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
    SDL_RenderReadPixels(c->presenter->Renderer(), nullptr, SDL_PIXELFORMAT_RGBA32,
                         shot.pixels.data(), ScreenWidth * 4);
    return shot;
}

Screen ReadWindow() {
    Backend* c = Started();
    if (c == nullptr) return {};
    // The CPU shows through the window's surface. Before the first showing
    // at its size, the window's pixels are the new surface's: nothing.
    if (c->presenter->Software()) return ReadSurface(SDL_GetWindowSurface(c->window.get()));
    // The graphics processor's window holds nothing that can be read after a
    // present: what a present would show now.
    SDL_Renderer* r = c->presenter->Renderer();
    SDL_Texture* area = SDL_GetRenderTarget(r);
    ComposeWindow(r, area);
    Screen shot;
    SDL_GetRendererOutputSize(r, &shot.width, &shot.height);
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, shot.pixels.data(), shot.width * 4);
    SDL_SetRenderTarget(r, area);
    return shot;
}

Video GetVideo() {
    Backend* c = Started();
    if (c == nullptr) return {};
    c->frame.HandOver();
    return {c->window.get(), c->presenter->Renderer()};
}

int LineHeight(int size) { return Started() != nullptr ? Started()->fonts.LineHeight(size) : size; }

bool AudioOpen() { return Started() != nullptr && Started()->sound.open; }

namespace {
// How many of the sound's voices are playing and meet `also`.
template <class Also>
int CountVoices(int handle, Also also) {
    // An unknown handle, a closed audio device and a file not yet decoded all count as 0.
    Sound* sound = FindSound(handle);
    if (sound == nullptr || !Sounds().open) return 0;
    SoundFile* file = FileIfDecoded(*sound);
    if (file == nullptr) return 0;
    // A streamed sound plays as the music, not on numbered channels, so it counts as one voice at
    // most and `also` gets -1.
    if (file->streamed) return StreamPlays(handle) && also(-1) ? 1 : 0;
    int n = 0;
    for (int v = 0; v < Voices; ++v) {
        // A sound's voices sit on consecutive channels: with firstChannel 6, voice 2 is channel 8.
        const int channel = sound->firstChannel + v;
        n += Mix_Playing(channel) != 0 && also(channel);
    }
    return n;
}
}  // namespace

int VoicesPlaying(int handle) {
    return CountVoices(handle, [](int) { return true; });
}

// Channel -1 is the music stream.
int VoicesPaused(int handle) {
    // SDL_mixer reports a paused channel as still playing, so paused voices pass the playing check
    // and this picks them out; they are counted in VoicesPlaying too.
    return CountVoices(handle, [](int channel) {
        return (channel < 0 ? Mix_PausedMusic() : Mix_Paused(channel)) != 0;
    });
}

bool CpuDraws() { return Started() != nullptr && Started()->presenter->Software(); }
bool GpuRasterisesInSoftware() {
    return Started() != nullptr && Started()->presenter->RasterisesInSoftware();
}

void SetInstanceName(const char* name) {
    StartOptions().instanceName = name != nullptr ? name : "";
}

unsigned WindowId() { return Started() != nullptr ? Started()->windowId : 0; }

void PushKeyEvent(int scancode, bool down, unsigned modifiers) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    // The key symbol follows from the scancode under the current keyboard layout, so both fields
    // agree as in a real key event.
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    e.key.keysym.mod = static_cast<Uint16>(modifiers);
    // SDL copies the event into its queue, so the local may go out of scope.
    SDL_PushEvent(&e);
}

bool FullScreen() {
    Backend* c = Started();
    return c != nullptr && (SDL_GetWindowFlags(c->window.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                               SDL_WINDOW_FULLSCREEN_DESKTOP;
}

int TimesShown() { return Started() != nullptr ? Started()->timesShown : 0; }
int GamepadsOpen() { return Started() != nullptr ? Started()->pads.Count() : 0; }

const settings::Settings& PlayerSettings() { return Started()->settings.Current(); }
void UsePlayerSettings(const settings::Settings& settings) { Started()->settings.Use(settings); }

void SetFrameReuse(bool on) {
    ChangeOption([on](Options& o) { o.frameReuse = on; });
    if (Started() != nullptr) Started()->frame.SetReuse(on);
}

void SetPacing(bool on) {
    ChangeOption([on](Options& o) { o.pacing = on; });
    if (Started() != nullptr) Started()->FollowDisplayRate();
}

void ClaimDisplayRate(int hz) {
    ChangeOption([hz](Options& o) { o.claimedDisplayRate = hz; });
    if (Started() != nullptr) Started()->FollowDisplayRate();
}

void ClaimPictureScale(double scale) {
    ChangeOption([scale](Options& o) { o.claimedPictureScale = scale; });
}

void DecodeOnGameThread(bool on) {
    StopDecoding();  // nothing queued is left for the other way
    ChangeOption([on](Options& o) { o.decodeOnGameThread = on; });
}

void OnPump(std::function<void()> hook) {
    ChangeOption([&hook](Options& o) { o.beforePump = hook; });
}
void OnWait(std::function<void(int)> hook) {
    ChangeOption([&hook](Options& o) { o.beforeWait = hook; });
}
void OnShown(std::function<void()> hook) {
    ChangeOption([&hook](Options& o) { o.afterShowing = hook; });
}

}  // namespace kit::sdl
