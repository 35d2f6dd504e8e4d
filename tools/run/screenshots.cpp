// Takes a picture of every screen of the game: the title; each room with its
// furniture, marker, the pupil and the monster, once in play with the key
// help, once with a message open and once with the pause menu open; the
// opening message, the epilogue, the game-over and clear screens; and a
// contact sheet of the six rooms at 240x135 ("rooms.png"). It draws them with
// the game's own frame code on the real SDL backend, setting each scene up
// directly, and saves the drawing area as PNG files into the folder it is
// given.
//
// Run from the assets folder, under an X server at least the size of the
// drawing area; tools/run/screenshots.sh builds it and runs it under Xvfb:
//     tools/run/screenshots.sh /tmp/shots
// In Japanese unless asked for another language: --lang en; in the keyboard's
// words unless asked for another kind of input's: --input pad or touch.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/input.h"
#include "kit/kit.h"
#include "kit/language.h"
#include "kit/sdl/hooks.h"
#include "main/game.h"
#include "main/startup_error.h"

namespace {

bool SavePixels(const std::filesystem::path& folder, const std::string& name,
                const kit::sdl::Screen& shot) {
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

bool Save(const std::filesystem::path& folder, const std::string& name) {
    return SavePixels(folder, name, kit::sdl::ReadScreen());
}

// The rooms side by side, each shrunk eightfold (every thumbnail pixel the
// mean of 8x8 screen pixels), three to a row with a dark gutter.
constexpr int Shrink = 8, Gutter = 4, PerRow = 3;

kit::sdl::Screen ContactSheet(const std::vector<kit::sdl::Screen>& shots) {
    kit::sdl::Screen sheet;
    if (shots.empty()) return sheet;
    const int w = shots[0].width / Shrink, h = shots[0].height / Shrink;
    const int rows = (static_cast<int>(shots.size()) + PerRow - 1) / PerRow;
    sheet.width = PerRow * w + (PerRow - 1) * Gutter;
    sheet.height = rows * h + (rows - 1) * Gutter;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, {24, 24, 28, 255});
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const kit::sdl::Screen& shot = shots[i];
        const int ox = static_cast<int>(i % PerRow) * (w + Gutter);
        const int oy = static_cast<int>(i / PerRow) * (h + Gutter);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sum[3] = {0, 0, 0};
                for (int dy = 0; dy < Shrink; ++dy) {
                    for (int dx = 0; dx < Shrink; ++dx) {
                        const kit::sdl::Rgba& p =
                            shot.pixels[static_cast<std::size_t>(y * Shrink + dy) * shot.width +
                                        x * Shrink + dx];
                        sum[0] += p.r;
                        sum[1] += p.g;
                        sum[2] += p.b;
                    }
                }
                const int n = Shrink * Shrink;
                sheet.pixels[static_cast<std::size_t>(oy + y) * sheet.width + ox + x] = {
                    static_cast<std::uint8_t>((sum[0] + n / 2) / n),
                    static_cast<std::uint8_t>((sum[1] + n / 2) / n),
                    static_cast<std::uint8_t>((sum[2] + n / 2) / n), 255};
            }
        }
    }
    return sheet;
}

// A room as the pupil finds it, with the story at the given progress and
// the monster standing (not yet chasing) on lit floor. With a message open
// the story is at messageProgress: a locked door's message, or the story's
// own text where that progress belongs to the room.
struct RoomShot {
    const char* name;
    int roomX, roomY, progress, messageProgress;
    int playerX, playerY;
    int monsterX, monsterY;
};

const RoomShot Rooms[] = {
    {"room-classroom", 0, 0, 0, 0, 1300, 400, 620, 760},
    {"room-corridor", 1, 0, 1, 0, 1380, 900, 700, 850},
    {"room-tool-room", 2, 0, 1, 1, 1180, 470, 500, 800},
    {"room-lower-corridor", 3, 0, 3, 3, 1392, 470, 1200, 950},
    {"room-study-room", 4, 0, 3, 3, 1560, 880, 1560, 1040},
    {"room-entrance", 0, 1, 2, 2, 1300, 700, 600, 900},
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
    g.menu->open = false;  // the menu keeps its state over a reset
    g.scene->state = Play;
    g.collision->roomX = r.roomX;
    g.collision->roomY = r.roomY;
    g.item->progress = r.progress;
    g.comment->shown = false;
    g.player->x = r.playerX;
    g.player->y = r.playerY;
    g.enemy->x = r.monsterX;
    g.enemy->y = r.monsterY;
    g.enemy->visible = true;
    g.enemy->active = false;
}

int TakeAll(Game& g, const std::filesystem::path& folder) {
    int failures = 0;
    auto save = [&](const std::string& name) { failures += Save(folder, name) ? 0 : 1; };

    ResetFrame(g);
    kit::ClearScreen();
    g.scene->UpdateTitle();
    save("title");

    // A new game opens with the message in the classroom.
    ResetFrame(g);
    g.scene->state = Play;
    PlayFrames(g, 2);
    save("message-opening");

    // Each room in play, then with a message open, then with the pause menu
    // open: the key help is hidden in both.
    std::vector<kit::sdl::Screen> inPlay;
    for (const RoomShot& r : Rooms) {
        SetRoom(g, r);
        PlayFrames(g, 3);
        save(r.name);
        inPlay.push_back(kit::sdl::ReadScreen());

        SetRoom(g, r);
        g.item->progress = r.messageProgress;
        g.comment->shown = true;
        g.comment->locked = true;
        PlayFrames(g, 3);
        save(std::string(r.name) + "-message");

        SetRoom(g, r);
        g.menu->open = true;
        g.menu->cursor = 107;
        PlayFrames(g, 3);
        save(std::string(r.name) + "-menu");
    }
    failures += SavePixels(folder, "rooms", ContactSheet(inPlay)) ? 0 : 1;

    // Out through the front doors: the epilogue over the dark.
    SetRoom(g, Rooms[5]);
    g.collision->roomX = 1;
    g.item->progress = 5;
    g.comment->locked = false;  // left over from the rooms' locked doors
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
    std::string error;
    kit::language::Use(kit::language::FromArguments(argc, argv, &error));
    if (!error.empty()) {
        std::fprintf(stderr, "screenshots: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::path folder = "/tmp/firstbell-shots";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--lang") {
            ++i;
        } else if (arg == "--input" && i + 1 < argc) {
            const std::string kind = argv[++i];
            if (kind == "pad") kit::input::Used(kit::input::Kind::Pad);
            else if (kind == "touch") kit::input::Used(kit::input::Kind::Touch);
            else if (kind != "keyboard") {
                std::fprintf(stderr, "screenshots: no input \"%s\" (keyboard, pad, touch)\n",
                             kind.c_str());
                return 1;
            }
        } else if (!arg.starts_with("--lang=")) {
            folder = arg;
        }
    }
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
