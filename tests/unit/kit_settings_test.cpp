// The player's settings and their file: what is kept comes back, and a file
// that is not one the game wrote for this user is ignored with one line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kit/settings.h"
#include "support/case_name.h"
#include "support/odd_files.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;
using kit::settings::GameKey;
using kit::settings::Settings;

namespace {

// Changes only the first place where `from` stands. If `from` is not there, an expectation fails
// and the text comes back unchanged, so a case built on a spelling the writer no longer uses is
// noticed instead of passing on the good text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Reads the bytes as they are, in binary mode. A file that cannot be opened gives an empty string,
// so a comparison with a text that is not empty also fails when the file is gone.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Settings that differ from the defaults, so a test can tell a file that was read from one that
// was ignored. Music is 0 on purpose: it is the bottom of the range, and the "out of range" file
// below looks for "music=0" in the written text.
Settings Changed() {
    Settings s;
    s.musicVolume = 0;
    s.effectsVolume = 70;
    s.keys[static_cast<int>(GameKey::Enter)] = {"Z", "Enter"};
    s.padButtons[0] = {"west"};
    s.touchSide = kit::settings::TouchSide::Right;
    s.touchSize = 150;
    s.textSize = kit::settings::TextSize::Double;
    s.captions = kit::settings::Captions::On;
    s.language = "en";
    // Comes after the keys are set, because it adds to the keys each game key already has: Up
    // becomes Up and W.
    kit::settings::AddWasd(s);
    return s;
}

}  // namespace

TEST(Settings, WhatIsWrittenIsReadBack) {
    for (const Settings& s : {Settings{}, Changed()}) {
        std::string why;
        const auto back = kit::settings::Read(kit::settings::Write(s), &why);
        ASSERT_TRUE(back.has_value()) << why;
        EXPECT_EQ(*back, s);
    }
    // Bounds the written size in bytes, far below the 5000 that the "too large" text adds.
    EXPECT_LE(kit::settings::Write(Changed()).size(), 600u);
}

// `what` becomes the test's name. `text` is a std::string and not a char pointer, so that it can
// hold a NUL byte.
struct BadText {
    const char* what;
    std::string text;
};

class SettingsText : public testing::TestWithParam<BadText> {};

TEST_P(SettingsText, IsRefusedWithAReason) {
    std::string why;
    EXPECT_FALSE(kit::settings::Read(GetParam().text, &why).has_value());
    EXPECT_FALSE(why.empty());
    // The reason must stay on one line even where the refused text has line breaks of its own.
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
}

namespace {
// The starting point of the bad texts. The edits look for default entries such as "music=100" and
// "key.up=Up", so a changed default or spelling has to be followed in BadTexts.
const std::string Good = kit::settings::Write(Settings{});

// Each edit aims at one rule while the rest of the text stays good. Volumes show this: 110 is on a
// step but over 100, while 15 is within the range but off the steps. The second "music=50" would
// be a good value by itself and is refused because music already has an entry.
std::vector<BadText> BadTexts() {
    return {
        {"empty", ""},
        {"cut mid line", Good.substr(0, Good.size() - 3)},
        {"cut after a line", Good.substr(0, Good.find("key.left"))},
        {"another version", Replaced(Good, "settings 1", "settings 2")},
        {"not a settings file", "\x89PNG\r\n\x1a\n" + Good},
        {"unknown entry", Good + "colour=red\n"},
        {"entry twice", Good + "music=50\n"},
        {"line without equals", Replaced(Good, "music=100", "music 100")},
        {"volume over 100", Replaced(Good, "music=100", "music=110")},
        {"volume off the steps", Replaced(Good, "effects=100", "effects=15")},
        {"negative volume", Replaced(Good, "effects=100", "effects=-10")},
        {"volume as words", Replaced(Good, "music=100", "music=loud")},
        {"touch size off the steps", Replaced(Good, "touch-size=100", "touch-size=120")},
        {"unknown text size", Replaced(Good, "text-size=auto", "text-size=3")},
        {"unknown captions", Replaced(Good, "captions=auto", "captions=maybe")},
        {"language with a path in it", Replaced(Good, "language=", "language=../en")},
        {"unknown key", Replaced(Good, "key.up=Up", "key.up=F1")},
        {"a key for two game keys", Replaced(Good, "key.down=Down", "key.down=Up")},
        {"a game key without a key", Replaced(Good, "key.esc=Esc", "key.esc=")},
        {"three keys", Replaced(Good, "key.up=Up", "key.up=Up W I")},
        {"unknown pad button", Replaced(Good, "pad.pause=start", "pad.pause=turbo")},
        {"a button for both", Replaced(Good, "pad.pause=start", "pad.pause=south")},
        {"the button that opens the settings", Replaced(Good, "pad.pause=start", "pad.pause=back")},
        {"too large", Good + std::string(5000, '#')},
        {"a NUL in a value", Replaced(Good, "language=", std::string("language=e\0n", 11))},
    };
}
}  // namespace

