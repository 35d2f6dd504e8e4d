// The nine game objects and the loop over scene phases.
#pragma once

#include <memory>

#include "actors/enemy.h"
#include "actors/player.h"
#include "scene/scene.h"
#include "story/comment.h"
#include "story/item.h"
#include "story/menu.h"
#include "world/collision.h"
#include "world/map.h"
#include "world/tool.h"

// The key help at the lower left of the play screen, as the game writes it.
// The tests, the benchmark and the font tool (tools/assets/make_font.py) take the
// texts from here. They name the keyboard's keys; the platform shows the two
// that name keys in the words of the input in hand (kit/input.cpp keeps them
// with their words for a pad and for touch).
namespace key_help {
inline constexpr const char* Heading = "操作説明\n";
inline constexpr const char* Moves = "移動:十字キー\nアクション:EnterキーorSpaceキー\n";
inline constexpr const char* Menu = "メニュー:Escキー\n";
}  // namespace key_help

// The chase's caption: while its music plays, where the player cannot hear
// it or asked for captions (kit::CaptionsWanted), a note (a 32 x 32
// picture) and a few words at the upper left, over the wall at the top of
// every room, where no one walks and no window opens but the pause menu,
// which covers it while open.
namespace caption {
inline constexpr const char* Chase = "何かが追ってくる";
inline constexpr const char* Icon = "RuvoImg/Caption.png";
inline constexpr int IconX = 20, IconY = 20;
inline constexpr int X = 60, Y = 24;  // the words
}  // namespace caption

struct Game {
    std::unique_ptr<Menu> menu;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Map> map;
    std::unique_ptr<Collision> collision;
    std::unique_ptr<Tool> tool;
    std::unique_ptr<Item> item;
    std::unique_ptr<Player> player;
    std::unique_ptr<Enemy> enemy;
    std::unique_ptr<Comment> comment;
    int captionIcon = 0;  // the chase caption's note
};

// Creates the objects in their fixed order (reading the three tile grids) and
// loads their pictures and sounds. Throws StartupError for a missing grid file
// or collision sheet. The platform must have started.
std::unique_ptr<Game> CreateGame();

// Runs passes over the scene phases until Quit or the window is closed.
void RunGame(Game& game);

// One frame of each phase's work (between the clear and the present).
void ResetFrame(Game& game);
void PlayFrame(Game& game);

// The key help, as a frame of play draws it while no window is open.
void DrawKeyHelp();
// The chase's caption, as a frame of play draws it while the pause menu is
// closed.
void DrawChaseCaption(const Enemy& enemy, int icon);
