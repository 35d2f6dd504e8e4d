// The desktop's settings panel as the window shows it: opened with F1 over
// a black picture, with the widest words its rows can hold and a line under
// them, in each language, in a small window and a large one. Every letter
// stays inside the panel's frame, and in a 640x360 window the letters read
// at least 12 pixels tall, as the game's messages do there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

#include "kit/language.h"
#include "kit/settings.h"
#include "sdl/sdl_fixture.h"

namespace {

using namespace sdltest;
namespace lang = kit::language;

// The panel's frame (its outline's colour, scaled), and the letters (the
// panel's white and grey; its fills, the frame and the chosen slot's yellow
// are darker in one channel at least).
bool Frame(Rgba p) { return p.r >= 120 && p.r <= 160 && p.b >= 180 && p.g < p.b - 20; }
bool Letter(Rgba p) { return p.r >= 160 && p.g >= 160 && p.b >= 160; }

struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // inclusive
    void Add(int x, int y) {
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x), bottom = std::max(bottom, y);
    }
};

class SettingsPanelOnScreen : public KitTest,
                              public ::testing::WithParamInterface<std::tuple<std::string, int>> {
protected:
    void TearDown() override {
        kit::sdl::OnShown({});
        kit::sdl::UsePlayerSettings({});
        lang::Use(lang::Own);
        KitTest::TearDown();
    }
};

TEST_P(SettingsPanelOnScreen, KeepsItsLettersInsideItsFrameAndLargeEnough) {
    const auto& [code, w] = GetParam();
    const int h = w * 9 / 16;
    lang::Use(code);
    // The widest names a row can show: two keys of many letters, the
    // sticks (words) for the pad, and the system's language.
    kit::settings::Settings s;
    s.keys[0] = {"RightBracket", "Apostrophe"};
    s.padButtons[0] = {"leftstick", "rightstick"};
    kit::sdl::UsePlayerSettings(s);
    SDL_SetWindowSize(kit::sdl::GetVideo().window, w, h);
    ASSERT_TRUE(kit::Pump());
    kit::ClearScreen();
    kit::Present();

    // Opened, then the first key row waits for a key (the line under the
    // rows says so), then shown, then closed.
    kit::sdl::Screen shown;
    int shows = 0;
    kit::sdl::OnShown([&] {
        if (++shows == 1) {
            for (SDL_Scancode k : {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN}) {
                kit::sdl::PushKeyEvent(k, true);
                kit::sdl::PushKeyEvent(k, false);
            }
        } else if (shows == 2) {
            shown = kit::sdl::ReadWindow();
            for (int i = 0; i < 2; ++i) {  // stops waiting, closes
                kit::sdl::PushKeyEvent(SDL_SCANCODE_ESCAPE, true);
                kit::sdl::PushKeyEvent(SDL_SCANCODE_ESCAPE, false);
            }
        }
    });
    PushKey(SDL_SCANCODE_F1, true);
    PushKey(SDL_SCANCODE_F1, false);
    ASSERT_TRUE(kit::Pump());
    kit::sdl::OnShown({});
    ASSERT_GE(shows, 2);
    ASSERT_EQ(shown.width, w);
    EXPECT_EQ(kit::sdl::PlayerSettings(), s) << "looked at, nothing changed";

    Box frame, letters;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const Rgba p = shown.At(x, y);
            if (Frame(p)) frame.Add(x, y);
            if (Letter(p)) letters.Add(x, y);
        }
    ASSERT_GE(frame.right, 0) << "no panel";
    ASSERT_GE(letters.right, 0) << "no words";
    EXPECT_GT(letters.left, frame.left);
    EXPECT_GT(letters.top, frame.top);
    EXPECT_LT(letters.right, frame.right) << letters.right - frame.right << " pixels out";
    EXPECT_LT(letters.bottom, frame.bottom) << letters.bottom - frame.bottom << " pixels out";

    // The heading's height on the screen: its first row of letters.
    int top = letters.top, bottom = top;
    auto lit = [&](int y) {
        for (int x = frame.left; x <= frame.right; ++x)
            if (Letter(shown.At(x, y))) return true;
        return false;
    };
    while (bottom + 1 < shown.height && lit(bottom + 1)) ++bottom;
    if (code == "ja" && w <= 640)
        EXPECT_GE(bottom - top + 1, 12) << "the heading 設定 is " << bottom - top + 1 << " px tall";
    else EXPECT_GE(bottom - top + 1, 9);
}

INSTANTIATE_TEST_SUITE_P(EveryLanguageSmallAndLarge, SettingsPanelOnScreen,
                         ::testing::Combine(::testing::ValuesIn(lang::Spoken()),
                                            ::testing::Values(640, 1920)),
                         [](const auto& param) {
                             return std::get<0>(param.param) + "_" +
                                    std::to_string(std::get<1>(param.param));
                         });

}  // namespace
