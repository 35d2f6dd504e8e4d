// Where the game's files are. The game names them relative to its working
// directory; a player starts it from a shortcut, a terminal or a file
// manager with any working directory. So before anything is opened the
// folder that holds them becomes the working directory: the first of the
// working directory itself, the program's own folder (the Windows zip, a
// copy beside the assets) and the data folder of the installed Linux
// packages, three levels up from the program's folder:
// <prefix>/lib/games/firstbell/firstbell reads <prefix>/share/games/firstbell/
// (cmake/packaging.cmake), that holds every one of the game's files. A
// folder with only some of them (a stray grid and an empty picture folder)
// is taken only where none holds them all: a game with a file missing still
// plays without it.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/process_guard.h"

namespace kit {
namespace sdl {
// Every file of the game, relative to its folder, then null (game_files.cpp,
// made by the build from the assets folder).
extern const char* const GameFiles[];
}  // namespace sdl

namespace {

namespace fs = std::filesystem;

// What every folder of the game's files holds.
constexpr const char* FirstGrid = "Collision.csv";
constexpr const char* PictureFolder = "RuvoImg";

bool HoldsTheGame(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / FirstGrid, ec) &&
           fs::is_directory(folder / PictureFolder, ec);
}

bool HoldsAllOfTheGame(const fs::path& folder) {
    std::error_code ec;
    for (const char* const* file = sdl::GameFiles; *file != nullptr; ++file)
        if (!fs::is_regular_file(folder / *file, ec)) return false;
    return true;
}

// The folder as a player would type it: absolute, without "..".
std::string Shown(const fs::path& folder) {
    std::error_code ec;
    const fs::path clean = fs::weakly_canonical(folder, ec);
    return (ec ? folder : clean).string();
}

}  // namespace

bool FindGameFiles() {
    sdl::GuardProcess();  // before anything opens a file
    std::error_code ec;
    std::vector<fs::path> looked;
    const fs::path here = fs::current_path(ec);
    if (!ec) looked.push_back(here);
    fs::path own;  // the program's folder
    if (char* base = SDL_GetBasePath()) {
        // SDL gives UTF-8 on every system.
        own = fs::path(reinterpret_cast<const char8_t*>(base));
        SDL_free(base);
    }
    if (!own.empty()) {
        looked.push_back(own);
#ifndef _WIN32
        looked.push_back(own / ".." / ".." / ".." / "share" / "games" / "firstbell");
#endif
    }
    // Those that hold every file first, then those that hold some.
    std::vector<fs::path> chosen;
    for (auto holds : {HoldsAllOfTheGame, HoldsTheGame})
        for (const fs::path& folder : looked)
            if (holds(folder) && std::find(chosen.begin(), chosen.end(), folder) == chosen.end())
                chosen.push_back(folder);
    for (const fs::path& folder : chosen) {
        if (folder == here) return true;
        fs::current_path(folder, ec);
        if (!ec) return true;
        std::fprintf(stderr, "firstbell: cannot work in \"%s\": %s\n", Shown(folder).c_str(),
                     ec.message().c_str());
    }

    std::string where;
    for (const fs::path& folder : looked) where += "\n  " + Shown(folder);
    std::fprintf(stderr,
                 "firstbell: cannot find the game's files (\"%s\" and the folder \"%s\") in:%s\n"
                 "Start the game from the folder that holds them, or keep the program beside "
                 "them:\n  cd /path/to/the/game/files && %s\n",
                 FirstGrid, PictureFolder, where.c_str(),
                 own.empty() ? "firstbell" : Shown(own / "firstbell").c_str());
    return false;
}

}  // namespace kit
