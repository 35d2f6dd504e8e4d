// The key help names the controls of the input the player used last: a new
// game on the shipped school, played on the keyboard, then with a pad, then
// on the keyboard again, then by touch; each stretch of play draws the key
// help in that input's words, and only those.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kit/input.h"
#include "kit/recording/recording.h"
#include "main/game.h"
#include "support/playthrough_bot.h"
#include "support/story.h"

namespace rec = kit::recording;
namespace input = kit::input;
using namespace playthrough;

namespace {

// The key help's three texts as the kind of input names them.
std::set<std::string> KeyHelpFor(input::Kind kind) {
    std::set<std::string> texts{key_help::Heading};
    for (const char* text : {key_help::Moves, key_help::Menu}) {
        std::string words = text;
        for (const input::Prompt& p : input::Prompts())
            if (words == p.keyboard) words = p.For(kind);
        texts.insert(words);
    }
    return texts;
}

TEST(KeyHelpScenario, NamesTheControlsOfTheInputUsedLast) {
    InAssetsDir assets;
    rec::Reset();
    auto game = CreateGame();
    using namespace kit::key;
    using K = input::Kind;
    // Play in the classroom for a few frames with one kind of input, walking
    // (or standing) so that the key help is drawn in every frame.
    auto stretch = [](std::string name, K kind, std::vector<int> keys) {
        return From(
            kind, Then(Hold(name, std::move(keys), Frames(4)), [name, kind](const Game& g,
                                                                            const Stretch& s) {
                EXPECT_EQ(g.scene->state, Play) << name;
                const std::vector<std::string> drawn = s.Texts();
                EXPECT_EQ(drawn.size(), 3u * s.frames) << name;
                EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()), KeyHelpFor(kind))
                    << name;
            }));
    };
    Bot bot(*game);
    bot.Run({
        Idle("title", [](const Game& g,
                         const Stretch& s) { return g.scene->state == Title && s.frames >= 2; }),
        Hold("new game", {Enter}, InState(Play)),
        story::CloseMessage("close the opening"),
        stretch("the keyboard", K::Keyboard, {}),
        stretch("a pad", K::Pad, {Right}),
        stretch("a pad, standing", K::Pad, {}),
        stretch("the keyboard again", K::Keyboard, {Left}),
        stretch("touch", K::Touch, {Down}),
        stretch("the keyboard at last", K::Keyboard, {Up}),
    });
    ASSERT_EQ(bot.failure(), "") << bot.Summary();
    // Each kind has words of its own for each text that names keys.
    EXPECT_NE(KeyHelpFor(K::Pad), KeyHelpFor(K::Keyboard));
    EXPECT_NE(KeyHelpFor(K::Touch), KeyHelpFor(K::Keyboard));
    EXPECT_NE(KeyHelpFor(K::Touch), KeyHelpFor(K::Pad));
    rec::Reset();
}

}  // namespace
