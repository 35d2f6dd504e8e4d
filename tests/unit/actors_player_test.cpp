/*
 * Drives the pupil with held keys and a clock set by hand, then reads its fields and the logged
 * draws and sounds. Update turns the keys into a move, a picture and the footstep loop, while Draw
 * turns the clock into the animation frames that the next Update uses. The order of the two calls
 * therefore matters for walking pictures. Whether footsteps are heard hangs on both the
 * walkSoundOn flag and the loop itself; the two can disagree, so several tests check both.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "actors/player.h"
#include "kit/recording/recording.h"

namespace rec = kit::recording;
using rec::Op;

namespace {

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rec::Reset();
        rec::PretendFilesExist(true);
        // With the automatic clock off, time changes through SetClock alone, and a test can expect
        // an exact frame.
        rec::SetAutoClock(false);
        player.Load();
        player.Init();
        rec::ClearLog();
    }

    // Everything is released first, so the list is the whole set of keys down and an empty list
    // makes a frame without keys. The keys stay down over later updates until the next Hold.
    void Hold(std::initializer_list<int> keys) {
        rec::ReleaseAllKeys();
        for (int k : keys) rec::SetKey(k, true);
    }

    // Counts starts of the loop, which shows up a restart that SoundLooping could not tell from a
    // loop left running.
    int FootstepPlays() {
        int n = 0;
        for (const auto& e : rec::Events(Op::Play))
            if (e.handle == player.walkSound) ++n;
        return n;
    }

    Player player;
};

TEST_F(PlayerTest, LoadsSidewaysStripsOfTwelveAndUpDownStripsOfEight) {
    rec::Reset();
    rec::PretendFilesExist(true);
    Player fresh;
    fresh.Load();
    EXPECT_EQ(rec::PathOf(fresh.imgNormal), "RuvoImg/Player/PlayerNomal.png");
    EXPECT_EQ(rec::PathOf(fresh.imgNormalUp), "RuvoImg/Player/PlayerNomalUp.png");
    EXPECT_EQ(rec::PathOf(fresh.imgNormalDown), "RuvoImg/Player/PlayerNomalDown.png");
    // Cells 11 and 7 are the last of their strips, so a strip cut into too few cells would fail
    // here.
    EXPECT_EQ(rec::PathOf(fresh.walk[11]), "RuvoImg/Player/PlayerWalk.png");
    EXPECT_EQ(rec::PathOf(fresh.walkUp[7]), "RuvoImg/Player/PlayerWalkUp.png");
    EXPECT_EQ(rec::PathOf(fresh.walkDown[7]), "RuvoImg/Player/PlayerWalkDown.png");
    EXPECT_EQ(rec::PathOf(fresh.walkSound), "RuvoSound/Walk.mp3");
    // Every cell is a picture of its own.
    EXPECT_NE(fresh.walk[0], fresh.walk[11]);
}

// The keys held for one Update, and the move from Init's 1300, 400 that follows. Facing is 0 for
// sideways, 1 for down and 2 for up.
struct KeyCase {
    const char* name;
    std::initializer_list<int> keys;
    int dx, dy, facing;
    bool faceRight;
};

TEST_F(PlayerTest, FirstKeyInOrderRightLeftDownUpDecidesTheOnlyMove) {
    using namespace kit::key;
    // The order inside a list has no effect: "all four" names Up first and still moves right.
    const KeyCase cases[] = {
        {"right and left", {Right, Left}, 6, 0, 0, true},
        {"left and down", {Left, Down}, -6, 0, 0, false},
        {"down and up", {Down, Up}, 0, 6, 1, false},
        {"right and up", {Right, Up}, 6, 0, 0, true},
        {"all four", {Up, Down, Left, Right}, 6, 0, 0, true},
        {"up alone", {Up}, 0, -6, 2, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        player.Init();
        // Init keeps the mirroring of the last game, so a case that turned right would otherwise
        // decide what "down and up" finds.
        player.faceRight = false;
        player.facing = 0;
        Hold(c.keys);
        player.Update();
        EXPECT_EQ(player.x, 1300 + c.dx);
        EXPECT_EQ(player.y, 400 + c.dy);
        EXPECT_EQ(player.facing, c.facing);
        EXPECT_EQ(player.faceRight, c.faceRight);
    }
}

TEST_F(PlayerTest, ClockGivesTheAnimationFrames) {
    // A frame lasts 90 on the clock and both cycles run on the same count: 720 / 90 = 8 is frame 8
    // of twelve but 0 of eight, and 1080 / 90 = 12 is 0 and 4.
    struct {
        int clock, frame12, frame8;
    } const cases[] = {
        {0, 0, 0}, {89, 0, 0}, {90, 1, 1}, {719, 7, 7}, {720, 8, 0}, {1079, 11, 3}, {1080, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        rec::SetClock(c.clock);
        player.Draw();
        EXPECT_EQ(player.clock, c.clock);
        EXPECT_EQ(player.frame12, c.frame12);
        EXPECT_EQ(player.frame8, c.frame8);
    }
}

TEST_F(PlayerTest, WalkingPicturesUseTheFramesOfThePreviousDraw) {
    rec::SetClock(450);  // frame 5 of both cycles
    player.Draw();
    rec::SetClock(0);  // a later clock only counts from the next Draw

    Hold({kit::key::Left});
    player.Update();
    // Cell 0 here would mean that Update had read the clock itself, which now stands at 0.
    EXPECT_EQ(player.image, player.walk[5]);
    Hold({kit::key::Down});
    player.Update();
    EXPECT_EQ(player.image, player.walkDown[5]);
    Hold({kit::key::Up});
    player.Update();
    EXPECT_EQ(player.image, player.walkUp[5]);
}

TEST_F(PlayerTest, StandingShowsThePictureOfTheLastDirection) {
    using namespace kit::key;
    // Left and Right share facing 0, so Left covers the sideways picture for both.
    struct {
        int key;
        int Player::*standing;
    } const cases[] = {
        {Left, &Player::imgNormal}, {Down, &Player::imgNormalDown}, {Up, &Player::imgNormalUp}};
    for (const auto& c : cases) {
        Hold({c.key});
        player.Update();
        Hold({});
        player.Update();
        EXPECT_EQ(player.image, player.*c.standing);
    }
}

TEST_F(PlayerTest, FootstepsLoopFromTheFirstStepUntilAFrameWithoutKeys) {
    Hold({kit::key::Right});
    for (int i = 0; i < 3; ++i) player.Update();
    EXPECT_EQ(FootstepPlays(), 1) << "a running loop is never restarted";
    EXPECT_TRUE(rec::SoundLooping(player.walkSound));
    EXPECT_TRUE(player.walkSoundOn);

    Hold({kit::key::Up});  // a change of direction keeps the same loop
    player.Update();
    EXPECT_EQ(FootstepPlays(), 1);

    Hold({});
    player.Update();
    EXPECT_FALSE(rec::SoundLooping(player.walkSound));
    EXPECT_FALSE(player.walkSoundOn);

    Hold({kit::key::Left});
    player.Update();
    // A second start, because the frame without keys ended the loop and cleared the flag, which
    // makes this step the beginning of a new walk.
    EXPECT_EQ(FootstepPlays(), 2);
}

TEST_F(PlayerTest, FlagSetFromOutsideSilencesTheNextWalkUntilAFrameWithoutKeys) {
    // As when a locked door or the first sighting opens a message.
    player.walkSoundOn = true;
    Hold({kit::key::Down});
    player.Update();
    player.Update();
    EXPECT_EQ(FootstepPlays(), 0);
    // Two steps of 6 from 400: the flag silences the walk but does not hold the pupil back.
    EXPECT_EQ(player.y, 412);

    Hold({});
    // This frame clears the flag although no loop was running, and so the next walk is heard.
    player.Update();
    Hold({kit::key::Down});
    player.Update();
    EXPECT_EQ(FootstepPlays(), 1);
    EXPECT_TRUE(rec::SoundLooping(player.walkSound));
}

TEST_F(PlayerTest, HiddenIgnoresKeysAndLeavesTheFootstepsAlone) {
    Hold({kit::key::Right});
    player.Update();  // footsteps running
    const int image = player.image;
    player.hidden = true;

    // Out of hiding, the frame without keys would stop the footsteps and the one with Left would
    // move the pupil; hidden, neither may happen.
    for (auto keys : {std::initializer_list<int>{}, {kit::key::Left}}) {
        Hold(keys);
        player.Update();
        EXPECT_EQ(player.x, 1306);
        EXPECT_EQ(player.image, image);
        EXPECT_TRUE(rec::SoundLooping(player.walkSound));
        EXPECT_TRUE(player.walkSoundOn);
    }
    // No stop at all in the log, so the loop ran on without a break and was not stopped and
    // started again.
    EXPECT_EQ(rec::Count(Op::Stop), 0);

    // Out of hiding, the first frame without a key stops them.
    player.hidden = false;
    Hold({});
    player.Update();
    EXPECT_FALSE(rec::SoundLooping(player.walkSound));
}

TEST_F(PlayerTest, DrawsScaledCentredAndMirroredAfterAMoveRightThenUp) {
    Hold({kit::key::Right});
    player.Update();
    Hold({kit::key::Up});
    player.Update();
    rec::ClearLog();
    player.Draw();

    auto draws = rec::Events(Op::DrawScaled);
    ASSERT_EQ(draws.size(), 1u);
    // Nothing was drawn before these updates, so the picture is cell 0. One step right and one up
    // give 1300 + 6 and 400 - 6.
    EXPECT_EQ(draws[0].handle, player.walkUp[0]);
    EXPECT_EQ(draws[0].x, 1306);
    EXPECT_EQ(draws[0].y, 394);
    EXPECT_DOUBLE_EQ(draws[0].scale, 1.5);
    EXPECT_TRUE(draws[0].transparent);
    EXPECT_TRUE(draws[0].mirror) << "moving up keeps the last sideways mirroring";

    Hold({kit::key::Left});
    player.Update();
    rec::ClearLog();
    player.Draw();
    // at(0) throws when nothing was drawn, which fails the test instead of reading past an empty
    // list.
    EXPECT_FALSE(rec::Events(Op::DrawScaled).at(0).mirror);
}

TEST_F(PlayerTest, HiddenDrawsNothingButTheFramesRunOn) {
    player.hidden = true;
    rec::SetClock(900);
    player.Draw();
    EXPECT_EQ(rec::Count(Op::DrawScaled), 0);
    // 900 / 90 = 10, which is frame 10 of twelve and 10 - 8 = 2 of eight.
    EXPECT_EQ(player.frame12, 10);
    EXPECT_EQ(player.frame8, 2);
}

TEST_F(PlayerTest, NewGameStartsOutOfHidingWithFootstepsStoppedAndHeardAgain) {
    // The last game ended hidden, with the footsteps stopped by a catch, which
    // leaves the flag set.
    Hold({kit::key::Right});
    player.Update();
    player.hidden = true;
    // Position and speed get values that a new game does not start with, so the checks below prove
    // that Init writes them.
    player.x = 10;
    player.speed = 1;
    kit::StopSound(player.walkSound);
    ASSERT_TRUE(player.walkSoundOn);

    player.Init();
    EXPECT_EQ(player.x, 1300);
    EXPECT_EQ(player.y, 400);
    EXPECT_EQ(player.speed, 6);
    EXPECT_FALSE(player.hidden);
    EXPECT_TRUE(player.faceRight) << "mirroring carries over to the next game";

    player.Update();  // Right still held: the first walk of the game is heard
    EXPECT_EQ(player.x, 1306);
    // A flag left set from the last game would keep this walk silent, as it does when it is set
    // from outside.
    EXPECT_TRUE(rec::SoundLooping(player.walkSound));
}

// The counterpart of the test above: there the loop had ended and the flag was left over, here the
// loop itself is still running when Init is called.
TEST_F(PlayerTest, NewGameStopsFootstepsLeftRunning) {
    Hold({kit::key::Down});
    player.Update();
    ASSERT_TRUE(rec::SoundLooping(player.walkSound));
    player.Init();
    EXPECT_FALSE(rec::SoundLooping(player.walkSound));
}

}  // namespace
