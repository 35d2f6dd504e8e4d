// The collision map's update: walls, doors, stairs, room changes and the
// story rules of the rooms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "actors/player.h"
#include "kit/recording/recording.h"
#include "story/comment.h"
#include "story/item.h"
#include "support/case_name.h"
#include "support/scratch_dir.h"
#include "world/collision.h"

using kit::recording::Op;

namespace {

// A school that is open floor everywhere; each test lays out its own tiles.
class CollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::recording::Reset();
        kit::recording::PretendFilesExist(true);
        dir.Write("Collision.csv", "0\n");
        dir.Write("Item.csv", "0\n");
        collision = std::make_unique<Collision>();
        item = std::make_unique<Item>();
        for (auto& column : collision->cells)
            for (int& cell : column) cell = collision->tiles[Free];
        enemy.runBgm = kit::LoadSound("RuvoSound/RunBgm.mp3");
        comment.shown = false;
        kit::recording::ClearLog();
    }

    void Put(int column, int row, TileKind kind) {
        collision->cells[column][row] = collision->tiles[kind];
    }
    void Room(int x, int y) {
        collision->roomX = x;
        collision->roomY = y;
    }
    void Update() { collision->Update(&player, &comment, item.get(), &enemy); }

    // What the update did to the frame and the speakers, in order.
    std::vector<std::string> Effects() const {
        std::vector<std::string> out;
        for (const auto& e : kit::recording::Log()) {
            if (e.op == Op::Clear) out.push_back("clear");
            if (e.op == Op::Wait) out.push_back("wait " + std::to_string(e.ms));
            if (e.op == Op::Stop && e.handle == enemy.runBgm) out.push_back("stop chase music");
            if (e.op == Op::Play && e.handle == collision->lockSound) out.push_back("lock sound");
            if (e.op == Op::Play && e.handle == collision->doorSound) out.push_back("door sound");
        }
        return out;
    }

    ScratchDir dir;
    std::unique_ptr<Collision> collision;
    std::unique_ptr<Item> item;
    Player player;
    Enemy enemy;
    Comment comment;
};

using EffectList = std::vector<std::string>;
const EffectList RoomChange = {"clear", "wait 300"};
const EffectList DoorPassage = {"door sound", "clear", "wait 300"};

// --- walls -------------------------------------------------------------------

struct WallCase {
    const char* name;
    int x, y;         // player, room (0, 0)
    int column, row;  // the wall tile
    int endX, endY;
};

void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

class WallPush : public CollisionTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallPush, PushesThePlayerOut) {
    const WallCase& c = GetParam();
    player.x = c.x;
    player.y = c.y;
    Put(c.column, c.row, Wall);
    Update();
    EXPECT_EQ(player.x, c.endX);
    EXPECT_EQ(player.y, c.endY);
    EXPECT_EQ(Effects(), EffectList{});
}

INSTANTIATE_TEST_SUITE_P(Cases, WallPush,
                         ::testing::Values(
                             // box 84..116 x 110..142: penX 44, penY -14, met vertically
                             WallCase{"wall below", 100, 100, 1, 2, 100, 86},
                             // box 54..86 x 110..142: penX 10, penY 18, met horizontally
                             WallCase{"wall to the left", 70, 100, 0, 1, 80, 100},
                             // box 80..112 x 144..176 centred on the tile: both moves tie at 48;
                             // ties count as vertical and go down
                             WallCase{"centred on the wall", 96, 134, 1, 2, 96, 182},
                             // box 84..116 x -60..-28 lies in row 0 by truncation but does not
                             // reach the tile: no overlap, no push
                             WallCase{"box above the top edge", 100, -70, 1, 0, 100, -70}),
                         [](const auto& param) { return CaseName(param.param.name); });

TEST_F(CollisionTest, TwoWallsSideBySidePushTwice) {
    player.x = 128;  // box 112..144 x 110..142 over columns 1 and 2
    player.y = 100;
    Put(1, 2, Wall);
    Put(2, 2, Wall);
    Update();
    EXPECT_EQ(player.x, 128);
    EXPECT_EQ(player.y, 100 - 14 - 14);
}

