// Keys of the player's own, set in the settings panel in the middle of a
// game: F1 opens the panel and the game holds while it is open; a key given
// to walking left walks left, the arrow it replaced walks no more until it is
// given back, and no choice takes the last key away from a game key, or a key
// from the game key that has it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kit/recording/recording.h"
#include "kit/settings.h"
#include "main/game.h"
#include "support/playthrough_bot.h"
#include "support/story.h"

namespace rec = kit::recording;
using kit::settings::GameKey;
using namespace playthrough;

namespace {

using Names = std::vector<std::string>;

const Names& KeysOf(GameKey key) {
    return rec::PlayerSettings().Current().keys[static_cast<int>(key)];
}

// The panel's rows from the top: music, effects, then the seven game keys.
Names Down(int rows) { return Names(static_cast<std::size_t>(rows), "Down"); }
Names Then(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const Names LeftRow = Down(4), EnterRow = Down(6), EscRow = Down(8);

TEST(SettingsKeysScenario, ARemappedKeyWalksAndTheOldOneOnlyIfKept) {
    InAssetsDir assets;
    rec::Reset();
    auto game = CreateGame();
    using namespace kit::key;

    // Holds keys by name for a few frames, checking how far the pupil went
    // left (and that nothing else moved it), then walks back.
    auto walk = [&](std::string name, Names keys, bool walks) {
        auto from = std::make_shared<Place>();
        Task start = Idle(name + ": stand", [from](const Game& g, const Stretch& s) {
            *from = PlaceOf(g);
            return s.frames >= 1;
        });
        Task hold = Then(HoldNamed(name, std::move(keys), Frames(8)),
                         [from, name, walks](const Game& g, const Stretch&) {
                             const Place now = PlaceOf(g);
                             EXPECT_EQ(now.y, from->y) << name;
                             if (walks) EXPECT_LT(now.x, from->x - 20) << name;
                             else EXPECT_EQ(now.x, from->x) << name;
                         });
        // Back to where it stood, on the right arrow, ready for the next walk.
        return std::vector<Task>{start, hold, Hold(name + ": back", {Right}, Frames(8))};
    };
    // The panel worked by keys in the middle of play: the game shows not a
    // frame until it closes, and the panel's keys reach the game not at all.
    auto panel = [](std::string name, Names keys) {
        const std::size_t presses = keys.size();
        return Then(PressNamed(name, std::move(keys)),
                    [name, presses](const Game& g, const Stretch& s) {
                        EXPECT_GT(presses, 2u);
                        EXPECT_EQ(s.frames, 1) << name << ": the game held";
                        EXPECT_EQ(g.scene->state, Play) << name;
                        EXPECT_FALSE(g.menu->open) << name << ": Esc closed the panel only";
                        EXPECT_FALSE(rec::PlayerSettings().PanelOpen()) << name;
                    });
    };

    std::vector<Task> tasks = {
        Idle("title", [](const Game& g,
                         const Stretch& s) { return g.scene->state == Title && s.frames >= 2; }),
        Hold("new game", {Enter}, InState(Play)),
        story::CloseMessage("close the opening"),
        // Left's first key becomes J.
        panel("J for left", Then(Then({"F1"}, LeftRow), {"Enter", "J", "Esc"})),
    };
    auto add = [&tasks](std::vector<Task> more) {
        tasks.insert(tasks.end(), more.begin(), more.end());
    };
    // The key help names J where it named the left arrow, and the rest as
    // they are.
    tasks.push_back(
        Then(Idle("the key help names J", Frames(2)), [](const Game&, const Stretch& s) {
            const std::vector<std::string> drawn = s.Texts();
            const std::set<std::string> help(drawn.begin(), drawn.end());
            EXPECT_EQ(help, (std::set<std::string>{key_help::Heading,
                                                   "移動:上/J/下/右\nアクション:EnterかSpace\n",
                                                   "メニュー:Escキー\n"}));
        }));
    add(walk("J walks left", {"J"}, true));
    add(walk("the arrow walks no more", {"Left"}, false));
    // The arrow comes back as Left's second key: both walk, alone or together.
    tasks.push_back(panel("the arrow kept as well",
                          Then(Then({"F1"}, LeftRow), {"Right", "Enter", "Left", "F1"})));
    add(walk("the arrow walks again", {"Left"}, true));
    add(walk("J still walks", {"J"}, true));
    add(walk("both at once", {"J", "Left"}, true));
    // Neither Esc's only key can go, nor Space's key become Enter's.
    tasks.push_back(
        panel("no key taken away",
              Then(Then(Then(Then({"F1"}, EscRow), {"Delete", "Up", "Up", "Enter"}), {"Space"}),
                   {"Esc"})));
    tasks.push_back(Then(HoldNamed("Esc still pauses", {"Esc"}, Frames(4)),
                         [](const Game& g, const Stretch&) { EXPECT_TRUE(g.menu->open); }));

    Bot bot(*game);
    bot.Run(tasks);
    ASSERT_EQ(bot.failure(), "") << bot.Summary();
    EXPECT_EQ(KeysOf(GameKey::Left), (Names{"J", "Left"}));
    EXPECT_EQ(KeysOf(GameKey::Esc), Names{"Esc"});
    EXPECT_EQ(KeysOf(GameKey::Enter), Names{"Enter"});
    EXPECT_EQ(KeysOf(GameKey::Space), Names{"Space"});
    rec::Reset();
}

}  // namespace
