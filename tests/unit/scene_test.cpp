/*
 * Drives the title, game-over and game-clear screens one frame at a time against the recording
 * kit, which supplies the held keys and logs draws, sounds and waits. A test sets the scene's
 * state and cursor by hand, holds keys with SetKey, calls an update method, then checks the
 * scene's fields and the log. The log keeps growing across calls, so a test that runs several
 * frames either clears it or counts over all of them.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/recording/recording.h"
#include "scene/scene.h"

namespace rec = kit::recording;
using rec::Op;

class SceneTest : public ::testing::Test {
protected:
    // Loading comes after PretendFilesExist, so the scene gets its handles without real files, and
    // the log is cleared last so that nothing Load recorded is counted by a test.
    void SetUp() override {
        rec::Reset();
        rec::PretendFilesExist(true);
        scene.Load();
        rec::ClearLog();
    }
    int Plays(int handle) {
        int n = 0;
        for (const auto& e : rec::Events(Op::Play)) n += e.handle == handle;
        return n;
    }
    Scene scene;
};

TEST_F(SceneTest, StartsInResetWithCursorOnNewGame) {
    Scene fresh;
    EXPECT_EQ(fresh.state, Reset);
    EXPECT_EQ(fresh.cursor, 101);
}

// One title frame: the cursor before it, the arrows held, and the cursor and number of select
// sounds expected after it. The cursor takes the values 101, 113 and 125, one step being 12.
struct TitleCase {
    int cursor;
    int down, up;  // arrows held
    int cursorAfter;
    int selectSounds;
};

class TitleCursor : public SceneTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleCursor, ArrowsMoveOneStepPerFrame) {
    const TitleCase& c = GetParam();
    scene.state = Title;
    scene.cursor = c.cursor;
    rec::SetKey(kit::key::Down, c.down);
    rec::SetKey(kit::key::Up, c.up);
    scene.UpdateTitle();
    EXPECT_EQ(scene.cursor, c.cursorAfter);
    EXPECT_EQ(Plays(scene.selectSound), c.selectSounds);
    EXPECT_EQ(scene.state, Title);
    // The cursor is drawn where it stood before the keys were read.
    auto draws = rec::Events(Op::DrawImage);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].handle, scene.titleImage);
    EXPECT_FALSE(draws[0].transparent);
    EXPECT_EQ(draws[1].handle, scene.cursorImage);
    // The cursor value gives both coordinates, with x in integer division: 101 draws at 50, 808
    // and 113 at 56, 904.
    EXPECT_EQ(draws[1].x, c.cursor / 2);
    EXPECT_EQ(draws[1].y, c.cursor * 8);
    EXPECT_TRUE(draws[1].transparent);
    // Every title frame ends with its 100 ms wait.
    ASSERT_EQ(rec::Count(Op::Wait), 1);
    EXPECT_EQ(rec::Log().back().op, Op::Wait);
    EXPECT_EQ(rec::Log().back().ms, 100);
}

std::string CursorName(const ::testing::TestParamInfo<TitleCase>& c) {
    return "From" + std::to_string(c.param.cursor) + (c.param.down ? "Down" : "") +
           (c.param.up ? "Up" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleCursor,
    ::testing::Values(TitleCase{101, 1, 0, 113, 1}, TitleCase{113, 1, 0, 125, 1},
                      TitleCase{125, 1, 0, 125, 0}, TitleCase{125, 0, 1, 113, 1},
                      TitleCase{101, 0, 1, 101, 0},
                      // Both arrows: Down acts first, then Up.
                      TitleCase{101, 1, 1, 101, 2}, TitleCase{113, 1, 1, 113, 2},
                      TitleCase{125, 1, 1, 113, 1}),
    CursorName);

TEST_F(SceneTest, HeldDownWalksToQuitThenStays) {
    scene.state = Title;
    rec::SetKey(kit::key::Down, true);
    // The key is not released between calls, and still each call moves at most one step: 101 to
    // 113 to 125, where it stops. The log spans all four frames, so the two sounds are the two
    // real moves.
    for (int want : {113, 125, 125, 125}) {
        scene.UpdateTitle();
        EXPECT_EQ(scene.cursor, want);
    }
    EXPECT_EQ(Plays(scene.selectSound), 2);
}

struct EnterCase {
    int cursor;
    int arrow;  // 0 none, else the key held with Enter
    int state;
};

class TitleEnter : public SceneTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(TitleEnter, ConfirmsTheEntryUnderTheCursor) {
    const EnterCase& c = GetParam();
    scene.state = Title;
    scene.cursor = c.cursor;
    // Music must be looping before the frame, or the check that Enter stops it would pass without
    // proving anything.
    scene.StartTitleMusic();
    ASSERT_TRUE(rec::SoundLooping(scene.titleBgm));
    rec::SetKey(kit::key::Enter, true);
    if (c.arrow) rec::SetKey(c.arrow, true);
    scene.UpdateTitle();
    EXPECT_EQ(scene.state, c.state);
    EXPECT_EQ(Plays(scene.enterSound), 1);
    EXPECT_FALSE(rec::SoundLooping(scene.titleBgm));
}

std::string EnterName(const ::testing::TestParamInfo<EnterCase>& c) {
    const int arrow = c.param.arrow;
    return "On" + std::to_string(c.param.cursor) +
           (arrow == kit::key::Down ? "Down"
            : arrow == kit::key::Up ? "Up"
                                    : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleEnter,
    ::testing::Values(EnterCase{101, 0, Play}, EnterCase{113, 0, Continue}, EnterCase{125, 0, Quit},
                      // An arrow held with Enter confirms the entry it has just moved to.
                      EnterCase{101, kit::key::Down, Continue},
                      EnterCase{113, kit::key::Down, Quit}, EnterCase{113, kit::key::Up, Play}),
    EnterName);

TEST_F(SceneTest, GameOverAndClearReturnToResetOnEnterOnly) {
    for (int phase : {GameOver, GameClear}) {
        scene.state = phase;
        // Enter is still held from the end of the first phase; without this release the second
        // screen would be left in its first update.
        rec::ReleaseAllKeys();
        rec::SetKey(kit::key::Space, true);  // only Enter leaves these screens
        if (phase == GameOver) scene.UpdateGameOver();
        else scene.UpdateGameClear();
        EXPECT_EQ(scene.state, phase);
        rec::SetKey(kit::key::Enter, true);
        if (phase == GameOver) scene.UpdateGameOver();
        else scene.UpdateGameClear();
        EXPECT_EQ(scene.state, Reset);
    }
    // Full-screen pictures, opaque, with no sound and no wait.
    auto draws = rec::Events(Op::DrawImage);
    // Two screens with two updates each, the frame that leaves included, give four draws: 0 and 1
    // are game over, 2 and 3 game clear.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].handle, scene.gameOverImage);
    EXPECT_EQ(draws[3].handle, scene.gameClearImage);
    EXPECT_FALSE(draws[3].transparent);
    EXPECT_EQ(rec::Count(Op::Wait), 0);
    EXPECT_EQ(rec::Count(Op::Play), 0);
}

// The title tells the platform its entries once the frame's keys have moved
// the cursor: three rows stacked top to bottom, each around the cursor's
// place for its entry, and the entry the cursor is on now.
TEST_F(SceneTest, TitleShowsItsEntriesWithTheCursorAsMovedThisFrame) {
    // Here shown is the index of the entry expected to be reported: 125 with Up moves to 113,
    // which is entry 1.
    struct {
        int cursor, key, shown;
    } const cases[] = {{101, 0, 0}, {101, kit::key::Down, 1}, {125, kit::key::Up, 1}, {125, 0, 2}};
    for (const auto& c : cases) {
        scene.state = Title;
        scene.cursor = c.cursor;
        rec::ReleaseAllKeys();
        if (c.key) rec::SetKey(c.key, true);
        rec::ClearLog();
        scene.UpdateTitle();
        const auto shown = rec::Events(Op::Choices);
        ASSERT_EQ(shown.size(), 1u);
        // A Choices event carries the kind of menu in x and the selected index in y.
        EXPECT_EQ(shown[0].x, static_cast<int>(kit::Choices::Title));
        EXPECT_EQ(shown[0].y, c.shown) << "from " << c.cursor;
        ASSERT_EQ(shown[0].entries.size(), 3u);
        for (int i = 0; i < 3; i++) {
            const kit::ChoiceBox& b = shown[0].entries[i];
            const int stop = Scene::NewGameEntry + i * Scene::EntryStep;
            // Same place as the drawn cursor, cursor / 2 and cursor * 8, plus 20 each way: the
            // stop 101 gives 70, 828.
            const int cursorX = stop / 2 + 20, cursorY = stop * 8 + 20;  // the cursor's middle
            EXPECT_TRUE(b.x <= cursorX && cursorX < b.x + b.w && b.y <= cursorY &&
                        cursorY < b.y + b.h)
                << "entry " << i;
            EXPECT_LE(b.y + b.h, kit::ScreenHeight);
            if (i > 0) {
                // Each row starts exactly where the one above ends, so no height between rows is
                // left out or falls in two.
                EXPECT_EQ(b.y, shown[0].entries[i - 1].y + shown[0].entries[i - 1].h);
            }
        }
    }
}
