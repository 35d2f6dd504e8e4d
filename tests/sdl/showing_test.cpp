// Every size change, restore and expose shows the whole picture again, with
// each presenter: SDL drops the window's pixels at every size change, and the
// game's next frame, a repeat of the one on screen, is not drawn again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "kit/sdl/geometry.h"
#include "sdl/sdl_fixture.h"

namespace {

using namespace sdltest;

class Showing : public KitTest, public ::testing::WithParamInterface<const char*> {
protected:
    const char* Presenter() const override { return GetParam(); }
    void TearDown() override {
        kit::sdl::OnShown({});
        KitTest::TearDown();
    }
};

// Pixels of the window that are not as the picture puts them: red inside
// the letterbox, black bars around it.
int WrongPixels(const kit::sdl::Screen& window) {
    const kit::sdl::Box box = kit::sdl::Letterbox(window.width, window.height);
    int wrong = 0;
    for (int y = 0; y < window.height; y += 3)
        for (int x = 0; x < window.width; x += 3) {
            const bool inside = x >= box.x && x < box.Right() && y >= box.y && y < box.Bottom();
            const Rgba want = inside ? Rgba{255, 0, 0, 255} : Black;
            if (!(window.At(x, y) == want)) ++wrong;
        }
    return wrong;
}

TEST_P(Showing, TheWindowShowsTheWholePictureAfterEveryChange) {
    const int red = kit::LoadImage(WritePng(scratch, "red.png", 16, 9, [](int, int) {
                                       return Rgba{255, 0, 0, 255};
                                   }).c_str());
    ASSERT_GT(red, 0);
    auto frame = [red] {
        kit::ClearScreen();
        kit::DrawStretched(0, 0, kit::ScreenWidth, kit::ScreenHeight, red, false);
        kit::Present();
    };
    kit::sdl::Screen last;
    kit::sdl::OnShown([&last] { last = kit::sdl::ReadWindow(); });
    frame();
    SDL_Window* window = SDL_GetWindowFromID(kit::sdl::WindowId());
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        // Both before the game looks at its events.
        {"made small and back",
         [window] {
             SDL_SetWindowSize(window, 800, 450);
             SDL_SetWindowSize(window, 1806, 1016);
         }},
        {"ten sizes in a burst",
         [window] {
             for (int i = 0; i < 10; ++i)
                 SDL_SetWindowSize(window, i % 2 != 0 ? 1806 : 640 + i, i % 2 != 0 ? 1016 : 480);
         }},
        {"another shape", [window] { SDL_SetWindowSize(window, 1000, 1000); }},
        {"full screen and back",
         [window] {
             SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
             SDL_SetWindowFullscreen(window, 0);
         }},
        {"exposed", [] { PushWindowEvent(SDL_WINDOWEVENT_EXPOSED); }},
        {"restored", [] { PushWindowEvent(SDL_WINDOWEVENT_RESTORED); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        last = {};
        c.change();
        ASSERT_TRUE(kit::Pump());
        frame();  // a repeat: not drawn again
        ASSERT_GT(last.width, 0) << "shown again";
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(last.width, w);
        EXPECT_EQ(last.At(last.width / 2, last.height / 2), (Rgba{255, 0, 0, 255}));
        // Every pixel where the window's pixels can be read as the display
        // has them: the CPU's window keeps them from one showing to the next
        // (a graphics processor's window on the offscreen driver keeps its
        // first size whatever the window's).
        if (kit::sdl::CpuDraws()) {
            EXPECT_EQ(WrongPixels(last), 0);
            EXPECT_EQ(WrongPixels(kit::sdl::ReadWindow()), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Presenters, Showing, ::testing::Values("cpu", "gpu"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
