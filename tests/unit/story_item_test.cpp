/*
 * Checks Item::Update, which turns the pupil's place on a cell grid and the action key into
 * picking up keys, hiding and coming out, and draws the room's marker. The grid is read from
 * Item.csv during construction, so the fixture writes that file first, and tests then place spots
 * by hand under the pupil. An action waits 300 ms inside the update, so it matters whether the key
 * is still down afterwards: TapAction lets go during the wait, HoldAction does not. Between calls,
 * itemShown decides whether spots are live and player.hidden whether the next press brings the
 * pupil out.
 */
#include <gtest/gtest.h>

#include <memory>

#include "actors/enemy.h"
#include "actors/player.h"
#include "kit/recording/recording.h"
#include "main/startup_error.h"
#include "scene/scene.h"
#include "story/comment.h"
#include "story/item.h"
#include "support/scratch_dir.h"

namespace rec = kit::recording;
using rec::Op;

namespace {

// The pupil's starting point (1300, 400) covers grid columns 19..20 of row 6.
constexpr int SpotColumn = 19;
// Cells are 64 pixels high and the box's top lies 10 above y, so (400 - 10) / 64 gives row 6.
constexpr int SpotRow = 6;

class ItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        rec::Reset();
        rec::PretendFilesExist(true);
        // Must come before the Item is built, since its constructor throws StartupError when the
        // file is missing.
        dir.Write("Item.csv", "0\n");
        // Built anew in each SetUp, so spots placed by an earlier case are gone when a test calls
        // SetUp in a loop.
        item = std::make_unique<Item>();
        item->Init();
        player.Load();
        player.Init();
        enemy.Load();
        enemy.Init();
        comment.shown = false;
        // A new Item starts with this false, which would leave every spot dead.
        item->itemShown = true;
        rec::ClearLog();
    }
    void TearDown() override { rec::Reset(); }

    // A cell holds the image handle of its kind, not the kind's number, hence the way through
    // tiles.
    void Put(int column, int row, int kind) { item->cells[column][row] = item->tiles[kind]; }

    // The default room (1, 0) has no marker, which keeps the log free of marker drawings.
    void Update(int roomX = 1, int roomY = 0) {
        item->Update(roomX, roomY, &player, &enemy, &comment);
    }

    void HoldAction(bool down) { rec::SetKey(kit::key::Enter, down); }

    // A short press: the key is let go during the first wait.
    void TapAction() {
        // Update finds the key down at first and up after its wait. If it never waits, the key
        // stays down.
        HoldAction(true);
        rec::OnWait([](int) { rec::SetKey(kit::key::Enter, false); });
    }

    std::vector<int> Waits() {
        std::vector<int> out;
        for (const auto& e : rec::Events(Op::Wait)) out.push_back(e.ms);
        return out;
    }

    ScratchDir dir;
    std::unique_ptr<Item> item;
    Player player;
    Enemy enemy;
    Comment comment;
};

TEST_F(ItemTest, ConstructionLoadsTheMarkerAndTheKindSheetAndReadsTheGrid) {
    rec::Reset();
    rec::PretendFilesExist(true);
    // Empty fields still count as columns, so the 2 on the second line lands in cells[2][1]. The
    // index order is column, then row.
    dir.Write("Item.csv", "0,1\n,,2\n");
    Item fresh;
    EXPECT_EQ(fresh.path, "Item.csv");
    EXPECT_FALSE(fresh.itemShown);
    EXPECT_EQ(fresh.progress, 0);
    EXPECT_EQ(rec::PathOf(fresh.itemImages[7]), "RuvoImg/Item.png");
    EXPECT_EQ(rec::PathOf(fresh.tiles[5]), "RuvoImg/collisioncheck.png");
    // Kinds are told apart by handle, so two kinds sharing one handle would make the cell checks
    // below meaningless.
    EXPECT_NE(fresh.tiles[1], fresh.tiles[2]);
    EXPECT_EQ(fresh.cells[1][0], fresh.tiles[PickUpSpot]);
    EXPECT_EQ(fresh.cells[2][1], fresh.tiles[HidingPlace]);
}

TEST_F(ItemTest, MissingGridFileStopsStartUp) {
    // Files are still pretended to exist at this point, yet construction must fail: the pretence
    // does not cover the grid file.
    std::filesystem::remove("Item.csv");
    EXPECT_THROW(Item(), StartupError);
}

TEST_F(ItemTest, NewGameResetsProgressAndLoadsThePickUpSoundOnce) {
    const int sound = item->pickUpSound;
    EXPECT_EQ(rec::PathOf(sound), "RuvoSound/PickUp.mp3");
    item->progress = 4;
    item->Init();
    item->Init();
    EXPECT_EQ(item->progress, 0);
    EXPECT_EQ(item->pickUpSound, sound);
    // The sound was loaded by the Init in SetUp, before the log was cleared; the two calls here
    // must reuse that handle.
    EXPECT_EQ(rec::Count(Op::LoadSound), 0);
}

