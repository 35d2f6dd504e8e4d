/*
 * Sets one enemy against one pupil and reads the outcome from their public fields, the scene's
 * state and the log of the recording backend. A test places the two, sets the axis where the
 * result depends on it, and calls Update through Step. The fixture begins in play with an active,
 * visible enemy and an empty log. Tests that go through several cases call SetUp again where a
 * catch or running music would carry over into the next case.
 */
#include <gtest/gtest.h>

#include "actors/enemy.h"
#include "actors/player.h"
#include "kit/recording/recording.h"
#include "scene/scene.h"

namespace rec = kit::recording;
using rec::Op;

namespace {

class EnemyTest : public ::testing::Test {
protected:
    // Init leaves the enemy inactive and invisible, so the flags are set after it. The log is
    // cleared last, so that counts of plays and stops cover the test's own steps and not the
    // loading.
    void SetUp() override {
        rec::Reset();
        rec::PretendFilesExist(true);
        player.Load();
        player.Init();
        enemy.Load();
        enemy.Init();
        scene.state = Play;
        enemy.active = true;
        enemy.visible = true;
        rec::ClearLog();
    }

    // Puts the enemy at (ex, ey) and the pupil at (px, py).
    void Place(int ex, int ey, int px, int py) {
        enemy.x = ex;
        enemy.y = ey;
        player.x = px;
        player.y = py;
    }

    void Step() { enemy.Update(&player, &scene); }

    // Filters by handle, because the log holds the plays of other sounds too, such as the
    // footsteps that the catch test starts.
    int ChasePlays() {
        int n = 0;
        for (const auto& e : rec::Events(Op::Play))
            if (e.handle == enemy.runBgm) ++n;
        return n;
    }

