// A frame drawn with the same calls as the one in the window is neither drawn
// nor shown again, and one that differs in a few calls is drawn and shown
// again only where they change it; anything else is seen exactly as when
// every frame is drawn and shown in full, in the drawing area and in a
// window of any size: frames that repeat only their start, that stop short of
// the last one's calls or go past them, that change a picture that a scaled
// one overlaps, that draw on without a clear, and frames shown half drawn
// during a wait.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "sdl/sdl_fixture.h"

namespace {

using namespace sdltest;

std::size_t Fingerprint(const kit::sdl::Screen& s) {
    return std::hash<std::string_view>{}(std::string_view(
        reinterpret_cast<const char*>(s.pixels.data()), s.pixels.size() * sizeof(Rgba)));
}

// What a showing of the drawing area put on view.
struct Shown {
    std::size_t area = 0, window = 0;
    friend bool operator==(const Shown&, const Shown&) = default;
};

using Frames = std::vector<std::vector<std::function<void()>>>;

class FrameRepeat : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        red = kit::LoadImage(WritePng(scratch, "red.png", 64, 48, [](int x, int) {
                                 return Rgba{255, 0, 0, static_cast<std::uint8_t>(x * 4)};
                             }).c_str());
        blue = kit::LoadImage(WritePng(scratch, "blue.png", 32, 32, [](int x, int y) {
                                  return Rgba{0, static_cast<std::uint8_t>(x * 8), 255,
                                              static_cast<std::uint8_t>(y < 16 ? 255 : 0)};
                              }).c_str());
        // Fine detail everywhere, so that scaling into the window mixes
        // pixels that differ.
        ground = kit::LoadImage(WritePng(scratch, "ground.png", 500, 300, [](int x, int y) {
                                    return Rgba{static_cast<std::uint8_t>(x * 7 + y),
                                                static_cast<std::uint8_t>(y * 5 ^ x),
                                                static_cast<std::uint8_t>((x + y) * 3), 255};
                                }).c_str());
        ASSERT_GT(red, 0);
        ASSERT_GT(blue, 0);
        ASSERT_GT(ground, 0);
        kit::SetFontSize(24);
    }
    void TearDown() override {
        kit::sdl::OnShown({});
        kit::sdl::SetFrameReuse(true);
        KitTest::TearDown();
    }

    // Plays the frames (each ends with a Present) and gives a fingerprint of
    // the drawing area and of the window at every showing of the area.
    std::vector<Shown> Play(const Frames& frames, bool reuse) {
        kit::sdl::SetFrameReuse(reuse);
        std::vector<Shown> shown;
        kit::sdl::OnShown([&shown] {
            shown.push_back(
                {Fingerprint(kit::sdl::ReadScreen()), Fingerprint(kit::sdl::ReadWindow())});
        });
        for (const auto& frame : frames) {
            for (const auto& call : frame) call();
            kit::Present();
        }
        kit::sdl::OnShown({});
        return shown;
    }

    // Every frame drawn in full shows each picture, the same one again after
    // a repeat; with repeats left out and changes drawn where they are, each
    // picture once and in turn. Gives how many there were.
    std::size_t ExpectSeenAsInFull(const Frames& frames) {
        const std::vector<Shown> full = Play(frames, false);
        const std::vector<Shown> reused = Play(frames, true);
        std::vector<Shown> expected;
        for (const Shown& s : full)
            if (expected.empty() || !(expected.back() == s)) expected.push_back(s);
        EXPECT_EQ(reused.size(), expected.size());
        for (std::size_t i = 0; i < std::min(reused.size(), expected.size()); ++i) {
            EXPECT_EQ(reused[i].area, expected[i].area) << "drawing area, showing " << i;
            EXPECT_EQ(reused[i].window, expected[i].window) << "window, showing " << i;
        }
        return expected.size();
    }

    int red = 0, blue = 0, ground = 0;
};

// The presenter, and the window's client size (0x0 keeps the size it
// opened with).
struct WindowSize {
    const char* presenter;
    int w, h;
};

