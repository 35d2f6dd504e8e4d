// The key help in play, drawn by the game's own frame on the real backend
// over the school's own room pictures: it shows through each room's opening
// at the lower left in its three colours, untouched, and while a message or
// the menu hides it nothing marks the place where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "main/game.h"
#include "sdl/sdl_fixture.h"

namespace {

using namespace sdltest;
using kit::sdl::ReadScreen;
using kit::sdl::Screen;

// Each room with the story where the pupil finds it, so that no message of
// its own opens over the first frame.
struct RoomAt {
    int x, y, progress;
};
const RoomAt Rooms[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0, 3}, {4, 0, 3}, {0, 1, 2}};

// The opening the help is written in, at the lower left (right and bottom
// exclusive), and the dark rim the pictures keep round it.
constexpr int OpenLeft = 0, OpenTop = 740, OpenRight = 440, OpenBottom = 880, Rim = 24;
// The message window covers the screen from this row down.
constexpr int MessageTop = 825;

struct Area {
    int left, top, right, bottom;
};
const Area Opening{OpenLeft, OpenTop, OpenRight, OpenBottom};
const Area WholeScreen{0, 0, kit::ScreenWidth, kit::ScreenHeight};

int Count(const Screen& s, const Area& a, Rgba colour) {
    int n = 0;
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x) n += s.At(x, y) == colour;
    return n;
}

int Brightest(const Screen& s, const Area& a) {
    int most = 0;
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x) {
            const Rgba p = s.At(x, y);
            most = std::max({most, int(p.r), int(p.g), int(p.b)});
        }
    return most;
}

class KeyHelp : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        game = CreateGame();
    }

    // One frame of play in the room, with the message window or the menu open
    // or neither.
    Screen Frame(const RoomAt& room, bool message, bool menu = false) {
        ResetFrame(*game);
        game->scene->state = Play;
        game->collision->roomX = room.x;
        game->collision->roomY = room.y;
        game->item->progress = room.progress;
        game->comment->shown = message;
        game->menu->open = menu;
        kit::ClearScreen();
        PlayFrame(*game);
        return ReadScreen();
    }

    std::unique_ptr<Game> game;
};

TEST_F(KeyHelp, ShowsThroughEveryRoomInItsThreeColours) {
    const Rgba White{255, 255, 255, 255}, Green{25, 255, 25, 255}, Cyan{25, 255, 255, 255};
    for (const RoomAt& room : Rooms) {
        SCOPED_TRACE("room " + std::to_string(room.x) + "," + std::to_string(room.y));
        const Screen s = Frame(room, false);
        EXPECT_GT(Count(s, Opening, White), 900) << "操作説明";
        EXPECT_GT(Count(s, Opening, Green), 2500) << "the two green lines";
        EXPECT_GT(Count(s, Opening, Cyan), 600) << "the cyan line";
        // every pixel of its lines shows: none is painted over outside the opening
        EXPECT_EQ(Count(s, WholeScreen, Green), Count(s, Opening, Green));
        EXPECT_EQ(Count(s, WholeScreen, Cyan), Count(s, Opening, Cyan));
        // and the room round it is dark, so the lines stand out
        EXPECT_LE(Brightest(s, {0, OpenTop - Rim, OpenRight + Rim, OpenTop}), 8);
        EXPECT_LE(Brightest(s, {OpenRight, OpenTop, OpenRight + Rim, OpenBottom}), 8);
    }
}

TEST_F(KeyHelp, LeavesNoMarkWhileAMessageOrTheMenuIsOpen) {
    // The opening and its rim, down to where the message window begins.
    const Area AboveMessage{0, OpenTop - Rim, OpenRight + Rim, MessageTop};
    const Area WithRim{0, OpenTop - Rim, OpenRight + Rim, OpenBottom + Rim};
    for (const RoomAt& room : Rooms) {
        SCOPED_TRACE("room " + std::to_string(room.x) + "," + std::to_string(room.y));
        EXPECT_LE(Brightest(Frame(room, true), AboveMessage), 8) << "no frame, glow or box";
        EXPECT_LE(Brightest(Frame(room, false, true), WithRim), 8) << "no frame, glow or box";
    }
}

}  // namespace