TEST_F(ItemTest, OnePickUpAFrameWithItsWaitAndTheMessageOfTheNewProgress) {
    Put(SpotColumn, SpotRow, PickUpSpot);
    // The pupil covers both spots with the key held, so a search that went on after the first find
    // would raise progress to 2 and wait twice.
    Put(SpotColumn + 1, SpotRow, PickUpSpot);
    HoldAction(true);
    // Room (0, 0) normally draws a marker, which gives the zero count of drawings below its
    // meaning.
    Update(0, 0);

    EXPECT_EQ(item->progress, 1);
    EXPECT_FALSE(item->itemShown);
    EXPECT_TRUE(comment.shown);
    EXPECT_EQ(Waits(), std::vector<int>{300});
    auto plays = rec::Events(Op::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].handle, item->pickUpSound);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(rec::Count(Op::DrawScaled), 0) << "no marker once the key is taken";

    // The message window, later in the same frame, names the key just taken.
    Scene scene;
    comment.Update(item->progress, 0, &player, &enemy, &scene);
    EXPECT_EQ(rec::Texts(), std::vector<std::string>{message::ToolRoomKey});

    // Until the room's rules make the spots live again, nothing more happens.
    Update(0, 0);
    EXPECT_EQ(item->progress, 1);
}

TEST_F(ItemTest, SpotsAreDeadWhileItemShownIsFalseAndNeedTheActionKey) {
    Put(SpotColumn, SpotRow, PickUpSpot);
    // Each half lacks one condition: here the spots are live but no key is down, and below a key
    // is down but the spots are dead.
    Update();
    EXPECT_EQ(item->progress, 0);
    item->itemShown = false;
    rec::SetKey(kit::key::Space, true);
    Update();
    EXPECT_EQ(item->progress, 0);
    EXPECT_TRUE(Waits().empty());
}

TEST_F(ItemTest, HidingAdvancesProgressOnlyDuringAChaseBelowThreeAndLosesAnUnseenEnemy) {
    // Progress rises by one if the enemy is active and progress is below 3; the enemy stays active
    // only if it is also visible. The case with progress 1 shows the order: the chase counts
    // towards progress, giving 2, before the unseen enemy loses the trail.
    struct {
        bool active, visible;
        int progress;
        int wantProgress;
        bool wantActive;
    } const cases[] = {
        {true, true, 0, 1, true},    // seen: it keeps chasing the hidden pupil
        {true, false, 1, 2, false},  // unseen: it loses the trail
        {true, true, 2, 3, true},    // a second hiding in a chase also counts
        {true, false, 3, 3, false}, {false, false, 0, 0, false}, {false, true, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.active << " visible " << c.visible
                                        << " progress " << c.progress);
        SetUp();
        // Uses the second column under the pupil, so a search of the first column alone would miss
        // the spot.
        Put(SpotColumn + 1, SpotRow, HidingPlace);
        enemy.active = c.active;
        enemy.visible = c.visible;
        item->progress = c.progress;
        TapAction();
        Update();
        EXPECT_TRUE(player.hidden);
        EXPECT_FALSE(item->itemShown);
        EXPECT_EQ(item->progress, c.wantProgress);
        EXPECT_EQ(enemy.active, c.wantActive);
        EXPECT_EQ(enemy.visible, c.visible);
        EXPECT_EQ(Waits(), std::vector<int>{300});
        EXPECT_FALSE(comment.shown);
    }
}

TEST_F(ItemTest, HidingCycleComesOutAnywhereWithTheNextPress) {
    Put(SpotColumn, SpotRow, HidingPlace);
    TapAction();
    Update();
    ASSERT_TRUE(player.hidden);

    Update();  // no key: stays hidden, nothing drawn
    EXPECT_TRUE(player.hidden);
    EXPECT_EQ(rec::Count(Op::DrawScaled), 0);

    // Hiding needs a spot under the pupil, coming out does not.
    player.x = 300;  // far from any spot
    rec::ClearLog();
    TapAction();
    Update();
    EXPECT_FALSE(player.hidden);
    EXPECT_TRUE(item->itemShown);
    EXPECT_EQ(Waits(), std::vector<int>{300});
}

TEST_F(ItemTest, KeyHeldPastTheWaitHidesAndComesOutInTheSameFrame) {
    Put(SpotColumn, SpotRow, HidingPlace);
    enemy.active = true;
    HoldAction(true);
    // Hiding is handled first and waits 300 ms; the key is still down, so the same call goes on to
    // bring the pupil out and waits again. The chase still counts once, from 0 to 1.
    Update();
    EXPECT_FALSE(player.hidden);
    EXPECT_TRUE(item->itemShown);
    EXPECT_EQ(item->progress, 1);
    EXPECT_EQ(Waits(), (std::vector<int>{300, 300}));
}

