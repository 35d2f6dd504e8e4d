// Whole games on the shipped maps, played frame by frame through the real
// loop by a bot that walks with the game's own collision code: the story from
// the title to the clear screen, a catch, and a save continued from the title.
// All three follow the one story (support/story.h) with the checks below, the
// last two as far as they go along it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/recording/recording.h"
#include "main/game.h"
#include "support/playthrough_bot.h"
#include "support/story.h"
#include "world/map.h"
#include "world/school.h"

namespace rec = kit::recording;
using namespace playthrough;
using namespace story;
using kit::key::Down;
using kit::key::Enter;
using kit::key::Esc;

namespace {

// What the story must show on the way; each check runs when its task is over.
std::vector<Task> CheckedStory(const Game& game) {
    // The checks are hung on the story's tasks by name, so each name below has to match one in
    // WholeStory, and renaming a task there means renaming it here too.
    std::vector<Task> tasks = WholeStory(game);
    auto check = [&tasks](const std::string& task,
                          std::function<void(const Game&, const Stretch&)> c) {
        CheckAt(tasks, task, std::move(c));
    };

    // The title, a new game and its opening message.
    check("title",
          [](const Game& g, const Stretch&) { EXPECT_TRUE(rec::SoundLooping(g.scene->titleBgm)); });
    // The pupil's picture is chosen by the message after the pupil is drawn,
    // so the standing picture shows from the second frame on.
    check("opening", [](const Game& g, const Stretch& s) {
        EXPECT_TRUE(g.comment->shown);
        EXPECT_TRUE(s.Drew(g.player->imgNormal)) << "standing sideways";
        EXPECT_FALSE(s.DrewText(key_help::Heading)) << "no key help under a message";
        // The new game's starting place. The same four numbers are expected after a catch and
        // after quitting to the title, so moving the start means changing them in those checks as
        // well.
        EXPECT_EQ(PlaceOf(g), (Place{0, 0, 1300, 400}));
    });

    // The first key, and the tool room it opens.
    check("to the tool-room key", [](const Game& g, const Stretch& s) {
        EXPECT_EQ(g.item->progress, 0);
        EXPECT_TRUE(s.DrewText(key_help::Heading));
        EXPECT_TRUE(g.item->itemShown) << "the key glints by the blackboard";
    });
    check("pick up the tool-room key", [](const Game& g, const Stretch& s) {
        // Counted over the whole task, so a key picked up again on a later frame of it would give
        // 2 and fail. Progress is looked at one task later, where it has gone from 0 to 1.
        EXPECT_EQ(s.Plays(g.item->pickUpSound), 1);
        EXPECT_TRUE(s.DrewText(message::ToolRoomKey));
        EXPECT_TRUE(g.comment->shown);
    });
    check("into the tool room", [](const Game& g, const Stretch& s) {
        EXPECT_EQ(g.item->progress, 1);
        EXPECT_EQ(s.Plays(g.collision->doorSound), 1);
        EXPECT_FALSE(s.DrewText(message::Locked)) << "the key opened the door";
    });

    // Down to the landing, where the monster is first seen.
    check("the monster is seen", [](const Game& g, const Stretch& s) {
        // Being seen and giving chase are separate flags. Here the monster is visible but not
        // active, in the dark storage active but not visible, so neither can stand in for the
        // other.
        EXPECT_TRUE(g.enemy->visible);
        EXPECT_FALSE(g.enemy->active) << "it waits until the message is closed";
        EXPECT_TRUE(s.Drew(g.enemy->imgIdle));
        EXPECT_EQ(g.item->progress, 1);
        EXPECT_LT(g.player->y, 3 * TileSize) << "on the landing";
    });
    check("close the sighting", [](const Game& g, const Stretch&) {
        EXPECT_TRUE(g.enemy->active) << "closing the message sets it loose";
        // The task ends before that step, so silence is right here and the loop is expected only
        // from the next check on.
        EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm)) << "it starts with its first step";
    });
    check("into the dark storage", [](const Game& g, const Stretch&) {
        EXPECT_TRUE(g.enemy->active) << "it follows through the door";
        EXPECT_TRUE(rec::SoundLooping(g.enemy->runBgm));
        EXPECT_FALSE(g.enemy->visible) << "unseen in the dark";
    });

    // Hiding in the dark loses it.
    check("to the locker", [](const Game& g, const Stretch&) {
        EXPECT_TRUE(g.enemy->active);
        EXPECT_FALSE(g.enemy->visible);
    });
    check("hide", [](const Game& g, const Stretch&) {
        EXPECT_EQ(g.item->progress, 2);
        EXPECT_FALSE(g.enemy->active) << "it lost the pupil";
    });
    check("inside", [](const Game& g, const Stretch& s) {
        EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm)) << "the chase is over";
        EXPECT_FALSE(s.Drew(g.player->image)) << "nobody in sight";
    });
    check("come out", [](const Game& g, const Stretch&) {
        EXPECT_FALSE(g.enemy->active);
        EXPECT_EQ(g.item->progress, 2);
    });
    check("down to the entrance", [](const Game& g, const Stretch& s) {
        EXPECT_FALSE(s.DrewText(message::SomethingThere)) << "the monster is no news now";
        EXPECT_FALSE(g.enemy->active);
    });

    // The study-room key, the monster by the study room, the last key.
    check("pick up the study-room key",
          [](const Game&, const Stretch& s) { EXPECT_TRUE(s.DrewText(message::StudyRoomKey)); });
    check("the monster waits", [](const Game& g, const Stretch&) {
        EXPECT_TRUE(g.enemy->visible);
        // An exact match, so the task has to end while the monster still stands where it was put;
        // one step would fail it. That it comes after the pupil is checked at the next door.
        EXPECT_EQ(g.enemy->x, 1200);
        EXPECT_EQ(g.enemy->y, 950);
    });
    check("into the study room",
          [](const Game& g, const Stretch&) { EXPECT_TRUE(g.enemy->active) << "it follows"; });
    check("pick up the front-entrance key", [](const Game&, const Stretch& s) {
        EXPECT_TRUE(s.DrewText(message::FrontEntranceKey));
    });

    // The last chase, the way out and the title again.
    check("the last chase", [](const Game& g, const Stretch&) {
        EXPECT_TRUE(g.enemy->active);
        EXPECT_TRUE(g.enemy->visible);
        EXPECT_EQ(g.enemy->x, 800);
        EXPECT_EQ(g.enemy->y, 800);
    });
    check("the epilogue", [](const Game& g, const Stretch&) {
        EXPECT_TRUE(g.comment->shown);
        EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm)) << "the chase is over";
    });
    // One start over the whole task shows that the music is not begun again on every frame. That
    // it then keeps looping is the next check's.
    check("leave the clear screen",
          [](const Game& g, const Stretch& s) { EXPECT_EQ(s.Plays(g.scene->titleBgm), 1); });
    check("the title again",
          [](const Game& g, const Stretch&) { EXPECT_TRUE(rec::SoundLooping(g.scene->titleBgm)); });
    return tasks;
}

