// firstbell: arrive at school before anyone else, find the keys, hide from
// what walks the corridors, and get out through the front entrance.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "kit/command_line.h"
#include "kit/kit.h"
#include "kit/language.h"
#include "main/game.h"
#include "main/startup_error.h"

int main(int argc, char** argv) {
    // First of all, before anything is printed or opened: the process made
    // safe to run, and the game's files found.
    if (!kit::FindGameFiles()) return 1;  // said where it looked

    // The words on screen: --lang en|ja, else the system's language.
    // It wins over the player's settings, which Start reads.
    std::string langError;
    kit::language::Use(kit::language::Choose(
        argc, argv, [](const char* name) { return std::getenv(name); }, &langError));
    if (!langError.empty()) std::fprintf(stderr, "firstbell: %s\n", langError.c_str());
    kit::AskForLanguage(kit::language::FromArguments(argc, argv, nullptr));

    // The chase shown in words: --captions on|off, else wherever the player
    // cannot hear the game.
    std::string captionsError;
    kit::AskForCaptions(kit::command_line::CaptionsFromArguments(argc, argv, &captionsError));
    if (!captionsError.empty()) std::fprintf(stderr, "firstbell: %s\n", captionsError.c_str());

    // Nothing thrown ends the game with an abort: a file that cannot be
    // used at start-up (a StartupError) and anything else alike end with one
    // line on stderr and exit code 1.
    bool started = false;
    int code = 0;
    try {
        switch (kit::Start()) {
            case kit::StartResult::Ok: break;
            case kit::StartResult::AlreadyRunning: return 0;  // one copy at a time
            case kit::StartResult::Failed: return 1;
        }
        started = true;
        auto game = CreateGame();
        RunGame(*game);
    } catch (const StartupError& e) {
        // Which folder's files were tried: the working directory is the
        // game's folder by now.
        std::error_code ec;
        const std::string folder = std::filesystem::current_path(ec).string();
        std::fprintf(stderr, "firstbell: %s (the game's folder: \"%s\")\n", e.what(),
                     folder.c_str());
        code = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "firstbell: %s\n", e.what());
        code = 1;
    } catch (...) {
        std::fprintf(stderr, "firstbell: stopped by an unknown error\n");
        code = 1;
    }
    if (started) kit::End();
    return code;
}
