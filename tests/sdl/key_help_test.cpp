// The key help in play, drawn by the game's own frame on the real backend
// over the school's own room pictures: it shows through each room's open
// corner in its three colours, untouched, and while a message hides it
// nothing marks the place where it was.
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

struct RoomAt {
    int x, y;
};
const RoomAt Rooms[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}};

// The corner the help is written in, with some room around its lines.
constexpr int CornerRight = 420, CornerBottom = 160;

int CountInCorner(const Screen& s, Rgba colour) {
    int n = 0;
    for (int y = 0; y < CornerBottom; ++y)
        for (int x = 0; x < CornerRight; ++x) n += s.At(x, y) == colour;
    return n;
}

int BrightestInCorner(const Screen& s) {
    int most = 0;
    for (int y = 0; y < CornerBottom; ++y)
        for (int x = 0; x < CornerRight; ++x) {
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

    // One frame of play in the room, the message window open or closed.
    Screen Frame(const RoomAt& room, bool message) {
        ResetFrame(*game);
        game->scene->state = Play;
        game->collision->roomX = room.x;
        game->collision->roomY = room.y;
        game->comment->shown = message;
        kit::ClearScreen();
        PlayFrame(*game);
        return ReadScreen();
    }

    std::unique_ptr<Game> game;
};

TEST_F(KeyHelp, ShowsThroughEveryRoomInItsThreeColours) {
    for (const RoomAt& room : Rooms) {
        SCOPED_TRACE("room " + std::to_string(room.x) + "," + std::to_string(room.y));
        const Screen s = Frame(room, false);
        EXPECT_GT(CountInCorner(s, {255, 255, 255, 255}), 900) << "操作説明";
        EXPECT_GT(CountInCorner(s, {25, 255, 25, 255}), 2500) << "the two green lines";
        EXPECT_GT(CountInCorner(s, {25, 255, 255, 255}), 600) << "the cyan line";
    }
}

TEST_F(KeyHelp, LeavesNoMarkWhileAMessageIsOpen) {
    for (const RoomAt& room : Rooms) {
        SCOPED_TRACE("room " + std::to_string(room.x) + "," + std::to_string(room.y));
        EXPECT_LE(BrightestInCorner(Frame(room, true)), 8) << "no frame, glow or box";
    }
}

}  // namespace