// --- doors ---------------------------------------------------------------------

struct DoorCase {
    int roomX, roomY, progress;
    bool opens;
    int toX, toY;
};

void PrintTo(const DoorCase& c, std::ostream* os) {
    *os << "room (" << c.roomX << ", " << c.roomY << ") progress " << c.progress;
}

class ForwardDoor : public CollisionTest, public ::testing::WithParamInterface<DoorCase> {};

// The player stands at the right edge of a room with a door tile met from the
// side (penX -24, penY -30).
TEST_P(ForwardDoor, OpensByProgressAndRoom) {
    const DoorCase& c = GetParam();
    Room(c.roomX, c.roomY);
    item->progress = c.progress;
    player.x = 1800;
    player.y = c.roomY == 0 ? 500 : 508;  // the same place within the tile either way
    Put(28 + 30 * c.roomX, c.roomY == 0 ? 8 : 25, DoorForward);
    Update();

    if (c.opens) {
        EXPECT_EQ(collision->roomX, c.toX);
        EXPECT_EQ(collision->roomY, c.toY);
        EXPECT_EQ(Effects(), DoorPassage);
        EXPECT_FALSE(comment.locked);
    } else {
        EXPECT_EQ(collision->roomX, c.roomX);
        EXPECT_EQ(collision->roomY, c.roomY);
        EXPECT_EQ(player.x, 1800 - 24);  // pushed back out of the door
        EXPECT_EQ(Effects(), (EffectList{"lock sound", "wait 100"}));
        EXPECT_TRUE(comment.locked);
        EXPECT_TRUE(comment.shown);
        EXPECT_TRUE(player.walkSoundOn);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForwardDoor,
    ::testing::Values(DoorCase{0, 0, 0, true, 1, 0}, DoorCase{1, 0, 0, false, 0, 0},
                      DoorCase{1, 0, 1, true, 2, 0}, DoorCase{3, 0, 2, false, 0, 0},
                      DoorCase{3, 0, 3, true, 4, 0}, DoorCase{4, 0, 3, false, 0, 0},
                      // past the last upper room lies the entrance
                      DoorCase{4, 0, 4, true, 0, 1},
                      // the front door wants the front-entrance key whatever
                      // the column says; with it, the last chase starts
                      // (progress 5) and the door opens
                      DoorCase{0, 1, 3, false, 0, 0}, DoorCase{0, 1, 4, true, 1, 1}));

TEST_F(CollisionTest, BackFromTheEntranceLeadsToColumnThree) {
    Room(0, 1);
    player.x = 1800;
    player.y = 508;
    Put(28, 25, DoorBack);
    Update();
    EXPECT_EQ(collision->roomX, 3);
    EXPECT_EQ(collision->roomY, 0);
    EXPECT_EQ(player.x, 1800 + 480);
    EXPECT_EQ(Effects(), DoorPassage);
}

// The room wrap is checked after every tile, so the second door starts from
// the corridor of column 3.
TEST_F(CollisionTest, TwoDoorsUnderTheBoxCarryThePlayerTwoRooms) {
    Room(0, 1);
    player.x = 1800;
    player.y = 508;
    Put(27, 25, DoorBack);
    Put(28, 25, DoorBack);
    Update();
    EXPECT_EQ(collision->roomX, 2);
    EXPECT_EQ(collision->roomY, 0);
    EXPECT_EQ(player.x, 1800 + 2 * 480);
    EffectList twice = DoorPassage;
    twice.insert(twice.end(), DoorPassage.begin(), DoorPassage.end());
    EXPECT_EQ(Effects(), twice);
}

TEST_F(CollisionTest, VerticalDoorUsesTheLastStepSetInColumnOne) {
    // Met from above: box 1776..1808 x 610..642 against tile row 10
    // (penX -16, penY -2).
    auto passDoorInColumnThree = [&] {
        Room(3, 0);
        item->progress = 3;
        player.x = 1792;
        player.y = 600;
        Put(28 + 90, 10, DoorForward);
        Update();
        EXPECT_EQ(collision->roomX, 4);
        EXPECT_EQ(player.x, 1792);
        return player.y;
    };
    EXPECT_EQ(passDoorInColumnThree(), 600);  // nothing has set the step yet

    Room(1, 0);
    player.y = 300;
    Update();  // column 1 sets the vertical step
    EXPECT_EQ(passDoorInColumnThree(), 600 + 510);
}

// The stairs are looked for around where the door has just put the player.
TEST_F(CollisionTest, StairsAreFoundAfterTheDoorMovedThePlayer) {
    collision->stairStepY = -950;
    player.x = 1800;
    player.y = 500;
    Put(28, 8, DoorForward);
    // In room 1 the player stands at world x 3240: stairs box 3176..3304 x
    // 490..542, met from above at tile (50, 8).
    Put(50, 8, StairsForward);
    Update();
    EXPECT_EQ(collision->roomX, 3);
    EXPECT_EQ(player.x, 1320);
    EXPECT_EQ(player.y, 500 - 950);
    EffectList expected = DoorPassage;
    expected.insert(expected.end(), RoomChange.begin(), RoomChange.end());
    EXPECT_EQ(Effects(), expected);
}

// --- a chasing enemy comes along --------------------------------------------

struct FollowCase {
    const char* name;
    TileKind kind;
    int roomX;
    int x, y;  // player at the start
    int column, row;
    bool active;
    int toRoomX;
    int endX, endY;      // player
    int enemyX, enemyY;  // enemy after the update (it starts at 1700, 520)
    const EffectList* effects;
};

void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class ChaseThroughPassage : public CollisionTest,
                            public ::testing::WithParamInterface<FollowCase> {};

TEST_P(ChaseThroughPassage, PlacesTheEnemyBehindThePlayer) {
    const FollowCase& c = GetParam();
    Room(c.roomX, 0);
    item->progress = 1;
    player.x = c.x;
    player.y = c.y;
    enemy.x = 1700;
    enemy.y = 520;
    enemy.active = c.active;
    Put(c.column, c.row, c.kind);
    Update();
    EXPECT_EQ(collision->roomX, c.toRoomX);
    EXPECT_EQ(player.x, c.endX);
    EXPECT_EQ(player.y, c.endY);
    EXPECT_EQ(enemy.x, c.enemyX);
    EXPECT_EQ(enemy.y, c.enemyY);
    EXPECT_EQ(Effects(), *c.effects);
}

// From (1800, 500) the follow distance is max(100 + 32, 10 + 42) = 132; from
// (1792, 475) it is max(92 + 32, 35 + 42) = 124. Column 1 sets the door steps
// -480 and 510 and the stairs step -950; column 3 with the box's top at 510
// sets the stairs step -950.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChaseThroughPassage,
    ::testing::Values(FollowCase{"door forward from the side", DoorForward, 0, 1800, 500, 28, 8,
                                 true, 1, 1320, 500, 1188, 500, &DoorPassage},
                      FollowCase{"door forward from above", DoorForward, 1, 1792, 475, 58, 8, true,
                                 2, 1792, 985, 1792, 1109, &DoorPassage},
                      FollowCase{"door back from the side", DoorBack, 1, 1800, 500, 58, 8, true, 0,
                                 2280, 500, 2412, 500, &DoorPassage},
                      FollowCase{"door back from above", DoorBack, 1, 1792, 475, 58, 8, true, 0,
                                 1792, -35, 1792, -159, &DoorPassage},
                      FollowCase{"stairs forward from above", StairsForward, 1, 1800, 500, 58, 8,
                                 true, 3, 1800, -450, 1800, -582, &RoomChange},
                      FollowCase{"stairs back from above", StairsBack, 3, 1800, 500, 118, 8, true,
                                 1, 1800, 1450, 1800, 1582, &RoomChange},
                      // stairs met from the side change the room and move no one
                      FollowCase{"stairs forward from the side", StairsForward, 1, 1800, 500, 59, 8,
                                 true, 3, 1800, 500, 1700, 520, &RoomChange},
                      FollowCase{"enemy not chasing stays put", DoorForward, 0, 1800, 500, 28, 8,
                                 false, 1, 1320, 500, 1700, 520, &DoorPassage}),
    [](const auto& param) { return CaseName(param.param.name); });

