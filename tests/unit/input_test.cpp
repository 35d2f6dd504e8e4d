// The words for the kind of input in hand: which texts have words of their
// own for a pad and for touch, and where a picture keeps its copies.
#include "kit/input.h"

#include <gtest/gtest.h>

#include <string>

#include "main/game.h"
#include "story/comment.h"

namespace input = kit::input;
using K = input::Kind;

namespace {

class Inputs : public ::testing::Test {
protected:
    void TearDown() override { input::Used(K::Keyboard); }
};

std::size_t Lines(const std::string& text) {
    std::size_t n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

// The key help's texts that name keys are the prompts, and each prompt's
// words for the other kinds keep its lines (the key help draws its texts at
// fixed places, one under the other).
TEST_F(Inputs, TheKeyHelpsTextsThatNameKeysAreThePrompts) {
    ASSERT_EQ(input::Prompts().size(), 2u);
    EXPECT_STREQ(input::Prompts()[0].keyboard, key_help::Moves);
    EXPECT_STREQ(input::Prompts()[1].keyboard, key_help::Menu);
    for (const input::Prompt& p : input::Prompts())
        for (const char* words : {p.pad, p.touch}) {
            EXPECT_STRNE(words, p.keyboard);
            EXPECT_EQ(Lines(words), Lines(p.keyboard)) << words;
            EXPECT_TRUE(std::string(words).ends_with('\n')) << words;
        }
}

TEST_F(Inputs, TextsFollowTheKindUsedLast) {
    EXPECT_EQ(input::Last(), K::Keyboard) << "the keyboard until anything else is used";
    for (K kind : {K::Pad, K::Touch, K::Keyboard, K::Touch, K::Pad}) {
        input::Used(kind);
        EXPECT_EQ(input::Last(), kind);
        for (const input::Prompt& p : input::Prompts())
            EXPECT_STREQ(input::InWordsOfLast(p.keyboard), p.For(kind));
        // Texts that name no keys, and texts that are already some kind's
        // words, stay as they are.
        EXPECT_STREQ(input::InWordsOfLast(key_help::Heading), key_help::Heading);
        EXPECT_STREQ(input::InWordsOfLast(message::Opening), message::Opening);
        EXPECT_STREQ(input::InWordsOfLast(input::Prompts()[0].pad), input::Prompts()[0].pad);
        EXPECT_EQ(input::InWordsOfLast(nullptr), nullptr);
    }
}

TEST_F(Inputs, APictureKeepsItsCopyForAKindInAFolderOfThatKindsName) {
    struct Case {
        const char* path;
        K kind;
        const char* copy;
    };
    for (const Case& c : {
             Case{"RuvoImg/GameOver.png", K::Pad, "RuvoImg/pad/GameOver.png"},
             Case{"RuvoImg/GameOver.png", K::Touch, "RuvoImg/touch/GameOver.png"},
             Case{"RuvoImg/GameOver.png", K::Keyboard, ""},
             Case{"RuvoImg/Map/Floor.png", K::Pad, "RuvoImg/Map/pad/Floor.png"},
             Case{"Title.png", K::Touch, "touch/Title.png"},
             Case{"", K::Pad, ""},
         })
        EXPECT_EQ(input::CopyPath(c.path, c.kind), c.copy) << c.path;
}

}  // namespace