    // The pupil's own Update is not called in these tests, so it stays where Place put it.
    Player player;
    Enemy enemy;
    Scene scene;
};

TEST_F(EnemyTest, LoadsTheUpPictureTwiceIntoHandlesOfTheirOwn) {
    EXPECT_EQ(rec::PathOf(enemy.imgIdle), "RuvoImg/Enemy/RuvoWalkUp.png");
    EXPECT_EQ(rec::PathOf(enemy.imgUp), "RuvoImg/Enemy/RuvoWalkUp.png");
    EXPECT_NE(enemy.imgIdle, enemy.imgUp);
    EXPECT_EQ(rec::PathOf(enemy.imgSide), "RuvoImg/Enemy/RuvoWalk.png");
    EXPECT_EQ(rec::PathOf(enemy.imgDown), "RuvoImg/Enemy/RuvoWalkDown.png");
    EXPECT_EQ(rec::PathOf(enemy.runBgm), "RuvoSound/RunBgm.mp3");
}

TEST_F(EnemyTest, StepsFivePixelsOnOneAxisAndChoosesTheNextFromThePositionsBefore) {
    // Axis 1 is a sideways step and -1 a step up or down; the want values hold after one step,
    // with wantAxis the choice for the next. In "right" the step takes x from 100 to 105, and 300
    // across against 20 down keeps the axis at 1.
    struct {
        const char* name;
        int ex, ey, px, py, axis;
        int wantX, wantY, wantAxis;
        bool faceRight;
        int Enemy::*image;
    } const cases[] = {
        {"right", 100, 500, 400, 520, 1, 105, 500, 1, true, &Enemy::imgSide},
        {"left", 700, 500, 400, 520, 1, 695, 500, 1, false, &Enemy::imgSide},
        {"down", 400, 100, 420, 500, -1, 400, 105, -1, false, &Enemy::imgDown},
        {"up", 400, 900, 420, 500, -1, 400, 895, -1, false, &Enemy::imgUp},
        // Level across: steps left, facing left, and wavers about the pupil's x.
        {"level across", 400, 100, 400, 900, 1, 395, 100, -1, false, &Enemy::imgSide},
        // Level down: steps up.
        {"level down", 100, 500, 900, 500, -1, 100, 495, 1, false, &Enemy::imgUp},
        // Equal distances choose the horizontal axis.
        {"equal distances", 100, 100, 300, 300, -1, 100, 105, 1, false, &Enemy::imgDown},
        // 100 across, 103 down before the step: vertical, though 98 down after it.
        {"before the step", 100, 100, 200, 203, -1, 100, 105, -1, false, &Enemy::imgDown},
        // From outside the room it still walks back in.
        {"outside the room", -300, 500, 400, 520, 1, -295, 500, 1, true, &Enemy::imgSide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.ex, c.ey, c.px, c.py);
        enemy.axis = c.axis;
        // Facing starts out wrong, so a sideways case passes only if the step itself turns the
        // enemy.
        enemy.faceRight = !c.faceRight;
        if (c.axis == -1) enemy.faceRight = c.faceRight;  // only sideways steps turn it
        Step();
        EXPECT_EQ(enemy.x, c.wantX);
        EXPECT_EQ(enemy.y, c.wantY);
        EXPECT_EQ(enemy.axis, c.wantAxis);
        EXPECT_EQ(enemy.faceRight, c.faceRight);
        EXPECT_EQ(enemy.image, enemy.*c.image);
        EXPECT_EQ(scene.state, Play);
    }
}

TEST_F(EnemyTest, LevelAcrossItWaversAboutThePupilWhileAWallKeepsItHorizontal) {
    Place(400, 100, 400, 900);
    enemy.axis = 1;
    // With 0 across and 800 down this step leaves the axis at -1. Setting it back to 1 makes the
    // next step sideways as well, so x goes 400, 395, 400.
    Step();
    EXPECT_EQ(enemy.x, 395);
    enemy.axis = 1;  // as a wall turns it
    Step();
    EXPECT_EQ(enemy.x, 400);
    EXPECT_TRUE(enemy.faceRight);
}

// The boxes overlap while the difference is under 32 across and under 52 down, both at once; at
// exactly 32 or 52 the edges merely touch.
TEST_F(EnemyTest, CatchNeedsAStrictOverlapOfTheBoxes) {
    // Differences of the enemy from the pupil after its step.
    struct {
        int dx, dy;
        bool caught;
    } const cases[] = {
        {31, 51, true}, {-31, 51, true}, {31, -51, true}, {-31, -51, true}, {0, 0, true},
        {32, 0, false}, {-32, 0, false}, {0, 52, false},  {0, -52, false},  {32, 52, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
        // A catch changes the scene's state and stops the sounds, so each case needs a fresh
        // start.
        SetUp();
        // A sideways step of 5 toward the pupil ends at the wanted difference.
        Place(500 + c.dx + (c.dx >= 0 ? 5 : -5), 500 + c.dy, 500, 500);
        // Update steps on the axis it finds, so this makes the step sideways even where the
        // distance down is larger. For dx 31 the enemy starts at 536 and ends at 531; for dx -31
        // it goes from 464 to 469.
        enemy.axis = 1;
        // Started by hand, since no pupil Update runs here; without it there would be no footsteps
        // for a catch to stop.
        kit::PlaySound(player.walkSound, kit::PlayMode::Loop);
        Step();
        ASSERT_EQ(enemy.x - player.x, c.dx);
        EXPECT_EQ(scene.state, c.caught ? GameOver : Play);
        EXPECT_EQ(rec::SoundLooping(enemy.runBgm), !c.caught);
        EXPECT_EQ(rec::SoundLooping(player.walkSound), !c.caught);
    }
}

TEST_F(EnemyTest, NeitherInvisibilityNorHidingPreventsACatch) {
    for (bool hiddenPupil : {false, true}) {
        SCOPED_TRACE(hiddenPupil ? "hidden pupil" : "invisible enemy");
        SetUp();
        // One flag at a time: first an invisible enemy with the pupil in view, then a visible
        // enemy with the pupil hidden.
        enemy.visible = hiddenPupil;
        player.hidden = hiddenPupil;
        Place(510, 500, 500, 500);
        enemy.axis = 1;
        Step();
        EXPECT_EQ(scene.state, GameOver);
    }
}

TEST_F(EnemyTest, ChaseMusicStartsOnceAndACatchInTheFirstStepLeavesItStopped) {
    Place(100, 100, 900, 900);
    Step();
    Step();
    EXPECT_EQ(ChasePlays(), 1);
    EXPECT_TRUE(rec::SoundLooping(enemy.runBgm));
    EXPECT_TRUE(enemy.bgmOn);

    SetUp();
    Place(505, 500, 500, 500);
    enemy.axis = 1;
    Step();
    // The play is in the log although the loop is silent at the end, so the step starts the music
    // first and the catch then stops it.
    EXPECT_EQ(ChasePlays(), 1);
    EXPECT_EQ(scene.state, GameOver);
    EXPECT_FALSE(rec::SoundLooping(enemy.runBgm));
}

TEST_F(EnemyTest, InactiveStandsStillAndStopsTheMusicInEveryUpdate) {
    Place(100, 100, 900, 900);
    Step();
    ASSERT_TRUE(rec::SoundLooping(enemy.runBgm));
    enemy.active = false;
    for (int i = 1; i <= 2; ++i) {
        Step();
        // The count rises in the second pass too, so Stop is called even when bgmOn is already
        // false.
        EXPECT_EQ(rec::Count(Op::Stop), i);
        EXPECT_FALSE(rec::SoundLooping(enemy.runBgm));
        EXPECT_FALSE(enemy.bgmOn);
        EXPECT_EQ(enemy.image, enemy.imgIdle);
    }
    // The one active step took y from 100 to 105; the two inactive updates added nothing.
    EXPECT_EQ(enemy.y, 105);
    // Standing on the pupil does not catch.
    Place(500, 500, 500, 500);
    Step();
    EXPECT_EQ(scene.state, Play);
}

TEST_F(EnemyTest, DrawnOnlyWhileVisibleScaledAndMirroredWhenFacingRight) {
    Place(100, 500, 900, 500);
    enemy.axis = 1;
    Step();  // steps right: mirrored side picture
    enemy.Draw();
    auto draws = rec::Events(Op::DrawScaled);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].handle, enemy.imgSide);
    EXPECT_EQ(draws[0].x, 105);
    EXPECT_EQ(draws[0].y, 500);
    EXPECT_DOUBLE_EQ(draws[0].scale, 1.5);
    EXPECT_TRUE(draws[0].transparent);
    EXPECT_TRUE(draws[0].mirror);