class FrameRepeatInAWindow : public FrameRepeat, public ::testing::WithParamInterface<WindowSize> {
protected:
    const char* Presenter() const override { return GetParam().presenter; }
    void SetUp() override {
        FrameRepeat::SetUp();
        if (GetParam().w > 0) {
            SDL_SetWindowSize(SDL_GetWindowFromID(kit::sdl::WindowId()), GetParam().w,
                              GetParam().h);
            ASSERT_TRUE(kit::Pump());
        }
    }
};

TEST_P(FrameRepeatInAWindow, IsSeenAsEveryFrameDrawnInFull) {
    const kit::Colour white = kit::MakeColour(255, 255, 255);
    auto clear = [] { kit::ClearScreen(); };
    auto a = [&] { kit::DrawImage(100, 100, red, true); };
    auto b = [&] { kit::DrawScaled(400, 300, 2.5, 0.3, blue, true, true); };
    auto c = [&] { kit::DrawStretched(600, 100, 500, 200, blue, false); };
    auto text = [&] { kit::DrawText(10, 750, white, "操作説明"); };
    auto other = [&] { kit::DrawText(10, 750, white, "メニュー"); };
    auto bigger = [&] {
        kit::SetFontSize(30);
        kit::DrawText(10, 750, white, "操作説明");
        kit::SetFontSize(24);
    };
    auto wait = [] { kit::Wait(20); };  // shows the frame as drawn so far
    // A still scene behind a small picture that changes, as behind the pause
    // menu: the ground, a scaled picture over part of it, the changing one.
    auto scene = [&] {
        kit::ClearScreen();
        kit::DrawImage(0, 0, ground, false);
        kit::DrawImage(480, 280, ground, false);
        kit::DrawScaled(700, 400, 3.0, 0.0, blue, true, false);
    };
    auto glint = [&] { kit::DrawImage(640, 380, red, true); };  // under the scaled one's edge
    auto glintTurned = [&] { kit::DrawImage(640, 380, blue, true); };
    auto moved = [&] { kit::DrawImage(644, 383, red, true); };
    auto far = [&] { kit::DrawImage(1800, 1000, blue, true); };  // where the window's edge mixes it
    auto farTurned = [&] { kit::DrawImage(1800, 1000, red, true); };
    auto menu = [&] { kit::DrawText(20, 20, white, "メニュー"); };
    const Frames frames = {
        {clear, a, text},
        {clear, a, text},        // a repeat
        {clear, a, other},       // differs in its last call
        {clear, a, bigger},      // the same text, another size
        {clear, a, wait, text},  // half shown during a wait
        {clear, a, wait, text},  // again: the half is shown again
        {clear, b, c},
        {clear, b, c, a},  // goes on past the last frame's calls
        {clear, b, c},     // stops short of them
        {clear, b, c},
        {a},  // no clear: drawn on top
        {clear},
        {clear},
        {clear, a, text},
        {scene, glint, far, menu},
        {scene, glintTurned, far, menu},  // one picture changes
        {scene, glintTurned, far, menu},
        {scene, moved, far, menu},        // moves a little
        {scene, moved, farTurned, menu},  // another, at the bottom right corner
        {scene, moved, wait, far, menu},  // changes after a wait
        {scene, glint, menu},             // one picture less
    };
    EXPECT_EQ(ExpectSeenAsInFull(frames), 20u)
        << "the script's pictures all differ from their neighbours";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FrameRepeatInAWindow,
    ::testing::Values(WindowSize{"cpu", 0, 0},
                      WindowSize{"cpu", kit::ScreenWidth, kit::ScreenHeight},
                      WindowSize{"cpu", 1806, 1016}, WindowSize{"cpu", 2560, 1440},
                      WindowSize{"cpu", 333, 500}, WindowSize{"gpu", 0, 0},
                      WindowSize{"gpu", 1806, 1016}, WindowSize{"gpu", 333, 500}),
    [](const auto& param) {
        const WindowSize& p = param.param;
        return std::string(p.presenter) + "_" +
               (p.w > 0 ? std::to_string(p.w) + "x" + std::to_string(p.h) : "AsOpened");
    });

