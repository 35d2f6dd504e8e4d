// A whole game through the main loop on a small school: the title, a new
// game with its opening message, a walk to the first key, a door and stairs up
// to the corridor where the monster is first seen, the chase, the catch, the
// game-over screen and the way back to the title.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/recording/recording.h"
#include "main/game.h"
#include "support/scratch_dir.h"

namespace rec = kit::recording;
using rec::Op;

namespace {

// One stretch of the script: the keys held in its frames, and when it is over.
struct Step {
    std::string name;
    std::vector<int> keys;
    std::function<bool(const Game&, int framesInStep)> done;
};

// What a stretch left in the log and in the game.
struct Seen {
    std::vector<rec::Event> events;
    int frames = 0;
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.op == Op::Text) out.push_back(e.text);
        return out;
    }
    bool Drew(int image) const {
        for (const auto& e : events)
            if ((e.op == Op::DrawImage || e.op == Op::DrawScaled) && e.handle == image)
                return true;
        return false;
    }
    int Plays(int sound) const {
        int n = 0;
        for (const auto& e : events)
            if (e.op == Op::Play && e.handle == sound) ++n;
        return n;
    }
};

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const auto& t : texts)
        if (t == text) return true;
    return false;
}

// Room (0,0): a door at tile (25, 6), right of the start. Room (1,0): stairs
// at tile 20 of its row 6, two columns forward to room (3,0).
std::string Collision() {
    std::string text;
    for (int row = 0; row < 36; ++row) {
        for (int column = 0; column < 150; ++column) {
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
        dir.Write("Collision.csv", Collision());
        dir.Write("Tool.csv", "0\n");
        dir.Write("Item.csv", Items());
        game = CreateGame();
    }
    void TearDown() override { rec::Reset(); }

    // Runs the game with the steps scripted frame by frame; every key press
    // ends during the next wait, as a short press would.
    void Run(std::vector<Step> steps) {
        size_t current = 0;
        int stepStart = 0;
        rec::OnWait([](int) { rec::ReleaseAllKeys(); });
        rec::OnPump([&](int frames) {
            while (current < steps.size() &&
                   steps[current].done(*game, frames - stepStart)) {
                seen[steps[current].name].frames = frames - stepStart;
                seen[steps[current].name].events = rec::Log();
                rec::ClearLog();
                stepStart = frames;
                ++current;
            }
            rec::ReleaseAllKeys();
            if (current == steps.size() || frames > 5000) {
                rec::CloseWindow();
                return;
            }
            for (int key : steps[current].keys) rec::SetKey(key, true);
        });
        RunGame(*game);
        ASSERT_EQ(current, steps.size()) << "stuck in " << steps[current].name;
    }

    static std::function<bool(const Game&, int)> Frames(int n) {
        return [n](const Game&, int frames) { return frames >= n; };
    }

    ScratchDir dir;
    std::unique_ptr<Game> game;
    std::map<std::string, Seen> seen;
};

TEST_F(FirstChaseScenario, FromTheTitleToTheCatchAndBackToTheTitle) {
    using namespace kit::key;
    int xOnTheKey = 0;
    int progressAfterTheKey = 0;
    Run({
        {"title", {}, [](const Game& g, int f) { return g.scene->state == Title && f >= 2; }},
        {"new game", {Enter}, [](const Game& g, int) { return g.scene->state == Play; }},
        {"opening", {Right}, Frames(3)},
        {"close opening", {Enter}, Frames(1)},
        {"walk to the key", {Right},
         [](const Game& g, int) { return g.player->x >= 1376; }},
        {"pick up", {Space}, Frames(1)},
        {"read", {}, [&](const Game& g, int f) {
             xOnTheKey = g.player->x;
             progressAfterTheKey = g.item->progress;
             return f >= 1;
         }},
        {"close key message", {Enter}, Frames(1)},
        {"walk to the door", {Right}, [](const Game& g, int) { return g.collision->roomX == 1; }},
        {"walk to the stairs", {Right},
         [](const Game& g, int) { return g.collision->roomX == 3; }},
        {"sighting", {}, [](const Game& g, int) { return g.comment->shown; }},
        {"look", {}, Frames(2)},
        {"close sighting", {Enter}, Frames(1)},
        {"chase", {}, [](const Game& g, int) { return g.scene->state == GameOver; }},
        {"game over", {}, Frames(3)},
        {"back to the title", {Enter}, [](const Game& g, int) { return g.scene->state == Title; }},
        {"title again", {}, Frames(2)},
    });

    const Game& g = *game;
    const std::string opening = "あれ？\nまだ誰も来てない？";
    const std::string toolRoomKey = "用具室のカギを手に入れた";
    const std::string somethingThere = "............あれ...？\n何か.......いる.......？";

    // The title with its music; Enter starts a new game.
    EXPECT_TRUE(seen["title"].Drew(g.scene->titleImage));

    // The opening message holds the pupil still, drawn standing sideways.
    EXPECT_TRUE(Contains(seen["opening"].Texts(), opening));
    EXPECT_TRUE(seen["opening"].Drew(g.player->imgNormal));
    EXPECT_FALSE(Contains(seen["opening"].Texts(), "操作説明\n")) << "no key help under a message";
    EXPECT_EQ(xOnTheKey, 1378);

    // One key, one sound, and its message in the very frame of the pick-up.
    EXPECT_EQ(seen["pick up"].Plays(g.item->pickUpSound), 1);
    EXPECT_TRUE(Contains(seen["pick up"].Texts(), toolRoomKey));
    EXPECT_TRUE(Contains(seen["read"].Texts(), toolRoomKey));
    EXPECT_EQ(progressAfterTheKey, 1);

    // Footsteps while walking; the door sound on the way through.
    EXPECT_EQ(seen["walk to the key"].Plays(g.player->walkSound), 1);
    EXPECT_EQ(seen["walk to the door"].Plays(g.collision->doorSound), 1);

    // First seen in room 3: the message, and the monster where it waits.
    EXPECT_TRUE(Contains(seen["look"].Texts(), somethingThere));
    EXPECT_TRUE(seen["look"].Drew(g.enemy->imgIdle));

    // Closing the message sets it loose with its music, until the catch.
    EXPECT_EQ(seen["chase"].Plays(g.enemy->runBgm), 1);
    EXPECT_GT(seen["chase"].frames, 10);
    EXPECT_TRUE(seen["game over"].Drew(g.scene->gameOverImage));
    EXPECT_FALSE(seen["game over"].Drew(g.player->imgNormal)) << "no play frame after the catch";

    // Back on the title: its music again, the chase and the footsteps silent,
    // and a new game waiting with the opening message.
    EXPECT_TRUE(seen["title again"].Drew(g.scene->titleImage));
    EXPECT_TRUE(rec::SoundLooping(g.scene->titleBgm));
    EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm));
    EXPECT_FALSE(rec::SoundLooping(g.player->walkSound));
    EXPECT_EQ(g.collision->roomX, 0);
    EXPECT_EQ(g.item->progress, 0);
    EXPECT_TRUE(g.comment->shown);
    EXPECT_FALSE(g.enemy->active);
}

}  // namespace
