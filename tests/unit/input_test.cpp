// The words for the kind of input in hand: which texts have words of their
// own for a pad and for touch, and where a picture keeps its copies.
#include "kit/input.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kit/language.h"
#include "main/game.h"
#include "story/comment.h"

namespace input = kit::input;
using K = input::Kind;

namespace {

class Inputs : public ::testing::Test {
protected:
    void TearDown() override {
        input::Used(K::Keyboard);
        input::UseOwnKeys(std::nullopt);
        kit::language::Use(kit::language::Own);
    }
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

// The key help as drawn on the keyboard: the game's words with the game's
// keys, the player's keys named where they differ (up, left, down, right for
// walking; the arrows by one name), in the current language.
std::string KeyHelpNow(const char* text) {
    return input::WithKeyNames(kit::language::Translate(input::InWordsOfLast(text)));
}

TEST_F(Inputs, OnTheKeyboardTheKeyHelpNamesThePlayersOwnKeys) {
    using First = std::array<std::string, kit::settings::GameKeyCount>;
    struct Case {
        First keys;  // up, down, left, right, enter, space, esc
        const char* moves;
        const char* menu;
        const char* english;  // the moves, in English
    };
    for (const Case& c : {
             Case{{"Up", "Down", "Left", "Right", "J", "K", "Esc"},
                  "移動:十字キー\nアクション:JかK\n",
                  "メニュー:Escキー\n",
                  "Move: arrow keys\nAction: J or K\n"},
             Case{{"W", "S", "A", "D", "Enter", "Space", "Q"},
                  "移動:W/A/S/D\nアクション:EnterかSpace\n",
                  "メニュー:Qキー\n",
                  "Move: W/A/S/D\nAction: Enter or Space\n"},
             Case{{"Up", "S", "A", "D", "Enter", "Space", "Esc"},
                  "移動:上/A/S/D\nアクション:EnterかSpace\n",
                  "メニュー:Escキー\n",
                  "Move: Up/A/S/D\nAction: Enter or Space\n"},
             Case{{"Keypad8", "Keypad2", "Keypad4", "Right", "KeypadEnter", "Semicolon",
                   "Backspace"},
                  "移動:Kp8/Kp4/Kp2/右\nアクション:KpEntか;\n",
                  "メニュー:Bkspキー\n",
                  "Move: Kp8/Kp4/Kp2/Right\nAction: KpEnt or ;\n"},
         }) {
        input::UseOwnKeys(c.keys);
        EXPECT_EQ(input::EnterMoved(), c.keys[4] != "Enter");
        EXPECT_EQ(KeyHelpNow(key_help::Moves), c.moves);
        EXPECT_EQ(KeyHelpNow(key_help::Menu), c.menu);
        EXPECT_EQ(KeyHelpNow(key_help::Heading), key_help::Heading);
        kit::language::Use("en");
        EXPECT_EQ(KeyHelpNow(key_help::Moves), c.english);
        kit::language::Use(kit::language::Own);
        // A pad or touch in hand names its own controls all the same.
        for (K kind : {K::Pad, K::Touch}) {
            input::Used(kind);
            for (const input::Prompt& p : input::Prompts())
                EXPECT_EQ(KeyHelpNow(p.keyboard), p.For(kind));
            input::Used(K::Keyboard);
        }
    }
    // The game's own keys: its own texts, as they always were.
    input::UseOwnKeys(std::nullopt);
    for (const input::Prompt& p : input::Prompts()) {
        EXPECT_EQ(input::InWordsOfLast(p.keyboard), p.keyboard);
        EXPECT_FALSE(input::NamesOwnKeys(p.keyboard));
        EXPECT_TRUE(input::NamesOwnKeys(p.ownKeys));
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
    EXPECT_EQ(input::OwnKeysCopyPath("en/RuvoImg/GameClear.png"), "en/RuvoImg/keys/GameClear.png");
}

}  // namespace