// A PNG chunk: its length, type, data and checksum.
std::string PngChunk(const std::string& type, const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : type + data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    auto be = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    return be(static_cast<std::uint32_t>(data.size())) + type + data + be(~crc);
}

// The title's frame is a clear and a screen-sized picture over it: the
// clear need not fill what the picture sets. Wherever the picture leaves a
// pixel as it was (see-through and blended, a pixel short of the screen,
// a file that turns out not to decode), the clear fills it all the same,
// never leaving the last frame's pixels there.
TEST_F(FrameRepeat, AClearUnderAScreenSizedPictureIsSeenAsDrawn) {
    const int W = kit::ScreenWidth, H = kit::ScreenHeight;
    auto paint = [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 200, 255};
    };
    const std::string wholePath = WritePng(scratch, "whole.png", W, H, paint);
    const int whole = kit::LoadImage(wholePath.c_str());
    const int holed = kit::LoadImage(WritePng(scratch, "holed.png", W, H, [&](int x, int y) {
                                         const bool hole =
                                             x > 800 && x < 1100 && y > 400 && y < 700;
                                         return hole ? Rgba{255, 0, 255, 0} : paint(x, y);
                                     }).c_str());
    const int narrow = kit::LoadImage(WritePng(scratch, "narrow.png", W - 1, H, paint).c_str());
    // The whole picture's header with room for its pixels, but no pixels:
    // it loads, and draws nothing.
    std::string png;
    {
        std::ifstream in(wholePath, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string undecodable = scratch.Path("undecodable.png");
    std::ofstream(undecodable, std::ios::binary)
        << png.substr(0, 33) + PngChunk("ruSt", std::string(16384, '\0')) + PngChunk("IEND", "");
    const int empty = kit::LoadImage(undecodable.c_str());
    ASSERT_GT(whole, 0);
    ASSERT_GT(holed, 0);
    ASSERT_GT(narrow, 0);
    ASSERT_GT(empty, 0);
    auto clear = [] { kit::ClearScreen(); };
    auto draw = [](int image, bool transparent) {
        return [=] { kit::DrawImage(0, 0, image, transparent); };
    };
    auto mark = [&] { kit::DrawImage(100, 100, red, true); };
    const Frames frames =
        {
            {clear, draw(whole, false)},
            {clear, draw(holed, true)},  // black through the hole
            {clear, draw(whole, true)},
            {clear, draw(holed, false)},  // the hole's pixels copied as they are
            {clear, draw(whole, false), mark},
            {clear, draw(whole, false)},  // drawn again where the mark was
            {clear, draw(narrow, false)},
            {clear, draw(whole, false)},
            {clear, draw(empty, false)},
            {clear, draw(whole, false)},
        };
    EXPECT_EQ(ExpectSeenAsInFull(frames), frames.size());
}

TEST_F(FrameRepeat, ARepeatedFrameIsNotShownAgainAndReadsTheSame) {
    auto frame = [&] {
        kit::ClearScreen();
        kit::DrawImage(100, 100, red, true);
        kit::DrawScaled(400, 300, 1.0, 0.0, blue, true, false);
    };
    frame();
    kit::Present();
    const kit::sdl::Screen first = kit::sdl::ReadScreen();
    const int shown = kit::sdl::TimesShown();
    for (int i = 0; i < 5; ++i) {
        frame();
        kit::Present();
    }
    EXPECT_EQ(kit::sdl::TimesShown(), shown);
    EXPECT_TRUE(kit::sdl::ReadScreen().pixels == first.pixels);

    // A repeated frame still keeps to 60 frames a second.
    kit::Present();
    const int before = kit::Clock();
    for (int i = 0; i < 60; ++i) {
        frame();
        kit::Present();
    }
    EXPECT_GE(kit::Clock() - before, 960);
    EXPECT_LT(kit::Clock() - before, 1400);
}

}  // namespace
