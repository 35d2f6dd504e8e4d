// A whole game through the main loop on a small school: the title, a new
// game with its opening message, a walk to the first key, a door and stairs up
// to the corridor where the monster is first seen, the chase, the catch, the
// game-over screen and the way back to the title.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/recording/recording.h"
#include "main/game.h"
#include "support/playthrough_bot.h"
#include "support/scratch_dir.h"
#include "support/story.h"

namespace rec = kit::recording;
using namespace playthrough;

namespace {

// Room (0,0): a door at tile (25, 6), right of the start. Room (1,0): stairs
// at tile 20 of its row 6, two columns forward to room (3,0).
std::string CollisionMap() {
    std::string text;
    for (int row = 0; row < Collision::Rows; ++row) {
        for (int column = 0; column < Collision::Columns; ++column) {
            int kind = 0;
            if (row == 6 && column == 25) kind = 2;
            if (row == 6 && column == 30 + 20) kind = 4;
            text += (column ? "," : "") + std::to_string(kind);
        }
        text += "\n";
    }
    return text;
}

// A key at grid (22, 6), a few steps right of the start.
std::string Items() {
    std::string text;
    for (int row = 0; row <= 6; ++row) text += row == 6 ? ",,,,,,,,,,,,,,,,,,,,,,1\n" : "\n";
    return text;
}

class FirstChaseScenario : public ::testing::Test {
protected:
    void SetUp() override {
        rec::Reset();
        rec::PretendFilesExist(true);
        dir.Write("Collision.csv", CollisionMap());
        dir.Write("Tool.csv", "0\n");
        dir.Write("Item.csv", Items());
        game = CreateGame();
    }
    void TearDown() override { rec::Reset(); }

    // Runs the game through the tasks (see support/playthrough_bot.h).
    void Run(std::vector<Task> tasks) {
        bot = std::make_unique<Bot>(*game);
        bot->Run(std::move(tasks), 5000);
        ASSERT_EQ(bot->failure(), "") << bot->Summary();
    }

    ScratchDir dir;
    std::unique_ptr<Game> game;
    std::unique_ptr<Bot> bot;
};

TEST_F(FirstChaseScenario, FromTheTitleToTheCatchAndBackToTheTitle) {
    using namespace kit::key;
    int xOnTheKey = 0;
    int progressAfterTheKey = 0;
    Run({
        Idle("title", [](const Game& g,
                         const Stretch& s) { return g.scene->state == Title && s.frames >= 2; }),
        Hold("new game", {Enter}, InState(Play)),
        Hold("opening", {Right}, Frames(3)),
        Hold("close opening", {Enter}, Frames(1)),
        Hold("walk to the key", {Right},
             [](const Game& g, const Stretch&) { return g.player->x >= 1376; }),
        Hold("pick up", {Space}, Frames(1)),
        Idle("read",
             [&](const Game& g, const Stretch& s) {
                 xOnTheKey = g.player->x;
                 progressAfterTheKey = g.item->progress;
                 return s.frames >= 1;
             }),
        Hold("close key message", {Enter}, Frames(1)),
        Hold("walk to the door", {Right},
             [](const Game& g, const Stretch&) { return g.collision->roomX == 1; }),
        Hold("walk to the stairs", {Right},
             [](const Game& g, const Stretch&) { return g.collision->roomX == 3; }),
        Idle("sighting", [](const Game& g, const Stretch&) { return g.comment->shown; }),
        Idle("look", Frames(2)),
        Hold("close sighting", {Enter}, Frames(1)),
        Idle("chase", InState(GameOver)),
        Idle("game over", Frames(3)),
        Hold("back to the title", {Enter}, InState(Title)),
        Idle("title again", Frames(2)),
    });

    const Game& g = *game;
    auto seen = [this](const std::string& task) -> const Stretch& { return bot->Seen(task); };

    // The title with its music; Enter starts a new game.
    EXPECT_TRUE(seen("title").Drew(g.scene->titleImage));

    // The opening message holds the pupil still, drawn standing sideways.
    EXPECT_TRUE(seen("opening").DrewText(message::Opening));
    EXPECT_TRUE(seen("opening").Drew(g.player->imgNormal));
    EXPECT_FALSE(seen("opening").DrewText(key_help::Heading)) << "no key help under a message";
    EXPECT_EQ(xOnTheKey, 1378);

    // One key, one sound, and its message in the very frame of the pick-up.
    EXPECT_EQ(seen("pick up").Plays(g.item->pickUpSound), 1);
    EXPECT_TRUE(seen("pick up").DrewText(message::ToolRoomKey));
    EXPECT_TRUE(seen("read").DrewText(message::ToolRoomKey));
    EXPECT_EQ(progressAfterTheKey, 1);

    // Footsteps while walking; the door sound on the way through.
    EXPECT_EQ(seen("walk to the key").Plays(g.player->walkSound), 1);
    EXPECT_EQ(seen("walk to the door").Plays(g.collision->doorSound), 1);

    // First seen in room 3: the message, and the monster where it waits.
    EXPECT_TRUE(seen("look").DrewText(message::SomethingThere));
    EXPECT_TRUE(seen("look").Drew(g.enemy->imgIdle));

    // Closing the message sets it loose with its music, until the catch.
    EXPECT_EQ(seen("chase").Plays(g.enemy->runBgm), 1);
    EXPECT_GT(seen("chase").frames, 10);
    EXPECT_TRUE(seen("game over").Drew(g.scene->gameOverImage));
    EXPECT_FALSE(seen("game over").Drew(g.player->imgNormal)) << "no play frame after the catch";

    // Back on the title: its music again, the chase and the footsteps silent,
    // and a new game waiting with the opening message.
    EXPECT_TRUE(seen("title again").Drew(g.scene->titleImage));
    EXPECT_TRUE(rec::SoundLooping(g.scene->titleBgm));
    EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm));
    EXPECT_FALSE(rec::SoundLooping(g.player->walkSound));
    EXPECT_EQ(g.collision->roomX, 0);
    EXPECT_EQ(g.item->progress, 0);
    EXPECT_TRUE(g.comment->shown);
    EXPECT_FALSE(g.enemy->active);
}

}  // namespace
