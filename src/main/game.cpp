#include "main/game.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "kit/kit.h"
#include "world/school.h"

void DrawKeyHelp() {
    kit::SetFontSize(24);
    kit::DrawText(10, 750, kit::MakeColour(255, 255, 255), key_help::Heading);
    kit::DrawText(10, 780, kit::MakeColour(25, 255, 25), key_help::Moves);
    kit::DrawText(10, 840, kit::MakeColour(25, 255, 255), key_help::Menu);
}

void DrawChaseCaption(const Enemy& enemy, int icon) {
    if (!enemy.bgmOn || !kit::CaptionsWanted()) return;
    kit::DrawImage(caption::IconX, caption::IconY, icon, true);
    kit::SetFontSize(24);
    kit::DrawText(caption::X, caption::Y, kit::MakeColour(255, 220, 140), caption::Chase);
}

namespace {

// Frames run while the state holds the phase's value; the pump is asked before
// every frame and once more by the test that ends the loop.
template <typename Work>
void RunPhase(Game& game, int phase, Work work) {
    // The state is read between frames only, so work that changes it still finishes and presents
    // its frame.
    while (kit::Pump() && game.scene->state == phase) {
        kit::ClearScreen();
        work(game);
        kit::Present();
    }
}

// The snapshot's fields as the platform keeps them, in the snapshot's order.
void ToValues(const Snapshot& s, int* v) {
    const int values[kit::KeptValueCount] = {s.playerX,     s.playerY,      s.enemyX, s.enemyY,
                                             s.enemyActive, s.enemyVisible, s.roomX,  s.roomY,
                                             s.progress,    s.commentShown};
    std::copy(std::begin(values), std::end(values), v);
}

bool Within(int value, int low, int high) { return value >= low && value <= high; }

// Kept values come from the browser's storage, which anything may have
// written: only a snapshot the game itself could have made is taken.
std::optional<Snapshot> FromValues(const int* v) {
    const bool positions =
        Within(v[0], -RoomWidth, 2 * RoomWidth) && Within(v[1], -RoomHeight, 2 * RoomHeight) &&
        Within(v[2], -RoomWidth, 2 * RoomWidth) && Within(v[3], -RoomHeight, 2 * RoomHeight);
    const bool flags = Within(v[4], 0, 1) && Within(v[5], 0, 1) && Within(v[9], 0, 1);
    if (!positions || !flags || !OnRoomGrid(v[6], v[7]) || !Within(v[8], 0, 5)) return std::nullopt;
    Snapshot s;
    s.playerX = v[0];
    s.playerY = v[1];
    s.enemyX = v[2];
    s.enemyY = v[3];
    s.enemyActive = v[4] != 0;
    s.enemyVisible = v[5] != 0;
    s.roomX = v[6];
    s.roomY = v[7];
    s.progress = v[8];
    s.commentShown = v[9];
    return s;
}

// Hands the platform the game as it stands, for a start after a lost page.
void KeepForNextStart(const Game& g, bool playing) {
    kit::KeptGame kept;
    kept.playing = playing;
    if (playing)
        ToValues(SnapshotOf(g.player.get(), g.enemy.get(), g.collision.get(), g.item.get(),
                            g.comment.get()),
                 kept.now);
    ToValues(g.menu->snapshot, kept.saved);
    kit::KeepGame(kept);
}

// A game an earlier start kept: its last save is the pause menu's snapshot
// again, and a game that was in play goes on where it stood, through the
// title's own way back into a game, with the pause menu open so that the
// player is not caught before they are back.
void TakeKeptGame(Game& g) {
    kit::KeptGame kept;
    if (!kit::TakeKeptGame(&kept)) return;
    const std::optional<Snapshot> saved = FromValues(kept.saved);
    const std::optional<Snapshot> now = FromValues(kept.now);
    if (!saved || (kept.playing && !now)) return;
    g.menu->snapshot = *saved;
    if (!kept.playing) return;
    kit::StopSound(g.scene->titleBgm);
    g.menu->snapshot = *now;
    g.menu->RestoreSnapshot(g.scene.get(), g.player.get(), g.enemy.get(), g.collision.get(),
                            g.item.get(), g.comment.get());
    g.menu->snapshot = *saved;
    g.menu->open = true;
    // The pupil stands as a new game's first step would show it: the walk
    // that chooses the picture waits until the menu is closed.
    g.player->image = g.player->imgNormal;
}

}  // namespace