TEST_F(ItemTest, HiddenPupilComesOutEvenWhereTheRoomKeepsItemShownOn) {
    // Some rooms turn itemShown on again from the progress alone while the
    // pupil is hidden; the next press must still bring the pupil out.
    Put(SpotColumn, SpotRow, HidingPlace);
    TapAction();
    Update(0, 0);
    ASSERT_TRUE(player.hidden);

    item->itemShown = true;  // as the room's rule does in the next frame
    // The first wait already let the key go; removing the hook leaves this update with no press at
    // all.
    rec::OnWait(nullptr);
    Update(0, 0);
    EXPECT_TRUE(player.hidden) << "no press, no coming out";

    rec::ClearLog();
    TapAction();
    // The pupil stands on a live hiding place while hidden, so one press could serve both actions.
    // A single wait and hidden being false show that coming out used it up.
    Update(0, 0);
    EXPECT_FALSE(player.hidden);
    EXPECT_TRUE(item->itemShown);
    EXPECT_EQ(Waits(), std::vector<int>{300}) << "coming out does not hide again at once";
}

TEST_F(ItemTest, MarkerOfTheRoomCycleFramesWithThePupil) {
    // The row counts as well as the column: (0, 1) has a marker at the same point as (0, 0), while
    // (1, 1) has none.
    struct {
        int roomX, roomY;
        bool drawn;
        int x, y;
    } const cases[] = {
        {0, 0, true, 672, 448}, {2, 0, true, 1120, 448}, {4, 0, true, 736, 640},
        {0, 1, true, 672, 448}, {1, 0, false, 0, 0},     {3, 0, false, 0, 0},
        {1, 1, false, 0, 0},
    };
    // The marker takes its picture by this number, and a value other than 0 tells that from a
    // picture that never changes.
    player.frame8 = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.roomX << "," << c.roomY);
        rec::ClearLog();
        Update(c.roomX, c.roomY);
        auto draws = rec::Events(Op::DrawScaled);
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        EXPECT_EQ(draws[0].handle, item->itemImages[5]);
        EXPECT_EQ(draws[0].x, c.x);
        EXPECT_EQ(draws[0].y, c.y);
        EXPECT_DOUBLE_EQ(draws[0].scale, 1.0);
        EXPECT_TRUE(draws[0].transparent);
        EXPECT_FALSE(draws[0].mirror);
    }
}

// Integer division cuts towards zero, so -63 / 64 is still 0 while -64 / 64 is -1. The two heights
// thus lie one pixel either side of the limit.
TEST_F(ItemTest, PupilAboveTheRoomGetsNothingAtAll) {
    // y -53 puts the box's top at -63, still row 0; y -54 puts it in row -1.
    for (int y : {-53, -54}) {
        SCOPED_TRACE(y);
        SetUp();
        Put(SpotColumn, 0, PickUpSpot);
        player.y = y;
        HoldAction(true);
        Update(0, 0);
        EXPECT_EQ(item->progress, y == -53 ? 1 : 0);

        // A fresh start without the spot and with a new Item, because a key taken above would
        // suppress the marker as well.
        SetUp();
        player.y = y;
        Update(0, 0);
        EXPECT_EQ(rec::Count(Op::DrawScaled), y == -53 ? 1 : 0) << "marker";

        SetUp();
        player.y = y;
        player.hidden = true;
        HoldAction(true);
        Update(0, 0);
        // At -54 even a hidden pupil holding the key stays hidden; at -53 the press works as
        // usual.
        EXPECT_EQ(player.hidden, y == -54) << "coming out";
    }
}

TEST_F(ItemTest, CellsBeyondTheGridHoldNothing) {
    HoldAction(true);
    // Below the last row: rows 17..18, where row 18 is past the grid.
    Put(20, 0, PickUpSpot);  // the cell after [19][17] in memory
    // The box's top is now 1162 - 10 = 1152, which is row 18. Without a bounds check the lookup at
    // [19][18] would reach the spot in [20][0] and raise progress.
    player.y = 18 * 64 + 10;
    Update();
    EXPECT_EQ(item->progress, 0);

    // Left of column 0 and right of column 89: only the real edge cells act.
    for (int x : {-40, 89 * 64 + 40}) {
        SCOPED_TRACE(x);
        SetUp();
        HoldAction(true);
        player.x = x;
        player.y = 400;
        Update();
        EXPECT_EQ(item->progress, 0);
        // The same position with the key still held must now act, which proves that the earlier 0
        // came from empty cells and not from the pupil being ignored near the edge.
        Put(x < 0 ? 0 : 89, SpotRow, PickUpSpot);
        Update();
        EXPECT_EQ(item->progress, 1);
    }
}

}  // namespace