// Gives each test a fresh recording and a fresh game. The order of the members counts: assets is
// constructed before SetUp creates the game, and the bot, declared last, is destroyed before the
// game it plays. TearDown runs ahead of both, with the game still alive.
class Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        rec::Reset();
        game = CreateGame();
    }
    void TearDown() override { rec::Reset(); }

    // Each call makes a new bot, so the failure, the catch and the frame count are those of the
    // latest run only, and the frame limit starts afresh.
    void Run(std::vector<Task> tasks) {
        bot = std::make_unique<Bot>(*game);
        // The story takes some 3100 frames; a stuck task ends the run early.
        bot->Run(std::move(tasks), 8000);
    }

    InAssetsDir assets;
    std::unique_ptr<Game> game;
    std::unique_ptr<Bot> bot;
};

// Puts b's tasks after a's, so that a test can play part of the shared story and go on with steps
// of its own.
std::vector<Task> operator+(std::vector<Task> a, std::vector<Task> b) {
    for (Task& t : b) a.push_back(std::move(t));
    return a;
}

}  // namespace

TEST_F(Playthrough, TheWholeStoryFromTheTitleToTheClearScreen) {
    Run(CheckedStory(*game));
    // Fatal, because a run that stopped early makes the numbers below meaningless. A catch frame
    // of -1 means that the pupil was not caught.
    ASSERT_EQ(bot->failure(), "") << bot->Summary();
    EXPECT_EQ(bot->caughtAtFrame(), -1) << bot->Summary();
    RecordProperty("frames", bot->frames());
    RecordProperty("closest", bot->closest().spare);
}