std::unique_ptr<Game> CreateGame() {
    auto game = std::make_unique<Game>();
    game->menu = std::make_unique<Menu>();
    game->scene = std::make_unique<Scene>();
    game->map = std::make_unique<Map>();
    game->collision = std::make_unique<Collision>();
    game->tool = std::make_unique<Tool>();
    game->item = std::make_unique<Item>();
    game->player = std::make_unique<Player>();
    game->enemy = std::make_unique<Enemy>();
    game->comment = std::make_unique<Comment>();

    game->menu->Load();
    game->scene->Load();
    game->map->Load();
    game->player->Load();
    game->enemy->Load();
    game->comment->Load();
    game->captionIcon = kit::LoadImage(caption::Icon);
    return game;
}

void ResetFrame(Game& g) {
    g.scene->StartTitleMusic();
    g.map->Init();
    g.collision->Init();
    g.item->Init();
    g.player->Init();
    g.enemy->Init();
    g.comment->Init();
    // Ends the Reset phase after one frame. The menu is left alone, so its snapshot outlives the
    // new game.
    g.scene->state = Title;
}

void PlayFrame(Game& g) {
    if (!g.comment->shown && !g.menu->open) {
        g.player->Update();
        g.enemy->Update(g.player.get(), g.scene.get());
        DrawKeyHelp();
        if (kit::KeyDown(kit::key::Esc)) g.menu->open = true;
    }
    g.map->Draw(g.collision->roomY, g.collision->roomX);
    g.collision->Update(g.player.get(), g.comment.get(), g.item.get(), g.enemy.get());
    g.collision->CheckEnemy(g.enemy.get());
    g.tool->Draw(g.collision->roomX, g.collision->roomY);
    g.item->Update(g.collision->roomX, g.collision->roomY, g.player.get(), g.enemy.get(),
                   g.comment.get());
    g.player->Draw();
    g.enemy->Draw();
    g.comment->Update(g.item->progress, g.collision->roomX, g.player.get(), g.enemy.get(),
                      g.scene.get());
    if (!g.menu->open) DrawChaseCaption(*g.enemy, g.captionIcon);
    g.menu->Update(g.scene.get(), g.player.get(), g.enemy.get(), g.collision.get(), g.item.get(),
                   g.comment.get());
}

void RunGame(Game& g) {
    for (bool first = true;; first = false) {
        RunPhase(g, Reset, ResetFrame);
        if (first) TakeKeptGame(g);
        RunPhase(g, Title, [](Game& game) { game.scene->UpdateTitle(); });
        if (g.scene->state == Quit) kit::ForgetKeptGame();
        kit::Wait(300);
        RunPhase(g, Continue, [](Game& game) {
            game.menu->RestoreSnapshot(game.scene.get(), game.player.get(), game.enemy.get(),
                                       game.collision.get(), game.item.get(), game.comment.get());
        });
        kit::Wait(100);
        RunPhase(g, Play, [](Game& game) {
            PlayFrame(game);
            KeepForNextStart(game, game.scene->state == Play);
        });
        kit::Wait(300);
        RunPhase(g, GameOver, [](Game& game) { game.scene->UpdateGameOver(); });
        kit::Wait(300);
        RunPhase(g, GameClear, [](Game& game) { game.scene->UpdateGameClear(); });
        kit::Wait(300);
        if (g.scene->state == Quit) break;
        if (!kit::Pump()) break;
    }
}
