// Texts drawn larger where the picture is shown small: the size chosen for
// the picture's scale, and real windows, read back from their own pixels: in
// a 640x360 window the message reads at least 12 pixels tall and stays in
// its window, and from 1280x720 up the frame is the one the game draws at
// its own size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "kit/sdl/text_size.h"
#include "main/game.h"
#include "sdl/sdl_fixture.h"
#include "story/comment.h"

namespace {

using namespace sdltest;
using kit::sdl::ChooseTextSize;

TEST(TextSize, IsTheSmallestLaidOutSizeThatShowsFourteenPixelsToTheEm) {
    struct Case {
        const char* where;
        double scale;
        std::vector<int> layouts;
        int chosen;
    };
    const Case cases[] = {
        {"1920x1080", 1.0, {36, 48}, 24},
        {"1280x720", 720.0 / 1080, {36, 48}, 24},
        {"960x540: 12 px", 0.5, {36, 48}, 36},
        {"a tablet upright, 820 wide", 820.0 / 1920, {36, 48}, 36},
        {"a phone sideways, 390 tall", 390.0 / 1080, {36, 48}, 48},
        {"a phone upright, 390 wide: as large as there is", 390.0 / 1920, {36, 48}, 48},
        {"no layout: the game's size", 0.2, {}, 24},
        {"the key help's one larger size", 0.3, {30}, 30},
        {"only larger sizes count", 0.1, {16, 20}, 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseTextSize(24, c.layouts, c.scale), c.chosen) << c.where;
}

// The player's own text size: 1.5 or 2 times the game's, as far as the
// language lays the text out, whatever the window.
TEST(TextSize, ThePlayersSizeIsTheLargestLayoutUpToItsTimes) {
    using kit::sdl::ChosenTextSize;
    EXPECT_EQ(ChosenTextSize(24, {36, 48}, 1.5), 36);
    EXPECT_EQ(ChosenTextSize(24, {36, 48}, 2), 48);
    EXPECT_EQ(ChosenTextSize(24, {28}, 2), 28) << "the key help's one larger size";
    EXPECT_EQ(ChosenTextSize(24, {}, 2), 24) << "no layout: the game's size";
    EXPECT_EQ(ChosenTextSize(24, {16, 60}, 2), 24) << "none in range";
}

// The game's own frame with the opening message in the classroom, shown in
// a window of the given size.
class TextInWindow : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        game = CreateGame();
    }
    void TearDown() override {
        kit::sdl::ClaimPictureScale(1);
        KitTest::TearDown();
    }

    // `claimed`: the scale the texts take the picture to be shown at (0: the
    // window's own).
    void ShowOpening(int w, int h, double claimed = 0) {
        kit::sdl::ClaimPictureScale(claimed);
        SDL_SetWindowSize(kit::sdl::GetVideo().window, w, h);
        ASSERT_TRUE(kit::Pump());
        ResetFrame(*game);
        game->scene->state = Play;
        kit::ClearScreen();
        PlayFrame(*game);
        kit::Present();
    }

    std::unique_ptr<Game> game;
};

// The rows of white text in a window's pixels, in the part of it that shows
// the message window's text box (right of the portrait), line by line: the
// first and last row of each.
struct Rows {
    int top, bottom;  // bottom exclusive
};
std::vector<Rows> TextLines(const kit::sdl::Screen& s, int left, int top, int right, int bottom) {
    std::vector<Rows> lines;
    for (int y = top; y < bottom; ++y) {
        bool lit = false;
        for (int x = left; x < right && !lit; ++x) {
            const Rgba p = s.At(x, y);
            lit = p.r >= 160 && p.g >= 160 && p.b >= 160;  // the text's white, scaled down
        }
        if (!lit) continue;
        if (!lines.empty() && lines.back().bottom == y) lines.back().bottom = y + 1;
        else lines.push_back({y, y + 1});
    }
    return lines;
}

TEST_F(TextInWindow, At640x360TheMessageReadsTwelvePixelsTallInsideItsWindow) {
    ShowOpening(640, 360);
    const kit::sdl::Screen shot = kit::sdl::ReadWindow();
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 360);
    // The message window's text box (400..1830 x 840..1056) a third of its size,
    // and the part of the window below the picture's classroom that holds it.
    const std::vector<Rows> inBox = TextLines(shot, 134, 280, 610, 352);
    const std::vector<Rows> below = TextLines(shot, 134, 275, 640, 360);
    ASSERT_EQ(inBox.size(), 2u) << "\"あれ？\" over \"まだ誰も来てない？\"";
    EXPECT_EQ(below.size(), 2u);
    for (const Rows& line : inBox) {
        EXPECT_GE(line.bottom - line.top, 12) << "rows " << line.top << " to " << line.bottom;
        EXPECT_GT(line.top, 280);
        EXPECT_LT(line.bottom, 352);
    }
    for (const Rows& line : below) EXPECT_LT(line.bottom, 352);
}

// Where two frames differ from the message window's top down (above it an
// item's glint turns as time goes).
Ink MessageWindowChanges(const kit::sdl::Screen& a, const kit::sdl::Screen& b) {
    Ink changed{a.width, a.height, 0, 0, true};
    for (int y = 825; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (a.At(x, y) == b.At(x, y)) continue;
            changed = {std::min(changed.left, x), std::min(changed.top, y),
                       std::max(changed.right, x + 1), std::max(changed.bottom, y + 1), false};
        }
    return changed;
}

TEST_F(TextInWindow, From1280x720UpTheFrameIsTheGamesOwn) {
    ShowOpening(640, 360, 1);  // every picture of the frame decoded
    ShowOpening(640, 360, 1);
    const kit::sdl::Screen own = kit::sdl::ReadScreen();
    for (const SDL_Point size :
         {SDL_Point{1920, 1080}, SDL_Point{1280, 720}, SDL_Point{1366, 768}}) {
        ShowOpening(size.x, size.y);
        const Ink changed = MessageWindowChanges(kit::sdl::ReadScreen(), own);
        EXPECT_TRUE(changed.empty) << size.x << "x" << size.y << ": changed in " << changed;
    }
    ShowOpening(640, 360);
    EXPECT_FALSE(MessageWindowChanges(kit::sdl::ReadScreen(), own).empty)
        << "larger text at 640x360";
}

}  // namespace
