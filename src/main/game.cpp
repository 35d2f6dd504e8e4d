/*
 * Builds the game objects, runs a frame of play, and moves between phases by the one number in
 * scene->state. RunGame takes the phases in a fixed order, and one whose value is not current
 * draws nothing and falls through. A frame of play depends on its call order, since later objects
 * read what earlier ones changed.
 */
#include "main/game.h"

#include "kit/kit.h"

void DrawKeyHelp() {
    kit::SetFontSize(24);
    kit::DrawText(10, 750, kit::MakeColour(255, 255, 255), key_help::Heading);
    kit::DrawText(10, 780, kit::MakeColour(25, 255, 25), key_help::Moves);
    kit::DrawText(10, 840, kit::MakeColour(25, 255, 255), key_help::Menu);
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

    // Collision and Item have no Load here because their constructors load what they need and can
    // throw StartupError.
    game->menu->Load();
    game->scene->Load();
    game->map->Load();
    game->player->Load();
    game->enemy->Load();
    game->comment->Load();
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
    // Takes roomY first, unlike the calls below. A room change in collision->Update clears this
    // picture, and the map gets the new room only on the next frame.
    g.map->Draw(g.collision->roomY, g.collision->roomX);
    // Must come before item->Update, which reads the itemShown that the room rules set here.
    g.collision->Update(g.player.get(), g.comment.get(), g.item.get(), g.enemy.get());
    g.collision->CheckEnemy(g.enemy.get());
    g.tool->Draw(g.collision->roomX, g.collision->roomY);
    g.item->Update(g.collision->roomX, g.collision->roomY, g.player.get(), g.enemy.get(),
                   g.comment.get());
    g.player->Draw();
    g.enemy->Draw();
    g.comment->Update(g.item->progress, g.collision->roomX, g.player.get(), g.enemy.get(),
                      g.scene.get());
    g.menu->Update(g.scene.get(), g.player.get(), g.enemy.get(), g.collision.get(), g.item.get(),
                   g.comment.get());
}

void RunGame(Game& g) {
    for (;;) {
        RunPhase(g, Reset, ResetFrame);
        RunPhase(g, Title, [](Game& game) { game.scene->UpdateTitle(); });
        kit::Wait(300);
        RunPhase(g, Continue, [](Game& game) {
            game.menu->RestoreSnapshot(game.scene.get(), game.player.get(), game.enemy.get(),
                                       game.collision.get(), game.item.get(), game.comment.get());
        });
        kit::Wait(100);
        RunPhase(g, Play, PlayFrame);
        kit::Wait(300);
        RunPhase(g, GameOver, [](Game& game) { game.scene->UpdateGameOver(); });
        kit::Wait(300);
        RunPhase(g, GameClear, [](Game& game) { game.scene->UpdateGameClear(); });
        kit::Wait(300);
        // Quit chosen on the title still passes the waits above, 300 + 100 + 300 + 300 + 300 =
        // 1300 ms, before it is seen here.
        if (g.scene->state == Quit) break;
        if (!kit::Pump()) break;
    }
}
