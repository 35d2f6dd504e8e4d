// Records a whole playthrough of the shipped maps as the keys held in each
// frame, for the real backend to play back (game_driver).
//
// The playthrough bot (tests/support) plays the story on the recording
// backend, from the title through a locked door, the pause menu, every key,
// both chases and the hiding place to the clear screen and the title again.
// The game is deterministic given its keys: the clock only picks animation
// pictures. So the keys the game read as held in each frame, numbered by the
// pumps before them, play the same game on any backend.
//
// The linker wraps kit::Pump and kit::KeyDown (-Wl,--wrap) to see the game's
// own calls: the bot's search calls KeyDown too, but only from inside the
// pump, where it chooses the frame's keys, and those calls are left out.
//
// Output (to the file named, or the standard output), one line each: "pump <n> <keys>" for every pump before which keys
// were held (keys as a sum of bits: 1 Right, 2 Left, 4 Down, 8 Up, 16 Enter,
// 32 Space, 64 Esc), and "pumps <n>" at the end. Every wait releases every
// key, as the bot's presses end at the game's next wait.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/recording/recording.h"
#include "main/game.h"
#include "support/playthrough_bot.h"
#include "support/story.h"

// The linker's wrapped originals.
extern "C" bool __real__ZN3kit4PumpEv();
extern "C" bool __real__ZN3kit7KeyDownEi(int);

namespace {

int pumps = 0;
bool insidePump = false;
bool waitedThisFrame = false;
std::map<int, int> keysAt;  // pump number -> keys read as held before any wait

int Bit(int scanCode) {
    switch (scanCode) {
        case kit::key::Right: return 1;
        case kit::key::Left: return 2;
        case kit::key::Down: return 4;
        case kit::key::Up: return 8;
        case kit::key::Enter: return 16;
        case kit::key::Space: return 32;
        case kit::key::Esc: return 64;
        default: return 0;
    }
}

}  // namespace

extern "C" bool __wrap__ZN3kit4PumpEv() {
    ++pumps;
    waitedThisFrame = false;
    insidePump = true;
    const bool open = __real__ZN3kit4PumpEv();
    insidePump = false;
    return open;
}

extern "C" bool __wrap__ZN3kit7KeyDownEi(int scanCode) {
    const bool down = __real__ZN3kit7KeyDownEi(scanCode);
    if (down && !insidePump && !waitedThisFrame) keysAt[pumps] |= Bit(scanCode);
    return down;
}

using namespace playthrough;

int main(int argc, char** argv) {
    // The script goes to the file named, or to the standard output.
    std::FILE* out = stdout;
    if (argc > 1 && (out = std::fopen(argv[1], "w")) == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    InAssetsDir assets;
    kit::recording::Reset();
    // Waits seen by the game: after one, the frame's later key reads follow
    // the released keys, which playback gets from the same release.
    kit::recording::OnWait([](int) { waitedThisFrame = true; });
    auto game = CreateGame();
    Bot bot(*game);
    bot.Run(story::WholeStory(*game), 8000);
    if (!bot.failure().empty() || bot.caughtAtFrame() >= 0) {
        std::fprintf(stderr, "record_playthrough: %s\n%s",
                     bot.failure().empty() ? "caught" : bot.failure().c_str(), bot.Summary().c_str());
        return 1;
    }
    for (const auto& [pump, keys] : keysAt) std::fprintf(out, "pump %d %d\n", pump, keys);
    std::fprintf(out, "pumps %d\n", pumps);
    if (out != stdout) std::fclose(out);
    std::fprintf(stderr, "record_playthrough: %d frames, %d pumps\n", bot.frames(), pumps);
    return 0;
}