TEST_F(Playthrough, StandingInTheLightAfterTheSightingIsCaught) {
    // Out of the dark onto the lit floor, and no hiding: it comes through the
    // walls after the pupil.
    std::vector<Task> tasks = CaughtInTheLight(CheckedStory(*game));
    CheckAt(tasks, "onto the lit floor", [](const Game& g, const Stretch&) {
        EXPECT_TRUE(g.enemy->active);
        EXPECT_TRUE(rec::SoundLooping(g.enemy->runBgm));
    });
    CheckAt(tasks, "wait for it", [](const Game& g, const Stretch&) {
        EXPECT_EQ(g.scene->state, GameOver);
        EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm)) << "the catch ends the chase music";
        // Both limits are strict: with the pupil at (1300, 400), the monster would have to be at x
        // 1269 to 1331 and y 349 to 451.
        EXPECT_LT(std::abs(g.enemy->x - g.player->x), 32);
        EXPECT_LT(std::abs(g.enemy->y - g.player->y), 52);
    });
    CheckAt(tasks, "game over", [](const Game& g, const Stretch& s) {
        EXPECT_EQ(g.scene->state, GameOver);
        EXPECT_FALSE(s.Drew(roomTable[0][3].image)) << "no play frame after the catch";
        EXPECT_FALSE(s.DrewText(key_help::Heading));
    });
    CheckAt(tasks, "the title after the catch", [](const Game& g, const Stretch&) {
        EXPECT_TRUE(rec::SoundLooping(g.scene->titleBgm));
        EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm));
        EXPECT_FALSE(rec::SoundLooping(g.player->walkSound));
        // The game is set up again on the way back to the title, not when a new game is chosen, so
        // the live values are already the starting ones while the title shows.
        EXPECT_EQ(PlaceOf(g), (Place{0, 0, 1300, 400})) << "a new game is set up";
        EXPECT_EQ(g.item->progress, 0);
        EXPECT_FALSE(g.enemy->active);
    });
    Run(std::move(tasks));
    ASSERT_EQ(bot->failure(), "") << bot->Summary();
    EXPECT_NE(bot->caughtAtFrame(), -1);
    RecordProperty("frames", bot->frames());
}

TEST_F(Playthrough, ASaveInTheToolRoomContinuesFromTheTitle) {
    // Filled in when the save task ends and compared after the continue, by lambdas that capture
    // it by reference, so it has to live until Run returns. It cannot be set here: the tasks are
    // only being listed, and nothing has been played yet.
    Place saved;
    Run(Through(CheckedStory(*game), "into the tool room") +
        std::vector<Task>{
            Then(Hold("open the menu to save", {Esc},
                      [](const Game& g, const Stretch&) { return g.menu->open; }),
                 [](const Game& g, const Stretch&) {
                     EXPECT_EQ(g.menu->cursor, Menu::CloseEntry) << "on its first entry";
                 }),
            Hold("to the save entry", {Down},
                 [](const Game& g, const Stretch&) { return g.menu->cursor == Menu::SaveEntry; }),
            Then(Hold("save", {Enter},
                      [](const Game& g, const Stretch& s) {
                          // Saving leaves the menu open, so there is no closing to wait for; the
                          // sound of the choice tells that Enter was taken.
                          return s.Plays(g.scene->enterSound) > 0;
                      }),
                 [&](const Game& g, const Stretch&) {
                     saved = PlaceOf(g);
                     EXPECT_TRUE(g.menu->open) << "saving keeps the menu open";
                     EXPECT_EQ(g.menu->snapshot.roomX, 2);
                     EXPECT_EQ(g.menu->snapshot.progress, 1);
                 }),
            Hold("to the title entry", {Down},
                 [](const Game& g, const Stretch&) { return g.menu->cursor == Menu::TitleEntry; }),
            Hold("back to the title", {Enter}, InState(Title)),
            Then(Idle("title after the save",
                      [](const Game& g, const Stretch& s) { return s.Drew(g.scene->titleImage); }),
                 [](const Game& g, const Stretch&) {
                     // The live game is back at its starting values here, so the place and
                     // progress found after the continue cannot be left over from before the save.
                     EXPECT_EQ(PlaceOf(g), (Place{0, 0, 1300, 400}));
                     EXPECT_EQ(g.item->progress, 0);
                 }),
            Hold("to continue", {Down},
                 [](const Game& g, const Stretch&) {
                     return g.scene->cursor == Scene::ContinueEntry;
                 }),
            Hold("continue", {Enter}, InState(Play)),
            Then(Idle("resumed", Frames(2)),
                 [&](const Game& g, const Stretch& s) {
                     // The two frames pass with no key held, so the pupil has not walked and an
                     // exact match is right. The absent messages below show that continuing does
                     // not replay what was said before the save.
                     EXPECT_EQ(PlaceOf(g), saved);
                     EXPECT_EQ(g.item->progress, 1);
                     EXPECT_FALSE(g.comment->shown);
                     EXPECT_FALSE(g.menu->open);
                     EXPECT_TRUE(s.Drew(roomTable[0][2].image)) << "the tool room";
                     EXPECT_TRUE(s.DrewText(key_help::Heading));
                     EXPECT_FALSE(s.DrewText(message::Opening));
                     EXPECT_FALSE(s.DrewText(message::ToolRoomKey));
                 }),
            // The story goes on from there: the key still opens the way on.
            WalkInto("on to the corridor's east end", 1, 0, TileCentre(2, 0, 27, 16),
                     [](const Place& p) { return p.x > 25 * TileSize; }),
        });
    ASSERT_EQ(bot->failure(), "") << bot->Summary();
    EXPECT_EQ(bot->caughtAtFrame(), -1);
    RecordProperty("frames", bot->frames());
}

