// The keyboard as the game's keys by the player's settings, and the settings
// as the platform holds them while the game runs: the panel opened with F1
// (and worked with a pad), every change handed over at once, and the file
// written at the panel's close only when something changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/key_map.h"
#include "kit/kit.h"
#include "kit/settings_desk.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;
using kit::settings::Desk;
using kit::settings::GameKey;
using kit::settings::KeyboardHold;
using kit::settings::KeyMap;
using kit::settings::Settings;

namespace {

Settings WithLeft(std::vector<std::string> keys) {
    Settings s;
    s.keys[static_cast<int>(GameKey::Left)] = std::move(keys);
    return s;
}

}  // namespace

TEST(KeyMap, PlaysWhatTheSettingsSay) {
    const KeyMap defaults;
    EXPECT_EQ(defaults.CodeOf("Left"), kit::key::Left);
    EXPECT_EQ(defaults.CodeOf("Esc"), kit::key::Esc);
    EXPECT_EQ(defaults.CodeOf("A"), 0);
    EXPECT_EQ(defaults.CodeOf("F1"), 0) << "F1 is never a game key";
    const KeyMap own(WithLeft({"A", "J"}).keys);
    EXPECT_EQ(own.CodeOf("A"), kit::key::Left);
    EXPECT_EQ(own.CodeOf("J"), kit::key::Left);
    EXPECT_EQ(own.CodeOf("Left"), 0) << "not kept";
}

TEST(KeyboardHold, AGameKeyWithTwoKeysIsHeldWhileEitherIs) {
    const KeyMap map(WithLeft({"A", "Left"}).keys);
    KeyboardHold hold;
    EXPECT_EQ(hold.Press("A", map), kit::key::Left);
    EXPECT_EQ(hold.Press("Left", map), 0) << "held already";
    EXPECT_EQ(hold.Press("Left", map), 0) << "a key is held once";
    EXPECT_EQ(hold.Release("A"), 0) << "the arrow still holds it";
    EXPECT_TRUE(hold.Holds(kit::key::Left));
    EXPECT_EQ(hold.Release("Left"), kit::key::Left);
    EXPECT_FALSE(hold.Holds(kit::key::Left));
    EXPECT_EQ(hold.Release("Left"), 0);

    // A key let go after the map changed lets go of what it took.
    EXPECT_EQ(hold.Press("A", map), kit::key::Left);
    EXPECT_EQ(hold.Release("A"), kit::key::Left);
    EXPECT_EQ(hold.Press("Z", map), 0) << "plays nothing";
}

TEST(SettingsDesk, F1OpensThePanelWhichTakesEveryKeyUntilItCloses) {
    std::vector<Settings> applied;
    Desk desk({"ja", "en"}, [&](const Settings& now, const Settings&) { applied.push_back(now); });
    EXPECT_FALSE(desk.KeyDown("Left")) << "the game's while the panel is closed";
    EXPECT_FALSE(desk.KeyDown(""));
    EXPECT_TRUE(desk.KeyDown("F1"));
    ASSERT_TRUE(desk.PanelOpen());
    // Music down by ten with the arrow; heard at once.
    EXPECT_TRUE(desk.KeyDown("Left"));
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.back().musicVolume, 90);
    EXPECT_TRUE(desk.KeyDown("X")) << "a key that does nothing in the panel is still the panel's";
    EXPECT_TRUE(desk.KeyDown("Esc"));
    EXPECT_FALSE(desk.PanelOpen());
    EXPECT_EQ(desk.Current().musicVolume, 90);
    EXPECT_FALSE(desk.KeyDown("Esc")) << "the game's again";

    // The player's own keys work the panel too.
    desk.Use(WithLeft({"A"}));
    desk.KeyDown("F1");
    desk.KeyDown("A");
    EXPECT_EQ(desk.Current().musicVolume, 90);
    desk.KeyDown("F1");
    EXPECT_FALSE(desk.PanelOpen()) << "F1 closes it again";
}

TEST(SettingsDesk, APadOpensAndWorksThePanel) {
    Desk desk({"ja", "en"}, nullptr);
    EXPECT_FALSE(desk.PadButtonDown("south"));
    EXPECT_FALSE(desk.PadButtonDown("start")) << "the game's pause";
    EXPECT_FALSE(desk.PanelOpen());
    EXPECT_TRUE(desk.PadButtonDown("back"));
    ASSERT_TRUE(desk.PanelOpen());
    EXPECT_TRUE(desk.PadButtonDown("back"));
    EXPECT_FALSE(desk.PanelOpen()) << "Back closes it as it opened it";
    EXPECT_TRUE(desk.PadButtonDown("back"));
    desk.PadButtonDown(kit::settings::PadDown);  // effects
    desk.PadButtonDown(kit::settings::PadLeft);
    EXPECT_EQ(desk.Current().effectsVolume, 90);
    for (int i = 1; i < 10; ++i) desk.PadButtonDown(kit::settings::PadDown);
    ASSERT_TRUE(desk.OpenPanel()->Rows()[10].selected);  // the pad's act buttons
    desk.PadButtonDown("south");                         // waits for a button
    EXPECT_TRUE(desk.OpenPanel()->Waiting());
    // Buttons the game never reads are refused with a word: Back stops
    // waiting, as Esc does for a key.
    for (const char* never : {"", "back"}) {
        if (!desk.OpenPanel()->Waiting()) desk.PadButtonDown("south");
        desk.PadButtonDown(never);
        EXPECT_EQ(desk.Current().padButtons[0], (std::vector<std::string>{"south", "east"}));
    }
    EXPECT_FALSE(desk.OpenPanel()->Waiting()) << "Back stopped waiting";
    desk.PadButtonDown("south");
    desk.PadButtonDown("north");
    EXPECT_EQ(desk.Current().padButtons[0], (std::vector<std::string>{"north", "east"}));
    desk.PadButtonDown("start");
    EXPECT_FALSE(desk.PanelOpen()) << "the pause button closes it";
}

TEST(SettingsDesk, TheFileIsWrittenOnlyWhenTheClosingPanelChangedSomething) {
    ScratchDir dir;
    const fs::path path = dir.path() / "firstbell" / "settings.txt";
    Desk desk({"ja", "en"}, nullptr);
    std::string report;
    desk.Load(path.string(), &report);
    EXPECT_EQ(report, "") << "no file yet is no news";

    // Changed and changed back: nothing to keep.
    desk.KeyDown("F1");
    desk.KeyDown("Left");
    desk.KeyDown("Right");
    desk.KeyDown("Esc");
    EXPECT_FALSE(fs::exists(path));

    desk.KeyDown("F1");
    desk.KeyDown("Left");
    EXPECT_FALSE(fs::exists(path)) << "not while the panel is open";
    desk.KeyDown("Esc");
    ASSERT_TRUE(fs::exists(path));

    Desk again({"ja", "en"}, nullptr);
    again.Load(path.string(), &report);
    EXPECT_EQ(again.Current().musicVolume, 90);
    EXPECT_EQ(report, "");

    // A game that ends with the panel open, waiting for a key, keeps what
    // was changed.
    again.KeyDown("F1");
    again.KeyDown("Left");
    for (int i = 0; i < 4; ++i) again.KeyDown("Down");
    again.KeyDown("Enter");
    again.ClosePanel();
    EXPECT_FALSE(again.PanelOpen());
    EXPECT_EQ(kit::settings::Load(path.string(), &report).musicVolume, 80);
}
