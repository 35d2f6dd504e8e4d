// Shared by the SDL backend's tests: a started kit on the offscreen video
// and dummy audio drivers, a scratch folder for the pictures and sounds the
// tests make, and small helpers to make them and to feed the window events.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/hooks.h"
#include "support/sdl_events.h"

namespace sdltest {

using kit::sdl::Rgba;

inline constexpr Rgba Black{0, 0, 0, 255};

// A scratch folder of its own for each test, removed afterwards.
class Scratch {
public:
    Scratch();
    ~Scratch();
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

// Writes a PNG of w x h pixels whose colour at (x, y) is paint(x, y).
std::string WritePng(const Scratch& scratch, const std::string& name, int w, int h,
                     const std::function<Rgba(int, int)>& paint);
// Writes a mono 16-bit WAV of a tone lasting ms milliseconds.
std::string WriteWav(const Scratch& scratch, const std::string& name, int ms);
// A 1.5 s MP3 tone kept with the tests.
std::string ToneMp3();

// Pushes an event into SDL's queue, as the window system would.
using sdl_events::PushWindowEvent;
void PushKey(SDL_Scancode scancode, bool down, Uint16 mod = KMOD_NONE);

// The bounding box of every pixel that is not black.
struct Ink {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    bool empty = true;
    friend bool operator==(const Ink&, const Ink&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Ink& i) {
        return o << "[" << i.left << "," << i.top << " to " << i.right << "," << i.bottom << ")";
    }
};
Ink FindInk(const kit::sdl::Screen& screen);

// Starts the kit with a name of its own (so test processes can run side by
// side) in the assets folder (for the font), with the window focused, and
// the picture taken to be shown at its own size (texts at the game's size:
// kit::sdl::ClaimPictureScale).
class KitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The presenter to start with, "gpu" or "cpu" (kit/sdl/hooks.h); null:
    // the one the game would choose.
    virtual const char* Presenter() const { return nullptr; }
    Scratch scratch;
};

// The same without starting: for tests that start the kit themselves.
class UnstartedKitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    Scratch scratch;
};

}  // namespace sdltest
