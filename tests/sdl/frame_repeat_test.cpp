// A frame drawn with the same calls as the one in the window is neither drawn
// nor shown again; anything else is seen exactly as when every frame is drawn
// and shown in full: frames that repeat only their start, that stop short of
// the last one's calls or go past them, that draw on without a clear, and
// frames shown half drawn during a wait.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sdl/sdl_fixture.h"

namespace {

using namespace sdltest;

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
        ASSERT_GT(red, 0);
        ASSERT_GT(blue, 0);
        kit::SetFontSize(24);
    }
    void TearDown() override {
        kit::sdl::OnShown({});
        kit::sdl::SetFrameReuse(true);
        KitTest::TearDown();
    }

    // Plays the frames (each ends with a Present) and gives a fingerprint of
    // the drawing area at every showing of it in the window.
    std::vector<std::size_t> Play(const std::vector<std::vector<std::function<void()>>>& frames,
                                  bool reuse) {
        kit::sdl::SetFrameReuse(reuse);
        std::vector<std::size_t> shown;
        kit::sdl::OnShown([&shown] {
            const kit::sdl::Screen s = kit::sdl::ReadScreen();
            shown.push_back(std::hash<std::string_view>{}(std::string_view(
                reinterpret_cast<const char*>(s.pixels.data()), s.pixels.size() * sizeof(Rgba))));
        });
        for (const auto& frame : frames) {
            for (const auto& call : frame) call();
            kit::Present();
        }
        kit::sdl::OnShown({});
        return shown;
    }

    int red = 0, blue = 0;
};

TEST_F(FrameRepeat, IsSeenAsEveryFrameDrawnInFull) {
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
    const std::vector<std::vector<std::function<void()>>> frames = {
        {clear, a, text},
        {clear, a, text},         // a repeat
        {clear, a, other},        // differs in its last call
        {clear, a, bigger},       // the same text, another size
        {clear, a, wait, text},   // half shown during a wait
        {clear, a, wait, text},   // again: the half is shown again
        {clear, b, c},
        {clear, b, c, a},         // goes on past the last frame's calls
        {clear, b, c},            // stops short of them
        {clear, b, c},
        {a},                      // no clear: drawn on top
        {clear},
        {clear},
        {clear, a, text},
    };
    const std::vector<std::size_t> full = Play(frames, false);
    const std::vector<std::size_t> reused = Play(frames, true);

    // Every frame drawn in full shows each picture, the same one again after
    // a repeat; with repeats left out, each picture once and in turn.
    std::vector<std::size_t> expected;
    for (std::size_t h : full)
        if (expected.empty() || expected.back() != h) expected.push_back(h);
    EXPECT_EQ(reused, expected);
    EXPECT_EQ(expected.size(), 13u) << "the script's pictures all differ from their neighbours";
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