    enemy.visible = false;
    enemy.Draw();
    // The one entry is the draw from before; the log was not cleared in between.
    EXPECT_EQ(rec::Count(Op::DrawScaled), 1);
}

TEST_F(EnemyTest, NewGameStopsTheChaseAndItsMusicButKeepsAxisAndFacing) {
    Place(100, 500, 900, 500);
    enemy.axis = 1;
    Step();
    ASSERT_TRUE(rec::SoundLooping(enemy.runBgm));
    enemy.Init();
    EXPECT_EQ(enemy.x, 1000);
    EXPECT_EQ(enemy.y, 750);
    EXPECT_FALSE(enemy.active);
    EXPECT_FALSE(enemy.visible);
    EXPECT_EQ(enemy.image, enemy.imgIdle);
    EXPECT_FALSE(rec::SoundLooping(enemy.runBgm));
    EXPECT_FALSE(enemy.bgmOn);
    EXPECT_EQ(enemy.axis, 1);
    EXPECT_TRUE(enemy.faceRight);

    // The next chase starts its music again.
    enemy.active = true;
    // From 1000, 750 the pupil at 900, 500 is still out of reach, so the step ends with the music
    // running and not in a catch.
    Step();
    EXPECT_TRUE(rec::SoundLooping(enemy.runBgm));
}

// Neither value is held to the room: a negative x is stored as given.
TEST_F(EnemyTest, SetXAndSetYPlaceIt) {
    enemy.SetX(-40);
    enemy.SetY(1200);
    EXPECT_EQ(enemy.x, -40);
    EXPECT_EQ(enemy.y, 1200);
}

}  // namespace