// GoogleTest wants names that are unique within the suite, so two cases must not share a `what`.
INSTANTIATE_TEST_SUITE_P(Bad, SettingsText, testing::ValuesIn(BadTexts()),
                         [](const auto& test) { return CaseName(test.param.what); });

// CheckKeys answers with an empty string when the keys can be used and with a reason when they
// cannot.
TEST(Settings, KeysAreNeverTakenFromEveryGameKey) {
    Settings s;
    // A copy, so the trials below leave `s` with its default keys for the AddWasd part.
    auto keys = s.keys;
    keys[static_cast<int>(GameKey::Up)] = {};
    EXPECT_NE(kit::settings::CheckKeys(keys), "");
    keys[static_cast<int>(GameKey::Up)] = {"Space"};  // Space already acts
    EXPECT_NE(kit::settings::CheckKeys(keys).find("taken"), std::string::npos);
    keys[static_cast<int>(GameKey::Up)] = {"I"};
    EXPECT_EQ(kit::settings::CheckKeys(keys), "");

    // W/A/S/D join where there is room; a game key already full keeps its two.
    s.keys[static_cast<int>(GameKey::Left)] = {"Left", "J"};
    // Up has one key and gets W behind it. Left already has two, the most that Read accepts, so A
    // is not added.
    kit::settings::AddWasd(s);
    EXPECT_EQ(s.keys[static_cast<int>(GameKey::Up)], (std::vector<std::string>{"Up", "W"}));
    EXPECT_EQ(s.keys[static_cast<int>(GameKey::Left)], (std::vector<std::string>{"Left", "J"}));
    EXPECT_EQ(s.keys[static_cast<int>(GameKey::Right)], (std::vector<std::string>{"Right", "D"}));
}

TEST(SettingsPath, FollowsTheSystemsSettingsFolder) {
    // A null `config` or `home` means the variable is unset. An empty `expected` means there is no
    // place for the file. The relative folder is passed over in favour of the one under HOME.
    struct Case {
        const char *config, *home, *expected;
    } cases[] = {
        {"/tmp/cfg", "/home/pupil", "/tmp/cfg/firstbell/settings.txt"},
        {"relative/cfg", "/home/pupil", "/home/pupil/.config/firstbell/settings.txt"},
        {nullptr, "/home/pupil", "/home/pupil/.config/firstbell/settings.txt"},
        {nullptr, nullptr, ""},
    };
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied before the loop, since setenv and unsetenv may invalidate what getenv returned.
    // Afterwards the old pointers are only compared with null.
    const std::string keepConfig = savedConfig ? savedConfig : "",
                      keepHome = savedHome ? savedHome : "";
    for (const Case& c : cases) {
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(kit::settings::FilePath(), c.expected);
    }
    // The environment belongs to the whole process, so later tests would see the last case. A
    // variable that was unset is unset again, not left set to an empty string.
    savedConfig ? setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    savedHome ? setenv("HOME", keepHome.c_str(), 1) : unsetenv("HOME");
}

TEST(SettingsFile, IsKeptAndComesBack) {
    ScratchDir dir;
    // Neither "cfg" nor "firstbell" exists yet, so Save has to make both folders.
    const fs::path path = dir.path() / "cfg" / "firstbell" / "settings.txt";
    std::string error;
    ASSERT_TRUE(kit::settings::Save(path.string(), Changed(), &error)) << error;
    // Masks out the bits for other users: they may not list, enter or change the folder.
    EXPECT_EQ((fs::status(path.parent_path()).permissions() & fs::perms::others_all),
              fs::perms::none);
    EXPECT_FALSE(fs::exists(path.string() + ".new"));
    std::string report;
    EXPECT_EQ(kit::settings::Load(path.string(), &report), Changed());
    EXPECT_EQ(report, "");

    // Saved again over the old one, and a missing file is no news.
    ASSERT_TRUE(kit::settings::Save(path.string(), Settings{}, &error)) << error;
    // The defaults differ from Changed(), so this fails if the first save's contents are still
    // there.
    EXPECT_EQ(kit::settings::Load(path.string(), &report), Settings{});
    EXPECT_EQ(kit::settings::Load((dir.path() / "none.txt").string(), &report), Settings{});
    EXPECT_EQ(report, "");
}

