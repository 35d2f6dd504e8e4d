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
// The recording backend tells every key the game reads and counts the pumps;
// the bot's own search reads keys too, but only from inside the pump, where
// it chooses the frame's keys, and those reads are not the game's.
//
// With --caught it records instead the story as far as the dark storage,
// where the pupil stays in the light until caught, the game-over screen and
// the title after it (story::CaughtInTheLight); the catch is then expected.
//
//   record_playthrough [--caught] [FILE]
//
// Output (to the file named, or the standard output), one line each:
// "pump <n> <keys>" for every pump before which keys were held (keys as in
// support/key_bits.h), and "pumps <n>" at the end. Every wait releases every
// key, as the bot's presses end at the game's next wait, so a key read as
// held was held before the frame's first wait.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "kit/recording/recording.h"
#include "main/game.h"
#include "support/key_bits.h"
#include "support/playthrough_bot.h"
#include "support/story.h"

namespace rec = kit::recording;

int main(int argc, char** argv) {
    const bool caught = argc > 1 && std::strcmp(argv[1], "--caught") == 0;
    const char* path = argc > 1 + caught ? argv[1 + caught] : nullptr;
    std::FILE* out = stdout;
    if (path != nullptr && (out = std::fopen(path, "w")) == nullptr) {
        std::perror(path);
        return 2;
    }
    playthrough::InAssetsDir assets;
    rec::Reset();
    std::map<int, int> keysAt;  // pump number -> keys read as held
    rec::OnKeyRead([&keysAt](int scanCode, bool down) {
        if (down) keysAt[rec::Pumps()] |= key_bits::Bit(scanCode);
    });
    auto game = CreateGame();
    playthrough::Bot bot(*game);
    bot.Run(caught ? story::CaughtInTheLight(story::WholeStory(*game)) : story::WholeStory(*game),
            8000);
    std::string wrong = bot.failure();
    if (wrong.empty() && (bot.caughtAtFrame() >= 0) != caught)
        wrong = caught ? "not caught" : "caught";
    if (!wrong.empty()) {
        std::fprintf(stderr, "record_playthrough: %s\n%s", wrong.c_str(), bot.Summary().c_str());
        return 1;
    }
    for (const auto& [pump, keys] : keysAt) std::fprintf(out, "pump %d %d\n", pump, keys);
    std::fprintf(out, "pumps %d\n", rec::Pumps());
    if (out != stdout) std::fclose(out);
    std::fprintf(stderr, "record_playthrough: %d frames, %d pumps\n", bot.frames(), rec::Pumps());
    return 0;
}
