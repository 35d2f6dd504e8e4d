// The room pictures: one per room inside the school, drawn at the top left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/recording/recording.h"
#include "world/map.h"

using kit::recording::Op;

namespace {

// Each test gets its own recording and its own map: the recorder is reset first, then the map
// loads against it, so the load events of SetUp are still in the log when the test body starts.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::recording::Reset();
        kit::recording::PretendFilesExist(true);
        map.Load();
        map.Init();
    }
    Map map;
};

TEST_F(MapTest, LoadsTheSixRoomsInRowMajorOrderAndNothingOutside) {
    std::vector<std::string> loaded;
    // Reads what SetUp recorded, so the log must not be cleared before this loop.
    for (const auto& e : kit::recording::Events(Op::LoadImage)) loaded.push_back(e.text);
    EXPECT_EQ(loaded,
              (std::vector<std::string>{"RuvoImg/Map/ClassRoom.png", "RuvoImg/Map/Corridor1.png",
                                        "RuvoImg/Map/Floor.png", "RuvoImg/Map/Corridor2.png",
                                        "RuvoImg/Map/Floor2.png", "RuvoImg/Map/Entrance.png"}));
    // Starts at column 1 because row 1 has one room, the entrance in column 0; the other slots
    // must keep a null path and handle 0.
    for (int column = 1; column < RoomColumns; ++column) {
        EXPECT_EQ(roomTable[1][column].path, nullptr);
        EXPECT_EQ(roomTable[1][column].image, 0);
    }
}

// The column bound needs its own cases: counted straight through in row-major order, {0, 5} would
// be 0 * 5 + 5 = 5, the entrance's place at [1][0], yet it must draw nothing.
struct DrawCase {
    int row, column;
    const char* picture;  // nullptr: nothing drawn
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << "[" << c.row << "][" << c.column << "]";
}

// Takes the parameter through WithParamInterface because MapTest already derives from Test;
// TestWithParam would bring in a second Test base.
class MapDraw : public MapTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(MapDraw, DrawsTheRoomsPictureAtTheTopLeft) {
    kit::recording::ClearLog();
    map.Draw(GetParam().row, GetParam().column);
    const auto draws = kit::recording::Events(Op::DrawImage);
    if (GetParam().picture == nullptr) {
        EXPECT_TRUE(draws.empty());
        return;
    }
    // Stops the test here on any other count, since the lines below index draws[0].
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(kit::recording::PathOf(draws[0].handle), GetParam().picture);
    EXPECT_EQ(draws[0].x, 0);
    EXPECT_EQ(draws[0].y, 0);
    EXPECT_TRUE(draws[0].transparent);
}

// Outside the building there is no picture; rooms off the grid come only
// from broken door data and draw nothing either.
INSTANTIATE_TEST_SUITE_P(Rooms, MapDraw,
                         ::testing::Values(DrawCase{0, 0, "RuvoImg/Map/ClassRoom.png"},
                                           DrawCase{0, 4, "RuvoImg/Map/Floor2.png"},
                                           DrawCase{1, 0, "RuvoImg/Map/Entrance.png"},
                                           DrawCase{1, 2, nullptr}, DrawCase{-1, 0, nullptr},
                                           DrawCase{2, 0, nullptr}, DrawCase{0, -1, nullptr},
                                           DrawCase{0, 5, nullptr}, DrawCase{1, 5, nullptr}));

}  // namespace
