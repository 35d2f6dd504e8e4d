/*
 * Checks the message window by calling Comment::Update with a story progress and a room column and
 * reading back what it drew. Those two numbers pick the texts, while the locked flag puts the
 * locked-door text in their place. An action key closes the window, and closing reaches into the
 * other objects: it can set the enemy active, and at progress 5 it stops the looping sounds and
 * moves the scene to GameClear. The tests set shown and locked themselves, because the fixture
 * loads the window without calling its Init.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actors/enemy.h"
#include "actors/player.h"
#include "kit/recording/recording.h"
#include "scene/scene.h"
#include "story/comment.h"

namespace rec = kit::recording;
using rec::Op;
using Texts = std::vector<std::string>;

namespace {

using namespace message;

class CommentTest : public ::testing::Test {
protected:
    // Some tests call this again inside a loop to start each case afresh. It sets neither
    // comment.shown nor comment.locked itself, so a case must set those it depends on after
    // calling it.
    void SetUp() override {
        rec::Reset();
        rec::PretendFilesExist(true);
        player.Load();
        player.Init();
        enemy.Load();
        enemy.Init();
        comment.Load();
        scene.state = Play;
        rec::ClearLog();
    }

    void Update(int progress, int roomX) {
        comment.Update(progress, roomX, &player, &enemy, &scene);
    }

    Player player;
    Enemy enemy;
    Scene scene;
    Comment comment;
};

TEST_F(CommentTest, TextsChosenFromProgressAndRoomColumn) {
    struct {
        int progress, roomX;
        // Expected texts in drawing order; an empty list still means a drawn window, only without
        // text.
        Texts drawn;
    } const cases[] = {
        {0, 0, {Opening}},
        {1, 0, {ToolRoomKey}},
        {3, 0, {StudyRoomKey}},
        {4, 4, {FrontEntranceKey}},
        {0, 3, {SomethingThere}},
        {2, 3, {SomethingThere}},
        {5, 3, {SomethingThere, Epilogue}},  // drawn over each other
        {5, 1, {Epilogue}},
        {2, 0, {}},
        {4, 0, {}},
        {1, 1, {}},
        {0, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "progress " << c.progress << " room " << c.roomX);
        rec::ClearLog();
        comment.shown = true;
        Update(c.progress, c.roomX);
        EXPECT_EQ(rec::Texts(), c.drawn);
        for (const auto& t : rec::Events(Op::Text)) {
            EXPECT_EQ(t.x, 400);
            EXPECT_EQ(t.y, 860);
            EXPECT_EQ(t.colour, kit::MakeColour(255, 255, 255));
        }
        auto window = rec::Events(Op::DrawImage);
        ASSERT_EQ(window.size(), 1u);
        EXPECT_EQ(window[0].handle, comment.image);
        EXPECT_EQ(window[0].x, 0);
        EXPECT_EQ(window[0].y, 825);
        EXPECT_TRUE(window[0].transparent);
        EXPECT_TRUE(comment.shown);
    }
}

// A page beside the picture is told each message as it is drawn (kit.h).
TEST_F(CommentTest, EachMessageDrawnIsShownToThePageToo) {
    comment.shown = true;
    Update(5, 3);  // the something-there text and the epilogue, one over the other
    std::vector<std::string> shown;
    for (const rec::Event& e : rec::Events(Op::Message)) shown.push_back(e.text);
    EXPECT_EQ(shown, rec::Texts());
    // Two empty lists would also compare equal, so the count proves that both texts were sent.
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(CommentTest, FontSizeIsSetInEveryCallAndAClosedWindowDrawsNothing) {
    comment.shown = false;
    Update(5, 3);
    auto sizes = rec::Events(Op::FontSize);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].size, 24);
    EXPECT_EQ(rec::Count(Op::DrawImage), 0);
    EXPECT_EQ(rec::Count(Op::Text), 0);
}

TEST_F(CommentTest, OpeningShowsThePupilStandingSideways) {
    // Starts from a walking picture so that the change to imgNormal can be seen.
    player.image = player.walkUp[3];
    Update(0, 0);
    EXPECT_EQ(player.image, player.imgNormal);
}

TEST_F(CommentTest, LockedDoorTextUntilTheStoryReachesTheRoom) {
    comment.locked = true;
    // Progress 1 is short of column 2, so the door text stays and so does the flag.
    Update(1, 2);
    EXPECT_EQ(rec::Texts(), Texts{Locked});
    EXPECT_TRUE(comment.locked);

    // Progress equal to the room column: one frame of the bare window...
    rec::ClearLog();
    Update(3, 3);
    EXPECT_EQ(rec::Texts(), Texts{});
    EXPECT_EQ(rec::Count(Op::DrawImage), 1);
    EXPECT_FALSE(comment.locked);
    EXPECT_TRUE(comment.shown);

    // ...then the story's text for that pair.
    rec::ClearLog();
    Update(3, 3);
    EXPECT_EQ(rec::Texts(), Texts{SomethingThere});
}

TEST_F(CommentTest, ActionKeyClosesTheWindowInTheFrameItOpened) {
    for (int key : {kit::key::Enter, kit::key::Space}) {
        SCOPED_TRACE(key);
        // The first key's pass leaves the window closed and the key held, so the second key needs
        // a fresh start.
        SetUp();
        comment.shown = true;
        comment.locked = true;
        rec::SetKey(key, true);
        Update(1, 2);
        EXPECT_EQ(rec::Texts(), Texts{Locked}) << "drawn in the frame it closes";
        EXPECT_FALSE(comment.shown);
        EXPECT_FALSE(comment.locked);

        rec::ClearLog();
        // The key is still held here; a closed window neither draws nor opens again on it.
        Update(1, 2);
        EXPECT_EQ(rec::Count(Op::DrawImage), 0);
    }
}

TEST_F(CommentTest, ClosingSetsASeenMonsterLooseAndTheEpilogueEndsTheGame) {
    // After closing, active is true if the enemy was visible or already active: visible but
    // inactive gives true, neither gives false. The scene leaves Play only in the row with
    // progress 5.
    struct {
        bool visible, active;
        int progress;
        bool wantActive;
        int wantState;
    } const cases[] = {
        {true, false, 1, true, Play},    // the first sighting starts the chase
        {true, true, 2, true, Play},     // already chasing: stays so
        {false, false, 1, false, Play},  // unseen: nothing to set loose
        {false, true, 3, true, Play},    // closing never stops a chase
        {false, false, 5, false, GameClear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "visible " << c.visible << " active " << c.active
                                        << " progress " << c.progress);
        SetUp();
        enemy.visible = c.visible;
        enemy.active = c.active;
        comment.shown = true;
        rec::SetKey(kit::key::Space, true);
        Update(c.progress, 1);
        EXPECT_FALSE(comment.shown);
        EXPECT_EQ(enemy.active, c.wantActive);
        EXPECT_EQ(scene.state, c.wantState);
    }
}

TEST_F(CommentTest, ClosingTheEpilogueSilencesFootstepsAndChaseForTheClearScreen) {
    kit::PlaySound(player.walkSound, kit::PlayMode::Loop);
    // The flag is state of its own beside the sound, and both must be cleared: checking the loop
    // alone would miss a flag left on.
    player.walkSoundOn = true;
    kit::PlaySound(enemy.runBgm, kit::PlayMode::Loop);
    enemy.bgmOn = true;
    comment.shown = true;
    rec::SetKey(kit::key::Enter, true);
    Update(5, 2);
    EXPECT_EQ(scene.state, GameClear);
    EXPECT_FALSE(rec::SoundLooping(player.walkSound));
    EXPECT_FALSE(player.walkSoundOn);
    EXPECT_FALSE(rec::SoundLooping(enemy.runBgm));
    EXPECT_FALSE(enemy.bgmOn);
}

TEST_F(CommentTest, NewGameOpensTheWindowAndLeavesLockedAlone) {
    EXPECT_EQ(rec::PathOf(comment.image), "RuvoImg/Comment.png");
    comment.shown = false;
    // Set to true beforehand so that an Init that cleared it would fail the check.
    comment.locked = true;
    comment.Init();
    EXPECT_TRUE(comment.shown);
    EXPECT_TRUE(comment.locked);
}

}  // namespace
