// The language of the words on screen: how it is chosen from the command
// line, the system and a browser's list, and what the catalogs hold.
#include "kit/language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/input.h"
#include "kit/recording/recording.h"
#include "main/game.h"
#include "story/comment.h"
#include "support/case_name.h"
#include "support/playthrough_bot.h"
#include "support/story.h"

namespace lang = kit::language;
namespace rec = kit::recording;

namespace {

// A variable missing from env is unset, which is a different case from one that is present but
// empty; the table holds both.
struct EnvironmentCase {
    const char* what;
    std::map<std::string, std::string> env;
    std::string chosen;  // "" where the system names nothing the game speaks
};

// Lets the test library print a failing case by its description instead of by its raw bytes.
std::ostream& operator<<(std::ostream& o, const EnvironmentCase& c) { return o << c.what; }

class Environment : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(Environment, ChoosesAsGettextReadsIt) {
    const EnvironmentCase& c = GetParam();
    // The lookup is handed in as a function, so the real environment of the machine running the
    // tests has no say. The returned pointer belongs to the case's own string and lasts as long as
    // the case does.
    auto env = [&c](const char* name) -> const char* {
        auto it = c.env.find(name);
        return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(lang::FromEnvironment(env), c.chosen);
    // With nothing on the command line the system's choice stands, and the
    // game's own language where it names none.
    const char* argv[] = {"firstbell"};
    std::string error;
    EXPECT_EQ(lang::Choose(1, argv, env, &error), c.chosen.empty() ? "ja" : c.chosen);
    EXPECT_EQ(error, "");
}

// The locale is the first of LC_ALL, LC_MESSAGES and LANG that is not empty. When there is one and
// it is not the C locale, a LANGUAGE that is not empty replaces it as a list tried from the left.
// With LANGUAGE "fr_FR:en_GB:ja", fr is not spoken, en_GB counts as en, and ja is not reached.
// Malformed entries are passed over like unknown languages.
INSTANTIATE_TEST_SUITE_P(
    Language, Environment,
    ::testing::Values(
        EnvironmentCase{"nothing set", {}, ""},
        EnvironmentCase{"English LANG", {{"LANG", "en_US.UTF-8"}}, "en"},
        EnvironmentCase{"Japanese LANG", {{"LANG", "ja_JP.UTF-8"}}, "ja"},
        EnvironmentCase{"another language", {{"LANG", "fr_FR.UTF-8"}}, ""},
        EnvironmentCase{"C", {{"LANG", "C"}}, ""},
        EnvironmentCase{"POSIX", {{"LANG", "POSIX"}}, ""},
        EnvironmentCase{
            "bare language and modifier", {{"LANG", "en"}, {"LC_MESSAGES", "en_IE@euro"}}, "en"},
        EnvironmentCase{"upper case", {{"LANG", "EN_us"}}, "en"},
        EnvironmentCase{"LC_ALL before LC_MESSAGES and LANG",
                        {{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_GB"}, {"LANG", "en_US"}},
                        "ja"},
        EnvironmentCase{"LC_MESSAGES before LANG",
                        {{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "ja_JP.UTF-8"}},
                        "en"},
        EnvironmentCase{"an empty variable counts as unset",
                        {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "en_US.UTF-8"}},
                        "en"},
        EnvironmentCase{"LANGUAGE before the locale",
                        {{"LANGUAGE", "en_US:ja"}, {"LANG", "ja_JP.UTF-8"}},
                        "en"},
        EnvironmentCase{
            "Japanese first in LANGUAGE", {{"LANGUAGE", "ja:en"}, {"LANG", "en_US.UTF-8"}}, "ja"},
        EnvironmentCase{"English after another language",
                        {{"LANGUAGE", "fr_FR:en_GB:ja"}, {"LANG", "fr_FR.UTF-8"}},
                        "en"},
        EnvironmentCase{"LANGUAGE is the whole list: the locale is not tried after it",
                        {{"LANGUAGE", "fr:de"}, {"LANG", "en_US.UTF-8"}},
                        ""},
        EnvironmentCase{
            "empty entries in LANGUAGE", {{"LANGUAGE", "::en:"}, {"LANG", "de_DE"}}, "en"},
        EnvironmentCase{"empty LANGUAGE", {{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, "en"},
        EnvironmentCase{"the C locale ignores LANGUAGE", {{"LANGUAGE", "en"}, {"LANG", "C"}}, ""},
        EnvironmentCase{"C.UTF-8 too", {{"LANGUAGE", "en"}, {"LC_ALL", "C.UTF-8"}}, ""},
        EnvironmentCase{"no locale ignores LANGUAGE", {{"LANGUAGE", "en_US"}}, ""},
        EnvironmentCase{"malformed: a word", {{"LANG", "english"}}, ""},
        EnvironmentCase{"malformed: one letter", {{"LANG", "e"}}, ""},
        EnvironmentCase{"malformed: nothing after the language", {{"LANG", "en_"}}, ""},
        EnvironmentCase{"malformed: digits", {{"LANGUAGE", "12:en"}, {"LANG", "ja_JP"}}, "en"}),
    [](const auto& p) { return CaseName(p.param.what); });

struct ListCase {
    const char* list;  // navigator.languages, joined with commas
    std::string chosen;
};

// Each entry counts by its language alone, in upper or lower case, without the spaces around it or
// a weight after a semicolon. In "zh-Hant-TW,EN" zh is not spoken, so EN gives en. An empty list,
// or one with no spoken language, gives an empty string and leaves the decision to the caller.
TEST(Language, ABrowsersListChoosesItsFirstLanguageTheGameSpeaks) {
    const ListCase cases[] = {
        {"en-US,ja", "en"},
        {"ja-JP,en-US", "ja"},
        {"fr-FR,en-GB,ja", "en"},
        {"de-DE,fr", ""},
        {"", ""},
        {"zh-Hant-TW,EN", "en"},
        {"x-klingon,ja", "ja"},
        {"en-US;q=0.9", "en"},
        {" ja , en", "ja"},
    };
    for (const ListCase& c : cases) EXPECT_EQ(lang::FirstSpoken(c.list, ","), c.chosen) << c.list;
}

// An empty choice can mean that no language was asked for or that the request was refused; the
// error flag tells the two apart.
struct ArgumentsCase {
    std::vector<const char*> args;  // after the program's name
    std::string chosen;
    bool error;
};

TEST(Language, TheCommandLineWinsOverTheSystem) {
    const ArgumentsCase cases[] = {
        {{"--lang", "en"}, "en", false},
        {{"--lang=ja"}, "ja", false},
        {{"--lang", "en-GB"}, "en", false},
        {{"--lang", "en", "--lang", "ja"}, "ja", false},
        {{"--lang", "fr"}, "", true},
        {{"--lang="}, "", true},
        {{"--lang"}, "", true},
        {{"--language", "en"}, "", false},
        {{"-psn_0_1234", "--lang", "EN"}, "en", false},
    };
    auto english = [](const char* name) -> const char* {
        return std::string(name) == "LANG" ? "en_US.UTF-8" : nullptr;
    };
    for (const ArgumentsCase& c : cases) {
        std::vector<const char*> argv{"firstbell"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const int argc = static_cast<int>(argv.size());
        std::string error;
        EXPECT_EQ(lang::FromArguments(argc, argv.data(), &error), c.chosen) << c.args.size();
        EXPECT_EQ(!error.empty(), c.error) << error;
        // Japanese asked for on an English system; English where the command
        // line asks for nothing the game speaks.
        EXPECT_EQ(lang::Choose(argc, argv.data(), english, nullptr),
                  c.chosen.empty() ? "en" : c.chosen);
    }
    std::string error;
    const char* unknown[] = {"firstbell", "--lang", "xx"};
    lang::FromArguments(3, unknown, &error);
    EXPECT_EQ(error, "no language \"xx\" (the game speaks ja, en)");

    // What the message shows of a value stays one short line: no line
    // break, no terminal escape sequence, no endless name.
    const struct {
        std::string value, shown;
    } odd[] = {
        {"en\nfirstbell: fake", "en\\x0afirstbell: fake"},
        {"\x1b[2J\x1b]0;title\a", "\\x1b[2J\\x1b]0;title\\x07"},
        {"a\\b\"c", "a\\\\b\\\"c"},
        {"日本", "\\xe6\\x97\\xa5\\xe6\\x9c\\xac"},
        {std::string(131000, 'x'), std::string(40, 'x') + "..."},
    };
    for (const auto& c : odd) {
        const std::string arg = "--lang=" + c.value;
        const char* argv[] = {"firstbell", arg.c_str()};
        lang::FromArguments(2, argv, &error);
        EXPECT_EQ(error, "no language \"" + c.shown + "\" (the game speaks ja, en)");
    }
}

// Leaves the game speaking Japanese, as every other test expects.
class Speaking : public ::testing::Test {
protected:
    // The chosen language is shared by the whole process. TearDown also runs when a failed
    // assertion ends a test early, so the next test does not start in English.
    void TearDown() override { lang::Use(lang::Own); }
};

TEST_F(Speaking, EnglishTranslatesTextsAndLooksForPicturesInItsFolder) {
    EXPECT_EQ(lang::Current(), "ja");
    EXPECT_EQ(std::string(lang::Translate(message::Opening)), std::string(message::Opening));
    // An empty string says that the game's own language has no folder of translated pictures.
    EXPECT_EQ(lang::LocalPath("RuvoImg/Title.png"), "");

    lang::Use("en");
    EXPECT_EQ(lang::Current(), "en");
    EXPECT_EQ(std::string(lang::Translate(message::Opening)), "Huh?\nNobody's here yet?");
    // A text without a translation comes back unchanged. The catalog test below relies on this to
    // find the missing ones.
    EXPECT_EQ(std::string(lang::Translate("not one of the game's texts")),
              "not one of the game's texts");
    EXPECT_EQ(lang::LocalPath("RuvoImg/Title.png"), "en/RuvoImg/Title.png");

    lang::Use("xx");  // no such catalog: the game's own language
    EXPECT_EQ(lang::Current(), "ja");
    EXPECT_EQ(std::string(lang::Translate(message::Opening)), std::string(message::Opening));
}

// Counts one more than the line breaks, so a closing break adds a line: "a\nb\n" gives 3. That
// does no harm where two texts that both end in a break are compared.
std::size_t Lines(const std::string& text) {
    std::size_t n = 1;
    for (char c : text) n += c == '\n';
    return n;
}

// Every text a whole game draws, from the title to the clear screen through
// a locked door, every key, the monster and the epilogue, and the key help's
// words for the other kinds of input and for the player's own keys, has its
// translation in every catalog, with as many line breaks where a text is
// drawn in pieces at fixed places (the key help), and none is left in
// Japanese.
TEST_F(Speaking, EveryCatalogTranslatesEveryTextOfAWholeGame) {
    playthrough::InAssetsDir assets;
    rec::Reset();
    auto game = CreateGame();
    std::set<std::string> drawn;
    {
        std::vector<playthrough::Task> tasks = story::WholeStory(*game);
        for (playthrough::Task& task : tasks)
            task = playthrough::Then(std::move(task),
                                     [&drawn](const Game&, const playthrough::Stretch& s) {
                                         for (const std::string& t : s.Texts()) drawn.insert(t);
                                     });
        playthrough::Bot bot(*game);
        bot.Run(std::move(tasks), 8000);
        ASSERT_EQ(bot.failure(), "");
    }
    rec::Reset();
    ASSERT_GE(drawn.size(), 10u) << "the story draws every message and the key help";
    // The key help's words for a pad and for touch, which a story played on
    // the keyboard never shows.
    for (const kit::input::Prompt& p : kit::input::Prompts())
        for (const char* words : {p.pad, p.touch, p.ownKeys}) drawn.insert(words);

    for (const std::string& code : lang::Spoken()) {
        if (code == lang::Own) continue;
        lang::Use(code);
        for (const std::string& text : drawn) {
            const std::string shown = lang::Translate(text.c_str());
            EXPECT_NE(shown, text) << code << " has no translation of \"" << text << "\"";
            if (text.ends_with('\n')) {
                EXPECT_TRUE(shown.ends_with('\n')) << shown;
                EXPECT_EQ(Lines(shown), Lines(text)) << shown;
            }
            for (unsigned char c : shown)
                EXPECT_LT(c, 0xE3) << code << ": kana or kanji in " << shown;
        }
    }
}

// Whitespace aside: a layout at a larger size moves line breaks, not words.
std::string Words(std::string_view text) {
    std::string words;
    for (char c : text)
        if (c != ' ' && c != '\n') words += c;
    return words;
}

// Where the picture is shown small the texts are drawn larger (kit/sdl/
// text_size.h): every language, the game's own included, lays out each
// message at 36 and 48 pixels and the key help at 28 (in the words of every
// input), in the words it draws
// at the game's size, and lays out nothing else.
TEST_F(Speaking, EveryLanguageLaysTheMessagesAndTheKeyHelpOutLargerInTheSameWords) {
    const std::vector<std::string> messages{message::Locked,           message::Opening,
                                            message::ToolRoomKey,      message::StudyRoomKey,
                                            message::FrontEntranceKey, message::SomethingThere,
                                            message::Epilogue};
    // The key help in the words of every input (kit/input.h), and naming
    // the player's own keys.
    std::vector<std::string> help{key_help::Heading};
    for (const kit::input::Prompt& p : kit::input::Prompts()) {
        for (const kit::input::Kind kind :
             {kit::input::Kind::Keyboard, kit::input::Kind::Pad, kit::input::Kind::Touch})
            help.emplace_back(p.For(kind));
        help.emplace_back(p.ownKeys);
    }
    for (const std::string& code : lang::Spoken()) {
        SCOPED_TRACE(code);
        lang::Use(code);
        for (const std::string& text : messages) {
            EXPECT_EQ(lang::LayoutSizes(text.c_str()), (std::vector<int>{36, 48})) << text;
            for (int size : {36, 48}) {
                const char* laid = lang::LayoutAt(text.c_str(), size);
                if (laid == nullptr) continue;
                EXPECT_EQ(Words(laid), Words(lang::Translate(text.c_str())))
                    << size << " px: not the words of \"" << lang::Translate(text.c_str()) << "\"";
            }
        }
        // The key help is drawn in pieces at fixed places: each keeps its lines.
        for (const std::string& text : help) {
            EXPECT_EQ(lang::LayoutSizes(text.c_str()), std::vector<int>{28}) << text;
            const char* laid = lang::LayoutAt(text.c_str(), 28);
            if (laid == nullptr) continue;
            EXPECT_TRUE(std::string_view(laid).ends_with('\n')) << laid;
            EXPECT_EQ(Lines(laid), Lines(text)) << laid;
        }
        for (const lang::Layout& layout : lang::Layouts(code)) {
            const std::string own(layout.own);
            EXPECT_TRUE(std::ranges::count(messages, own) + std::ranges::count(help, own) == 1)
                << "a layout of a text the game does not draw: " << own;
        }
    }
}

TEST_F(Speaking, TheGamesOwnLayoutsMakeNoOtherLanguage) {
    EXPECT_EQ(lang::Spoken(), (std::vector<std::string>{"ja", "en"}));
    lang::Use("ja");
    EXPECT_EQ(lang::Current(), "ja");
    EXPECT_TRUE(lang::Translations("ja").empty());
    EXPECT_EQ(lang::LocalPath("RuvoImg/Title.png"), "");
    EXPECT_EQ(std::string(lang::Translate(message::Opening)), std::string(message::Opening));
    EXPECT_EQ(lang::LayoutAt(message::Opening, 24), nullptr) << "the game's size is its own";
}

}  // namespace