// A browser may throw a hidden page away mid-game: the next start comes back
// to the same room, progress, pupil and monster, paused; the save made
// before it is still the title's to continue from, and quitting from the
// title lets it all go.
TEST_F(Playthrough, AGameKeptFromALostPageGoesOnPausedWhereItStood) {
    Place before;
    Run(Through(CheckedStory(*game), "out of the classroom again") +
        std::vector<Task>{
            Hold("open the menu to save", {Esc},
                 [](const Game& g, const Stretch&) { return g.menu->open; }),
            Hold("to the save entry", {Down},
                 [](const Game& g, const Stretch&) { return g.menu->cursor == Menu::SaveEntry; }),
            Hold("save", {Enter},
                 [](const Game& g, const Stretch& s) { return s.Plays(g.scene->enterSound) > 0; }),
            Hold("to the close entry", {kit::key::Up},
                 [](const Game& g, const Stretch&) { return g.menu->cursor == Menu::CloseEntry; }),
            Hold("close the menu", {Enter},
                 [](const Game& g, const Stretch&) { return !g.menu->open; }),
            Then(WalkInto("into the tool room", 2, 0, TileCentre(1, 0, 6, 5)),
                 [&](const Game& g, const Stretch&) { before = PlaceOf(g); }),
        });
    ASSERT_EQ(bot->failure(), "") << bot->Summary();
    // Stops the test if nothing was kept, as the next line reads through the optional. The copy is
    // the test's own, taken before the recording is reset.
    ASSERT_TRUE(rec::Kept().has_value());
    const kit::KeptGame kept = *rec::Kept();
    EXPECT_TRUE(kept.playing);
    // The numbers stand in the order of a Snapshot's fields, counted from 0: 6 is roomX and 8 is
    // progress. The game in play is in room 2 and the save in room 1, so the differing values show
    // that neither overwrote the other.
    EXPECT_EQ(kept.now[6], 2) << "the tool room";
    EXPECT_EQ(kept.now[8], 1) << "the first key taken";
    EXPECT_EQ(kept.saved[6], 1) << "saved in the corridor";

    // The page comes back: a new start, handed what was kept.
    rec::Reset();
    // Handed over after the reset and before the new game is created, so that the new start has it
    // from the beginning.
    rec::SetKeptGame(kept);
    // This frees the first game while the first bot still exists; that bot is not to be asked
    // anything more, and the Run below puts a new one in its place.
    game = CreateGame();
    Run({
        Then(Idle("back", Frames(2)),
             [&](const Game& g, const Stretch& s) {
                 EXPECT_EQ(g.scene->state, Play);
                 EXPECT_TRUE(g.menu->open) << "paused, so that nothing is caught meanwhile";
                 EXPECT_EQ(g.menu->cursor, Menu::CloseEntry);
                 EXPECT_EQ(PlaceOf(g), before);
                 EXPECT_EQ(g.item->progress, 1);
                 EXPECT_FALSE(s.Drew(g.scene->titleImage));
                 EXPECT_TRUE(s.Drew(g.player->imgNormal)) << "the pupil stands there";
                 EXPECT_TRUE(s.Drew(roomTable[0][2].image)) << "the tool room";
                 EXPECT_FALSE(rec::SoundLooping(g.scene->titleBgm));
                 EXPECT_EQ(g.menu->snapshot.roomX, 1) << "the save is still there";
             }),
        Hold("close the menu", {Enter},
             [](const Game& g, const Stretch&) { return !g.menu->open; }),
        Hold("open it again", {Esc}, [](const Game& g, const Stretch&) { return g.menu->open; }),
        Hold("to the title entry", {Down},
             [](const Game& g, const Stretch&) { return g.menu->cursor == Menu::TitleEntry; }),
        Hold("back to the title", {Enter}, InState(Title)),
        Then(Idle("the title", Frames(2)),
             [](const Game&, const Stretch&) {
                 // A fatal check in a lambda leaves only the lambda, not the test. It is here to
                 // guard the two reads through the optional below.
                 ASSERT_TRUE(rec::Kept().has_value());
                 EXPECT_FALSE(rec::Kept()->playing) << "no game in play on the title";
                 EXPECT_EQ(rec::Kept()->saved[6], 1);
             }),
        Hold("to quit", {Down},
             [](const Game& g, const Stretch&) { return g.scene->cursor == Scene::QuitEntry; }),
        Hold("quit", {Enter}, InState(Quit)),
    });
    EXPECT_EQ(bot->failure(), "") << bot->Summary();
    // Going back to the title only ended the game in play and left the save kept; after quitting,
    // both have to be gone. Checked two ways: that forgetting was asked for, and that nothing is
    // left.
    EXPECT_TRUE(rec::KeptGameForgotten());
    EXPECT_FALSE(rec::Kept().has_value());
}