TEST(SettingsFile, ASaveReplacesALinkAndNeverWritesThroughIt) {
    ScratchDir dir;
    const fs::path elsewhere = dir.path() / "elsewhere.txt";
    std::ofstream(elsewhere) << "precious";
    fs::create_directories(dir.path() / "firstbell");
    const fs::path path = dir.path() / "firstbell" / "settings.txt";
    fs::create_symlink(elsewhere, path);
    // Save must not write through this link either, or "precious" would be lost although the link
    // at `path` was handled well.
    fs::create_symlink(elsewhere, path.string() + ".new");  // a trap at the new file's name
    std::string error;
    ASSERT_TRUE(kit::settings::Save(path.string(), Changed(), &error)) << error;
    EXPECT_EQ(Slurp(elsewhere), "precious");
    // Looks at the path itself without following it, so a link left in place would be seen.
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(kit::settings::Load(path.string(), nullptr), Changed());
}

TEST(SettingsFile, ASaveThatCannotBeMadeSaysSoAndKeepsNothingHalfDone) {
    ScratchDir dir;
    // A plain file in the folder's place stops the save even for root, which a folder without
    // write permission would not.
    std::ofstream(dir.path() / "cfg") << "a file where the folder should be";
    std::string error;
    EXPECT_FALSE(kit::settings::Save((dir.path() / "cfg" / "firstbell" / "settings.txt").string(),
                                     Settings{}, &error));
    EXPECT_NE(error.find("cannot keep the settings"), std::string::npos);
    EXPECT_EQ(Slurp(dir.path() / "cfg"), "a file where the folder should be");
}

// `make` is a plain function pointer, so the lambdas in the table cannot capture anything and get
// their paths as arguments.
struct HostileFile {
    const char* what;
    // Puts it at `path` in `dir`; false when this machine cannot make it.
    bool (*make)(const fs::path& dir, const fs::path& path);
};

class SettingsFileHostile : public testing::TestWithParam<HostileFile> {};

TEST_P(SettingsFileHostile, IsIgnoredWithOneLineAndTheDefaultsHold) {
    ScratchDir dir;
    const fs::path path = dir.path() / "settings.txt";
    // The skip returns from the test here, so nothing is loaded from a path that was not set up.
    if (!GetParam().make(dir.path(), path)) GTEST_SKIP() << "cannot be made here";
    std::string report;
    EXPECT_EQ(kit::settings::Load(path.string(), &report), Settings{});
    EXPECT_NE(report.find("is not used"), std::string::npos) << report;
    EXPECT_EQ(report.find('\n'), std::string::npos) << report;
}

namespace {
// The stream is a temporary and closes at the end of its statement, so the text is in the file
// before Load opens it.
bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return true;
}
// Where a file has settings in it they come from Changed(), so taking them would show as a
// difference from the defaults. Opening a pipe for reading normally waits for a writer, and an
// endless device has no end to read to, so a broken Load may hang here instead of failing.
const HostileFile Hostile[] = {
    {"folder",
     [](const fs::path&, const fs::path& p) { return oddfiles::Make(p, oddfiles::Odd::Folder); }},
    {"pipe",
     [](const fs::path&, const fs::path& p) { return oddfiles::Make(p, oddfiles::Odd::Pipe); }},
    {"link to an endless device",
     [](const fs::path&, const fs::path& p) {
         return oddfiles::Make(p, oddfiles::Odd::EndlessDevice);
     }},
    {"link to a good file elsewhere",
     [](const fs::path& d, const fs::path& p) {
         // The target is a good settings file, which leaves the link as the only ground for
         // refusing it.
         WriteText(d / "other.txt", kit::settings::Write(Changed()));
         fs::create_symlink(d / "other.txt", p);
         return true;
     }},
    {"far too large",
     [](const fs::path&, const fs::path& p) {
         return oddfiles::Make(p, oddfiles::Odd::OverBound, kit::settings::Write(Changed()));
     }},
    {"cut short",
     [](const fs::path&, const fs::path& p) {
         // Half of a good text: the entries before the cut are fine, but none of them may be kept.
         const std::string text = kit::settings::Write(Changed());
         return WriteText(p, text.substr(0, text.size() / 2));
     }},
    {"out of range",
     [](const fs::path&, const fs::path& p) {
         // 900 is over the limit of 100. One bad value costs the whole file, so the other changed
         // settings must not come through either.
         return WriteText(p, Replaced(kit::settings::Write(Changed()), "music=0", "music=900"));
     }},
    {"another users file",
     [](const fs::path&, const fs::path& p) {
         // The contents are good, so the refusal rests on the owner alone. Without root the chown
         // is not tried, `make` gives false and the test is skipped.
         WriteText(p, kit::settings::Write(Changed()));
         // Only root can give a file away; elsewhere this case cannot be made.
         return geteuid() == 0 && chown(p.c_str(), 65534, 65534) == 0;
     }},
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileHostile, testing::ValuesIn(Hostile),
                         [](const auto& test) { return CaseName(test.param.what); });
