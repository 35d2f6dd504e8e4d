// Takes a picture of every screen of the game: the title, each room with its
// furniture, marker and characters, the opening message, the pause menu, the
// epilogue, the game-over and clear screens. It draws them with the game's
// own frame code on the real SDL backend, setting each scene up directly,
// and saves the drawing area as PNG files into the folder it is given.
//
// Run from the assets folder, e.g. under Xvfb:
//     cd assets && xvfb-run -s "-screen 0 1920x1080x24" ../build/dev/tools/screenshots /tmp/shots
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kit/kit.h"
#include "kit/sdl/sdl_testing.h"
#include "main/game.h"
#include "world/startup_error.h"

namespace {

bool Save(const std::filesystem::path& folder, const std::string& name) {
    const kit::sdl::Screen shot = kit::sdl::ReadScreen();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<kit::sdl::Rgba*>(shot.pixels.data()), shot.width, shot.height, 32,
        shot.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return false;
    const std::string path = (folder / (name + ".png")).string();
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

// A room as the pupil finds it, with the story at the given progress.
struct RoomShot {
    const char* name;
    int roomX, roomY, progress;
    int playerX, playerY;
    bool monster;
    int monsterX, monsterY;
};

const RoomShot Rooms[] = {
    {"room-classroom", 0, 0, 0, 1300, 400, false, 0, 0},
    {"room-corridor", 1, 0, 1, 1380, 900, false, 0, 0},
    {"room-tool-room", 2, 0, 1, 1180, 470, false, 0, 0},
    {"room-lower-corridor", 3, 0, 3, 1392, 470, true, 1200, 950},
    {"room-study-room", 4, 0, 3, 1560, 880, true, 1560, 1040},
    {"room-entrance", 0, 1, 2, 1300, 700, false, 0, 0},
};

// Runs frames of play until the drawing is settled (the first frame of a
// room still carries the previous room's state).
void PlayFrames(Game& g, int frames) {
    for (int i = 0; i < frames; ++i) {
        kit::ClearScreen();
        PlayFrame(g);
        if (i + 1 < frames) kit::Present();
    }
}

void SetRoom(Game& g, const RoomShot& r) {
    ResetFrame(g);
    g.scene->state = Play;
    g.collision->roomX = r.roomX;
    g.collision->roomY = r.roomY;
    g.item->progress = r.progress;
    g.comment->shown = false;
    g.player->x = r.playerX;
    g.player->y = r.playerY;
    g.enemy->x = r.monster ? r.monsterX : -500;
    g.enemy->y = r.monster ? r.monsterY : -500;
    g.enemy->visible = r.monster;
    g.enemy->active = false;
}

int TakeAll(Game& g, const std::filesystem::path& folder) {
    int failures = 0;
    auto save = [&](const char* name) { failures += Save(folder, name) ? 0 : 1; };

    ResetFrame(g);
    kit::ClearScreen();
    g.scene->UpdateTitle();
    save("title");

    // A new game opens with the message in the classroom.
    ResetFrame(g);
    g.scene->state = Play;
    PlayFrames(g, 2);
    save("message-opening");

    for (const RoomShot& r : Rooms) {
        SetRoom(g, r);
        PlayFrames(g, 3);
        save(r.name);
    }

    SetRoom(g, Rooms[0]);
    g.menu->open = true;
    g.menu->cursor = 107;
    PlayFrames(g, 1);
    save("menu");

    SetRoom(g, Rooms[1]);
    g.comment->shown = true;
    g.comment->locked = true;
    PlayFrames(g, 1);
    save("message-locked-door");

    // Out through the front doors: the epilogue over the dark.
    SetRoom(g, Rooms[5]);
    g.collision->roomX = 1;
    g.item->progress = 5;
    PlayFrames(g, 2);
    save("message-epilogue");

    kit::ClearScreen();
    g.scene->UpdateGameOver();
    save("game-over");
    kit::ClearScreen();
    g.scene->UpdateGameClear();
    save("game-clear");
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : "/tmp/firstbell-shots";
    std::filesystem::create_directories(folder);
    kit::sdl::SetInstanceName("firstbell-screenshots");
    if (kit::Start() != kit::StartResult::Ok) return 1;
    int failures = 0;
    try {
        auto game = CreateGame();
        failures = TakeAll(*game, folder);
    } catch (const StartupError& e) {
        std::fprintf(stderr, "screenshots: %s\n", e.what());
        failures = 1;
    }
    kit::End();
    return failures == 0 ? 0 : 1;
}
