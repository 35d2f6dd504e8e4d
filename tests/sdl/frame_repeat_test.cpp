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
#include <functional>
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
