/*
 * Makes pictures and sounds in a temporary folder, finds the lit part of a screen, and brings the
 * kit up and down around a test. Both fixtures set up through EnterAssets and finish through
 * Leave; KitTest also starts the kit in between. The two share startDir, which EnterAssets fills
 * and Leave reads, so the working directory changes for the length of a test and then goes back.
 */
#include "sdl/sdl_fixture.h"

#include <SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "kit/input.h"

namespace sdltest {

Scratch::Scratch() {
    // The process id keeps test processes running side by side apart, and the object's address
    // keeps apart the folders alive together in one process.
    dir_ = std::filesystem::temp_directory_path() /
           ("firstbell-sdl-" + std::to_string(getpid()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
}

Scratch::~Scratch() {
    // With an error code a failed removal is passed over; an exception leaving a destructor would
    // end the whole test run.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string WritePng(const Scratch& scratch, const std::string& name, int w, int h,
                     const std::function<Rgba(int, int)>& paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) ADD_FAILURE() << SDL_GetError();
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, since SDL may pad a row beyond w * 4 bytes.
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            Rgba p = paint(x, y);
            // RGBA32 means this byte order in memory on any machine, so no shifting is needed.
            Uint8 bytes[4] = {p.r, p.g, p.b, p.a};
            std::copy(bytes, bytes + 4, row + x * 4);
        }
    }
    std::string path = scratch.Path(name);
    if (IMG_SavePNG(s, path.c_str()) != 0) ADD_FAILURE() << IMG_GetError();
    SDL_FreeSurface(s);
    return path;
}

std::string WriteWav(const Scratch& scratch, const std::string& name, int ms) {
    const int rate = 22050;
    // Rounds down: 100 ms gives 2205 samples, so 4410 bytes of data.
    const int samples = rate * ms / 1000;
    std::vector<std::int16_t> data(samples);
    for (int i = 0; i < samples; ++i)
        data[i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate));
    auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
    std::string path = scratch.Path(name);
    std::ofstream o(path, std::ios::binary);
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples * 2);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. For 100 ms it is 4446.
    u32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, 1);  // mono
    u32(o, rate);
    u32(o, rate * 2);  // bytes per second
    u16(o, 2);         // bytes per frame
    u16(o, 16);        // bits
    o.write("data", 4);
    u32(o, bytes);
    o.write(reinterpret_cast<const char*>(data.data()), bytes);
    return path;
}

std::string ToneMp3() { return (std::filesystem::path(SDL_TEST_DATA_DIR) / "tone.mp3").string(); }

void PushKey(SDL_Scancode scancode, bool down, Uint16 mod) {
    kit::sdl::PushKeyEvent(scancode, down, mod);
}

Ink FindInk(const kit::sdl::Screen& screen) {
    // Starts inside out, so the first lit pixel sets all four sides. An all-black screen keeps
    // left and top at the screen's size, so test empty before using the sides.
    Ink ink{screen.width, screen.height, 0, 0, true};
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            Rgba p = screen.At(x, y);
            if (p.r == 0 && p.g == 0 && p.b == 0) continue;
            ink.empty = false;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            // One past the pixel: a single one at (100, 50) gives 100,50 to 101,51.
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    return ink;
}

namespace {
std::filesystem::path startDir;

void EnterAssets() {
    // The drivers ctest sets; also when the tests are run by hand.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The 0 keeps a driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    startDir = std::filesystem::current_path();
    std::filesystem::current_path(FIRSTBELL_ASSETS_DIR);
    std::string name = "firstbell-sdl-test-" + std::to_string(getpid());
    kit::sdl::SetInstanceName(name.c_str());
    // Texts at the game's own size, as in a 1920x1080 window, whatever size
    // the offscreen window has; the tests of larger text claim their own.
    kit::sdl::ClaimPictureScale(1);
}

// Also runs when an assertion in SetUp has failed, as googletest still calls TearDown then.
void Leave() {
    kit::End();
    kit::input::Used(kit::input::Kind::Keyboard);  // as every test begins
    if (!startDir.empty()) std::filesystem::current_path(startDir);
}
}  // namespace

void KitTest::SetUp() {
    EnterAssets();
    const char* presenter = Presenter();
    if (presenter != nullptr) setenv("FIRSTBELL_PRESENTER", presenter, 1);
    const kit::StartResult started = kit::Start();
    // Cleared before the assertion, which returns on failure and would otherwise leave the
    // variable set for later tests.
    unsetenv("FIRSTBELL_PRESENTER");
    ASSERT_EQ(started, kit::StartResult::Ok);
    if (presenter != nullptr) {
        ASSERT_EQ(kit::sdl::CpuDraws(), std::string(presenter) == "cpu") << presenter;
    }
    sdl_events::GiveFocus();
    ASSERT_TRUE(kit::Pump());
    kit::ClearScreen();
}

void KitTest::TearDown() { Leave(); }

void UnstartedKitTest::SetUp() { EnterAssets(); }
void UnstartedKitTest::TearDown() { Leave(); }

}  // namespace sdltest
