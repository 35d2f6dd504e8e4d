// The furniture layer: 64 x 64 pictures over the room, only what is on screen.
#include <gtest/gtest.h>

#include <memory>

#include "kit/recording/recording.h"
#include "support/scratch_dir.h"
#include "world/tool.h"

using kit::recording::Op;

namespace {

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::recording::Reset();
        kit::recording::PretendFilesExist(true);
        dir.Write("Tool.csv", "0\n");
        tool = std::make_unique<Tool>();
    }
    // Every cell gets a picture, varied so a misplaced one shows.
    void Furnish() {
        for (int i = 0; i < Tool::Columns; ++i)
            for (int j = 0; j < Tool::Rows; ++j) tool->cells[i][j] = tool->tiles[(i * 3 + j) % 8];
    }
    ScratchDir dir;
    std::unique_ptr<Tool> tool;
};

TEST_F(ToolTest, RoomColumnTwoShowsColumns60To89AndTheTopOfRow16) {
    Furnish();
    kit::recording::ClearLog();
    tool->Draw(2, 0);
    const auto draws = kit::recording::Events(Op::DrawStretched);
    ASSERT_EQ(draws.size(), 30u * 17u);
    for (const auto& d : draws) {
        ASSERT_EQ(d.x % 64, 0);
        ASSERT_EQ(d.y % 64, 0);
        ASSERT_GE(d.x, 0);
        ASSERT_LT(d.x, kit::ScreenWidth);
        EXPECT_EQ(d.x2 - d.x, 64);
        EXPECT_EQ(d.y2 - d.y, 64);
        EXPECT_TRUE(d.transparent);
        EXPECT_EQ(d.handle, tool->cells[60 + d.x / 64][d.y / 64]) << d.x << "," << d.y;
    }
    EXPECT_EQ(draws.front().handle, tool->cells[60][0]);
    EXPECT_EQ(draws.back().x, 1856);  // column 89, row 16, half off the bottom
    EXPECT_EQ(draws.back().y, 1024);
    EXPECT_EQ(draws.back().y2, 1088);
}

TEST_F(ToolTest, LowerRoomRowShowsTheBottom8PixelsOfRow16) {
    Furnish();
    kit::recording::ClearLog();
    tool->Draw(0, 1);
    const auto draws = kit::recording::Events(Op::DrawStretched);
    ASSERT_EQ(draws.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(draws[i].x, 64 * i);
        EXPECT_EQ(draws[i].y, -56);
        EXPECT_EQ(draws[i].y2, 8);
        EXPECT_EQ(draws[i].handle, tool->cells[i][16]);
    }
}

TEST_F(ToolTest, RoomsOffTheGridDrawNothing) {
    Furnish();
    kit::recording::ClearLog();
    const int rooms[][2] = {{-1, 0}, {0, -1}, {0, 2}, {30, 0}, {-1, -1}, {1000000, 0}};
    for (const auto& room : rooms) tool->Draw(room[0], room[1]);
    EXPECT_EQ(kit::recording::Count(Op::DrawStretched), 0);
}

// Only what the file wrote is drawn; the rest of the grid stays bare.
TEST_F(ToolTest, DrawsOnlyTheCellsTheFileWrote) {
    dir.Write("Tool.csv", "1,,7,3");  // no line feed: the 3 is never stored
    tool = std::make_unique<Tool>();
    kit::recording::ClearLog();
    tool->Draw(0, 0);
    const auto draws = kit::recording::Events(Op::DrawStretched);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].handle, tool->tiles[1]);
    EXPECT_EQ(draws[1].handle, tool->tiles[0]);  // the empty value reads as kind 0
    EXPECT_EQ(draws[1].x, 64);
    EXPECT_EQ(draws[2].handle, tool->tiles[7]);
    EXPECT_EQ(draws[2].x, 128);
}

}  // namespace
