// The settings panel worked by its keys: what each row changes, and the
// choices it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/language.h"
#include "kit/settings_panel.h"

using kit::settings::GameKey;
using kit::settings::Panel;
using kit::settings::PanelKey;
using kit::settings::Settings;

namespace {

using Keys = std::vector<std::string>;

Panel Fresh(Settings s = {}) { return Panel(std::move(s), {"ja", "en"}); }

// Moves the cursor down from the top to row `row`.
void To(Panel& panel, int row) {
    for (int i = 0; i < row; ++i) panel.Press(PanelKey::Down);
    ASSERT_TRUE(panel.Rows()[row].selected);
}

constexpr int MusicRow = 0, EffectsRow = 1, UpRow = 2, EscRow = 8, WasdRow = 9, PadActRow = 10,
              TextSizeRow = 12, LanguageRow = 14, DefaultsRow = 15, CloseRow = 16;

const Keys& KeysOf(const Panel& p, GameKey key) { return p.Current().keys[static_cast<int>(key)]; }

}  // namespace

TEST(SettingsPanel, VolumesMoveInTensAndStopAtTheEnds) {
    Panel panel = Fresh();
    panel.Press(PanelKey::Right);
    EXPECT_EQ(panel.Current().musicVolume, 100);
    EXPECT_FALSE(panel.Changed()) << "already at the top";
    for (int i = 0; i < 12; ++i) panel.Press(PanelKey::Left);
    EXPECT_EQ(panel.Current().musicVolume, 0);
    EXPECT_EQ(panel.Rows()[MusicRow].values, Keys{"0%"});
    To(panel, EffectsRow);
    panel.Press(PanelKey::Left);
    EXPECT_EQ(panel.Current().effectsVolume, 90);
    EXPECT_TRUE(panel.Changed());
}

TEST(SettingsPanel, AKeyRowTakesAKeyOfThePlayersOwnAndRefusesOneInUse) {
    Panel panel = Fresh();
    To(panel, UpRow);
    EXPECT_EQ(panel.Rows()[UpRow].values, (Keys{"Up", "-"}));

    // The second slot gets I.
    panel.Press(PanelKey::Right);
    panel.Press(PanelKey::Enter);
    EXPECT_TRUE(panel.Waiting());
    EXPECT_FALSE(panel.Note().empty()) << "it says what it waits for";
    EXPECT_TRUE(panel.KeyPressed("I"));
    EXPECT_EQ(KeysOf(panel, GameKey::Up), (Keys{"Up", "I"}));

    // The first slot cannot take Down: it walks down already.
    panel.Press(PanelKey::Left);
    panel.Press(PanelKey::Enter);
    EXPECT_TRUE(panel.KeyPressed("Down"));
    EXPECT_FALSE(panel.Waiting());
    EXPECT_FALSE(panel.Note().empty()) << "refused with a word";
    EXPECT_EQ(KeysOf(panel, GameKey::Up), (Keys{"Up", "I"}));

    // A key no game key can have (F1 opens this panel) is refused too, and
    // the panel goes on waiting.
    panel.Press(PanelKey::Enter);
    EXPECT_TRUE(panel.KeyPressed(""));
    EXPECT_TRUE(panel.Waiting());
    // Esc while waiting stops waiting; it does not close the panel.
    panel.Press(PanelKey::Back);
    EXPECT_FALSE(panel.Waiting());
    EXPECT_TRUE(panel.Open());
}

TEST(SettingsPanel, NoGameKeyIsEverLeftWithoutAKey) {
    Panel panel = Fresh();
    To(panel, EscRow);
    panel.Press(PanelKey::Delete);
    EXPECT_EQ(KeysOf(panel, GameKey::Esc), Keys{"Esc"});
    EXPECT_FALSE(panel.Note().empty());
    EXPECT_FALSE(panel.Changed());

    // With a second key, either may go.
    panel.Press(PanelKey::Right);
    panel.Press(PanelKey::Enter);
    panel.KeyPressed("P");
    panel.Press(PanelKey::Left);
    panel.Press(PanelKey::Delete);
    EXPECT_EQ(KeysOf(panel, GameKey::Esc), Keys{"P"});
    panel.Press(PanelKey::Delete);
    EXPECT_EQ(KeysOf(panel, GameKey::Esc), Keys{"P"});
}

TEST(SettingsPanel, PresetsDefaultsAndTheOtherRows) {
    Panel panel = Fresh();
    To(panel, WasdRow);
    panel.Press(PanelKey::Enter);
    EXPECT_EQ(KeysOf(panel, GameKey::Left), (Keys{"Left", "A"}));

    // A pad row waits for a pad button and ignores the keyboard meanwhile.
    panel.Press(PanelKey::Down);
    ASSERT_TRUE(panel.Rows()[PadActRow].selected);
    panel.Press(PanelKey::Enter);
    EXPECT_FALSE(panel.KeyPressed("X"));
    EXPECT_TRUE(panel.PadPressed("west"));
    EXPECT_EQ(panel.Current().padButtons[0], (Keys{"west", "east"}));
    // Start pauses already: refused with a word of its own.
    panel.Press(PanelKey::Enter);
    EXPECT_TRUE(panel.PadPressed("start"));
    EXPECT_EQ(panel.Current().padButtons[0], (Keys{"west", "east"}));
    EXPECT_EQ(panel.Note(), "そのボタンはもう使われています");
    // Shown by where they sit, in the language's words.
    EXPECT_EQ(panel.Rows()[PadActRow].values, (Keys{"左のボタン", "右のボタン"}));
    kit::language::Use("en");
    EXPECT_EQ(panel.Rows()[PadActRow].values, (Keys{"Left", "Right"}));
    EXPECT_EQ(panel.Rows()[PadActRow + 1].values, (Keys{"Start", "-"}));
    kit::language::Use(kit::language::Own);

    Panel sizes = Fresh();
    To(sizes, TextSizeRow);
    sizes.Press(PanelKey::Right);
    EXPECT_EQ(sizes.Current().textSize, kit::settings::TextSize::Normal);
    sizes.Press(PanelKey::Left);
    sizes.Press(PanelKey::Left);
    EXPECT_EQ(sizes.Current().textSize, kit::settings::TextSize::Double) << "round the end";

    Panel words = Fresh();
    To(words, LanguageRow);
    words.Press(PanelKey::Right);
    EXPECT_EQ(words.Current().language, "ja");
    words.Press(PanelKey::Right);
    EXPECT_EQ(words.Current().language, "en");
    EXPECT_EQ(words.Rows()[LanguageRow].values, Keys{"English"});

    // Back to the defaults, but the language stays, so the panel stays readable.
    for (int i = LanguageRow; i < DefaultsRow; ++i) words.Press(PanelKey::Down);
    words.Press(PanelKey::Enter);
    Settings expected;
    expected.language = "en";
    EXPECT_EQ(words.Current(), expected);

    words.Press(PanelKey::Down);
    ASSERT_TRUE(words.Rows()[CloseRow].selected);
    words.Press(PanelKey::Enter);
    EXPECT_FALSE(words.Open());
}