// --- story rules -------------------------------------------------------------

TEST_F(CollisionTest, EntranceWithTheLastKeyStartsTheLastChase) {
    Room(0, 1);
    player.x = 900;
    player.y = 500;
    item->progress = 3;
    Update();
    EXPECT_FALSE(enemy.active);
    EXPECT_EQ(item->progress, 3);

    item->progress = 4;
    Update();
    EXPECT_EQ(enemy.x, 800);
    EXPECT_EQ(enemy.y, 800);
    EXPECT_TRUE(enemy.visible);
    EXPECT_TRUE(enemy.active);
    EXPECT_EQ(item->progress, 5);
}

struct StairStepCase {
    int y;  // the wall box's top is y + 10
    int stairStepY;
    bool enemyWaits;
};

void PrintTo(const StairStepCase& c, std::ostream* os) { *os << "y " << c.y; }

class ColumnThreeHalves : public CollisionTest,
                          public ::testing::WithParamInterface<StairStepCase> {};

TEST_P(ColumnThreeHalves, UpperHalfSetsTheLongStairsAndTheWaitingEnemy) {
    Room(3, 0);
    item->progress = 3;
    player.x = 900;
    player.y = GetParam().y;
    Update();
    EXPECT_EQ(collision->stairStepY, GetParam().stairStepY);
    if (GetParam().enemyWaits) {
        EXPECT_EQ(enemy.x, 1200);
        EXPECT_EQ(enemy.y, 950);
        EXPECT_TRUE(enemy.visible);
        EXPECT_TRUE(enemy.active);
    } else {
        EXPECT_EQ(enemy.x, 0);
        EXPECT_FALSE(enemy.active);
        EXPECT_FALSE(enemy.visible);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnThreeHalves,
                         ::testing::Values(StairStepCase{530, -950, true},
                                           StairStepCase{531, -250, false}));

// The stairs jump of the frame is the one the room rule just chose.
TEST_F(CollisionTest, LowerHalfOfColumnThreeTakesTheShortStairs) {
    Room(3, 0);
    item->progress = 2;
    player.x = 1800;
    player.y = 600;
    Put(118, 10, StairsBack);  // stairs box 1736..1864 x 590..642: met from above
    Update();
    EXPECT_EQ(collision->roomX, 1);
    EXPECT_EQ(player.y, 600 + 250);
}

struct ItemCase {
    int roomX, roomY, progress;
    bool hidden, before, after;
};

void PrintTo(const ItemCase& c, std::ostream* os) {
    *os << "room (" << c.roomX << ", " << c.roomY << ") progress " << c.progress
        << (c.hidden ? " hidden" : "");
}

class ItemShownByRoom : public CollisionTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemShownByRoom, DecidesWhetherTheRoomsItemIsThere) {
    const ItemCase& c = GetParam();
    Room(c.roomX, c.roomY);
    item->progress = c.progress;
    item->itemShown = c.before;
    player.hidden = c.hidden;
    player.x = 900;
    player.y = 700;
    enemy.active = true;  // keeps the first sighting out of column 3
    Update();
    EXPECT_EQ(item->itemShown, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemShownByRoom,
    ::testing::Values(ItemCase{0, 0, 0, false, false, true}, ItemCase{0, 0, 1, false, true, false},
                      ItemCase{0, 1, 2, false, false, true}, ItemCase{0, 1, 3, false, true, false},
                      ItemCase{2, 0, 5, false, false, true}, ItemCase{2, 0, 0, true, false, false},
                      ItemCase{4, 0, 3, false, false, true}, ItemCase{4, 0, 4, false, true, false},
                      // columns 1 and 3 keep what the last room left
                      ItemCase{1, 0, 0, false, true, true},
                      ItemCase{3, 0, 0, false, false, false}));

struct SightingCase {
    int roomX, progress;
    bool active, sighted;
};

void PrintTo(const SightingCase& c, std::ostream* os) {
    *os << "room " << c.roomX << " progress " << c.progress << (c.active ? " chasing" : "");
}

class FirstSighting : public CollisionTest, public ::testing::WithParamInterface<SightingCase> {};

TEST_P(FirstSighting, OpensTheMessageAndShowsTheEnemy) {
    const SightingCase& c = GetParam();
    Room(c.roomX, 0);
    item->progress = c.progress;
    enemy.active = c.active;
    player.x = 900;
    player.y = 700;
    Update();
    EXPECT_EQ(comment.shown, c.sighted);
    EXPECT_EQ(enemy.visible, c.sighted);
    EXPECT_EQ(player.walkSoundOn, c.sighted);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstSighting,
                         ::testing::Values(SightingCase{3, 0, false, true},
                                           SightingCase{3, 1, false, true},
                                           SightingCase{3, 2, false, false},
                                           SightingCase{3, 1, true, false},
                                           SightingCase{2, 1, false, false}));

TEST_F(CollisionTest, OutsideTheBuildingEveryFrameOpensTheClosingTextAndStopsTheChase) {
    player.x = 900;
    player.y = 500;
    Room(0, 1);
    Update();
    EXPECT_FALSE(comment.shown);

    Room(2, 1);
    Update();
    Update();
    EXPECT_TRUE(comment.shown);
    EXPECT_EQ(Effects(), (EffectList{"stop chase music", "stop chase music"}));
}

TEST_F(CollisionTest, BoxAboveTheWorldSkipsTheWholeUpdate) {
    Room(3, 0);  // would set the door step and open the first sighting
    player.x = 900;
    player.y = -74;  // the box's top at -64 lies in row -1
    Update();
    EXPECT_EQ(collision->doorStepX, 0);
    EXPECT_FALSE(comment.shown);
    EXPECT_TRUE(kit::recording::Log().empty());

    player.y = -73;  // top -63 still lies in row 0
    Update();
    EXPECT_EQ(collision->doorStepX, 270);
    EXPECT_TRUE(comment.shown);
}

// Broken door data can lead off the 5 x 2 grid of rooms. Whatever lies there
// is no kind at all: nothing pushes, nothing carries the player on, and
// nothing outside the grid is read.
TEST_F(CollisionTest, RoomsOffTheGridReadNoTiles) {
    Room(0, 0);
    player.x = 1800;
    player.y = 500;
    Put(28, 8, DoorBack);
    Update();
    EXPECT_EQ(collision->roomX, -1);
    EXPECT_EQ(collision->roomY, -1);

    // Off the grid by room, and left of it within a room.
    const int places[][4] = {{-1, -1, 100, 300},
                             {6, 0, 100, 300},
                             {0, 2, 100, 300},
                             {7, 3, 100, 300},
                             {0, 0, -200, 300}};
    for (const auto& place : places) {
        Room(place[0], place[1]);
        player.x = enemy.x = place[2];
        player.y = enemy.y = place[3];
        enemy.active = true;
        enemy.visible = true;
        kit::recording::ClearLog();
        Update();
        collision->CheckEnemy(&enemy);
        EXPECT_EQ(collision->roomX, place[0]);
        EXPECT_EQ(collision->roomY, place[1]);
        EXPECT_EQ(player.x, place[2]);
        EXPECT_EQ(player.y, place[3]);
        EXPECT_TRUE(enemy.visible) << "off-grid tiles read as Empty";
        EXPECT_EQ(Effects(), EffectList{});
    }
}

}  // namespace
