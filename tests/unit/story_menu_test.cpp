/*
 * Exercises the pause menu inside a whole Game built by CreateGame, mostly one menu frame at a
 * time. Menu::Update draws the panel, reads the keys and acts on the entry at cursor 35 (close),
 * 107 (save) or 179 (back to the title). Saving fills menu.snapshot, which outlives the return to
 * the title, and RestoreSnapshot later writes it back into the player, enemy, collision, item and
 * comment objects. Except in the test that runs PlayFrame, only the menu's own update sees the
 * pressed key.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "kit/recording/recording.h"
#include "main/game.h"
#include "support/scratch_dir.h"
#include "world/school.h"

namespace rec = kit::recording;
using rec::Op;

namespace {

class MenuTest : public ::testing::Test {
protected:
    // The CSV files are written before CreateGame so that they are there when the game is built.
    // ResetFrame leaves the message window open, so it is closed here, and the log is cleared last
    // to drop what setup recorded.
    void SetUp() override {
        rec::Reset();
        rec::PretendFilesExist(true);
        dir.Write("Collision.csv", ZeroGrid(CollisionGridColumns, CollisionGridRows));
        dir.Write("Tool.csv", "0\n");
        dir.Write("Item.csv", "0\n");
        game = CreateGame();
        ResetFrame(*game);
        game->scene->state = Play;
        game->comment->shown = false;
        rec::ClearLog();
    }
    void TearDown() override { rec::Reset(); }

    // Lends the menu raw pointers; the Game goes on owning the objects.
    void Update() {
        Game& g = *game;
        g.menu->Update(g.scene.get(), g.player.get(), g.enemy.get(), g.collision.get(),
                       g.item.get(), g.comment.get());
    }

    void Restore() {
        Game& g = *game;
        g.menu->RestoreSnapshot(g.scene.get(), g.player.get(), g.enemy.get(), g.collision.get(),
                                g.item.get(), g.comment.get());
    }

    // One menu frame with only this key down.
    void Press(int key) {
        // Released before, so that no earlier key counts in this frame, and again after, so that
        // the key does not carry over into a later update.
        rec::ReleaseAllKeys();
        rec::SetKey(key, true);
        Update();
        rec::ReleaseAllKeys();
    }

    int Plays(int sound) {
        int n = 0;
        for (const auto& e : rec::Events(Op::Play))
            if (e.handle == sound) ++n;
        return n;
    }

    // Declared before game, so it is destroyed after it: the directory object outlasts the game
    // built from its files.
    ScratchDir dir;
    std::unique_ptr<Game> game;
};

TEST_F(MenuTest, ClosedMenuDrawsNothingAndDoesNotWait) {
    rec::SetKey(kit::key::Enter, true);
    Update();
    EXPECT_TRUE(rec::Log().empty());
}

TEST_F(MenuTest, ArrowsMoveTheCursorInStepsOf72WithinTheThreeEntries) {
    Menu& menu = *game->menu;
    menu.open = true;
    struct {
        int key, cursor;
    } const steps[] = {{kit::key::Down, 107}, {kit::key::Down, 179}, {kit::key::Down, 179},
                       {kit::key::Up, 107},   {kit::key::Up, 35},    {kit::key::Up, 35}};
    for (const auto& s : steps) {
        const int before = menu.cursor;
        rec::ClearLog();
        Press(s.key);
        EXPECT_EQ(menu.cursor, s.cursor);
        // A sound belongs to a real move only: Down at 179 leaves the cursor there and stays
        // silent.
        EXPECT_EQ(Plays(game->scene->selectSound), before == s.cursor ? 0 : 1);
        // Drawn before the keys are read: the move shows in the next frame.
        auto draws = rec::Events(Op::DrawImage);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].handle, menu.image);
        EXPECT_EQ(draws[0].x, 10);
        EXPECT_EQ(draws[0].y, 10);
        EXPECT_EQ(draws[1].handle, menu.cursorImage);
        EXPECT_EQ(draws[1].x, 53);
        EXPECT_EQ(draws[1].y, before);
        EXPECT_EQ(rec::Events(Op::Wait).at(0).ms, 100);
        EXPECT_TRUE(menu.open);
    }
}

TEST_F(MenuTest, ActionKeyActsOnTheEntryUnderTheCursor) {
    Game& g = *game;
    struct {
        int cursor, key;
        bool open;
        int sound;
        int state;
        bool saved;
    } const cases[] = {
        {35, kit::key::Enter, false, g.menu->escapeSound, Play, false},
        {107, kit::key::Space, true, g.scene->enterSound, Play, true},
        {179, kit::key::Enter, false, g.scene->enterSound, Reset, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        g.scene->state = Play;
        g.menu->open = true;
        g.menu->cursor = c.cursor;
        // A default snapshot holds playerX 1300, so 640 appears in it only if this frame saved.
        g.menu->snapshot = Snapshot{};
        g.player->x = 640;
        rec::ClearLog();
        Press(c.key);
        EXPECT_EQ(g.menu->open, c.open);
        EXPECT_EQ(g.scene->state, c.state);
        auto plays = rec::Events(Op::Play);
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0].handle, c.sound);
        EXPECT_FALSE(plays[0].loop);
        EXPECT_EQ(g.menu->snapshot.playerX, c.saved ? 640 : 1300);
        EXPECT_EQ(g.menu->cursor, c.cursor);
        EXPECT_EQ(rec::Events(Op::Wait).at(0).ms, 100);
    }
}

TEST_F(MenuTest, EscDoesNotCloseIt) {
    game->menu->open = true;
    for (int i = 0; i < 3; ++i) Press(kit::key::Esc);
    EXPECT_TRUE(game->menu->open);
}

TEST_F(MenuTest, TitleEntryLeavesNeitherChaseMusicNorFootstepsPlaying) {
    Game& g = *game;
    // Both loops and their flags are turned on by hand, since a check that they are off would
    // otherwise prove nothing.
    kit::PlaySound(g.enemy->runBgm, kit::PlayMode::Loop);
    g.enemy->bgmOn = true;
    kit::PlaySound(g.player->walkSound, kit::PlayMode::Loop);
    g.player->walkSoundOn = true;
    g.menu->open = true;
    g.menu->cursor = 179;
    Press(kit::key::Enter);
    EXPECT_FALSE(rec::SoundLooping(g.enemy->runBgm));
    EXPECT_FALSE(g.enemy->bgmOn);
    EXPECT_FALSE(rec::SoundLooping(g.player->walkSound));
    EXPECT_FALSE(g.player->walkSoundOn);
}

TEST_F(MenuTest, ContinueResumesTheSavedGameAfterAReturnToTheTitle) {
    Game& g = *game;
    g.player->x = 500;
    g.player->y = 600;
    g.enemy->x = 700;
    g.enemy->y = 800;
    g.enemy->active = true;
    g.enemy->visible = true;
    g.collision->roomX = 3;
    g.collision->roomY = 0;
    g.item->progress = 3;
    g.comment->shown = false;
    g.menu->open = true;
    g.menu->cursor = 107;
    Press(kit::key::Enter);  // save
    // Moves from 107 to 179, the title entry; the menu is still open because saving does not close
    // it.
    Press(kit::key::Down);
    Press(kit::key::Enter);  // back to the title
    ASSERT_EQ(g.scene->state, Reset);

    // Puts the objects back to a new game, so the values checked below have to come from the
    // snapshot.
    ResetFrame(g);  // the new game's Init calls
    g.scene->state = Continue;
    Restore();
    EXPECT_EQ(g.scene->state, Play);
    EXPECT_EQ(g.player->x, 500);
    EXPECT_EQ(g.player->y, 600);
    EXPECT_EQ(g.enemy->x, 700);
    EXPECT_EQ(g.enemy->y, 800);
    EXPECT_TRUE(g.enemy->active);
    EXPECT_TRUE(g.enemy->visible);
    EXPECT_EQ(g.collision->roomX, 3);
    EXPECT_EQ(g.collision->roomY, 0);
    EXPECT_EQ(g.item->progress, 3);
    EXPECT_FALSE(g.comment->shown) << "Init opened it; the snapshot closes it again";
    EXPECT_FALSE(g.menu->open);
    EXPECT_EQ(g.menu->cursor, 179) << "the next menu opens on the entry last used";

    // The chase goes on, music and all.
    g.enemy->Update(g.player.get(), g.scene.get());
    EXPECT_TRUE(rec::SoundLooping(g.enemy->runBgm));
    // Distance is summed over both axes: 200 + 200 = 400 before the update, so one step of 5
    // leaves 395 whichever axis it takes.
    EXPECT_EQ(std::abs(g.enemy->x - 500) + std::abs(g.enemy->y - 600), 395)
        << "one step of 5 toward the pupil";
}

TEST_F(MenuTest, SavedOpenWindowIsOpenAgainOnContinue) {
    Game& g = *game;
    g.comment->shown = true;
    g.menu->open = true;
    g.menu->cursor = 107;
    Press(kit::key::Space);
    EXPECT_EQ(g.menu->snapshot.commentShown, 1);
    // Closed by hand after the save, so only the restore can open it again.
    g.comment->shown = false;
    Restore();
    EXPECT_TRUE(g.comment->shown);
}

TEST_F(MenuTest, ContinueWithoutASaveStartsANewGameWithTheWindowClosed) {
    Game& g = *game;
    g.scene->state = Continue;
    // No save was made, so the snapshot's default values are written: player at 1300, 400, room 0,
    // 0, progress 0 and an idle enemy.
    Restore();
    EXPECT_EQ(g.scene->state, Play);
    EXPECT_EQ(g.player->x, 1300);
    EXPECT_EQ(g.player->y, 400);
    EXPECT_EQ(g.collision->roomX, 0);
    EXPECT_EQ(g.collision->roomY, 0);
    EXPECT_EQ(g.item->progress, 0);
    EXPECT_EQ(g.enemy->x, 0);
    EXPECT_EQ(g.enemy->y, 0);
    EXPECT_FALSE(g.enemy->active);
    EXPECT_FALSE(g.enemy->visible);
    EXPECT_FALSE(g.comment->shown);
}

TEST_F(MenuTest, OneEnterClosesTheMessageAndConfirmsTheMenuEntry) {
    Game& g = *game;
    g.comment->shown = true;
    g.menu->open = true;
    g.menu->cursor = 35;
    rec::SetKey(kit::key::Enter, true);
    // Runs the message and the menu in the same frame with one Enter held, so both see the key:
    // the message closes, and the entry at 35 closes the menu.
    PlayFrame(g);
    EXPECT_FALSE(g.comment->shown);
    EXPECT_FALSE(g.menu->open);
    EXPECT_EQ(Plays(g.menu->escapeSound), 1);
}

// An open menu tells the platform its entries after the frame's keys: rows
// across the panel, each around the cursor's place for its entry. A menu
// that a key has just closed, or one that is closed, tells nothing.
TEST_F(MenuTest, OpenMenuShowsItsEntriesAfterTheFramesKeys) {
    Menu& menu = *game->menu;
    menu.open = true;
    Press(kit::key::Down);
    auto shown = rec::Events(Op::Choices);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].x, static_cast<int>(kit::Choices::PauseMenu));
    // Index of the entry after the key: (107 - 35) / 72 = 1.
    EXPECT_EQ(shown[0].y, 1);
    ASSERT_EQ(shown[0].entries.size(), 3u);
    for (int i = 0; i < 3; i++) {
        const kit::ChoiceBox& b = shown[0].entries[i];
        // The drawn place plus 20 each way; the entries at 35, 107 and 179 give y 55, 127 and 199.
        const int cursorX = 53 + 20, cursorY = Menu::CloseEntry + i * Menu::EntryStep + 20;
        EXPECT_TRUE(b.x <= cursorX && cursorX < b.x + b.w && b.y <= cursorY && cursorY < b.y + b.h)
            << "entry " << i;
        EXPECT_TRUE(b.x >= Menu::PanelX && b.x + b.w <= Menu::PanelX + Menu::PanelWidth);
    }
    // Back to the first entry, since Enter on the second would save and leave the menu open.
    Press(kit::key::Up);
    rec::ClearLog();
    Press(kit::key::Enter);  // とじる
    EXPECT_FALSE(menu.open);
    EXPECT_EQ(rec::Count(Op::Choices), 0);
    Update();
    EXPECT_EQ(rec::Count(Op::Choices), 0);
}

}  // namespace
