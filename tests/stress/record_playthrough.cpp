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
// Output (to the file named, or the standard output), one line each:
// "pump <n> <keys>" for every pump before which keys were held (keys as in
// support/key_bits.h), and "pumps <n>" at the end. Every wait releases every
// key, as the bot's presses end at the game's next wait, so a key read as
// held was held before the frame's first wait.
#include <cstdio>
#include <map>

#include "kit/recording/recording.h"
#include "main/game.h"
#include "support/key_bits.h"
#include "support/playthrough_bot.h"
#include "support/story.h"

namespace rec = kit::recording;

int main(int argc, char** argv) {
    std::FILE* out = stdout;
    if (argc > 1 && (out = std::fopen(argv[1], "w")) == nullptr) {
        std::perror(argv[1]);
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
    bot.Run(story::WholeStory(*game), 8000);
    if (!bot.failure().empty() || bot.caughtAtFrame() >= 0) {
        std::fprintf(stderr, "record_playthrough: %s\n%s",
                     bot.failure().empty() ? "caught" : bot.failure().c_str(),
                     bot.Summary().c_str());
        return 1;
    }
    for (const auto& [pump, keys] : keysAt) std::fprintf(out, "pump %d %d\n", pump, keys);
    std::fprintf(out, "pumps %d\n", rec::Pumps());
    if (out != stdout) std::fclose(out);
    std::fprintf(stderr, "record_playthrough: %d frames, %d pumps\n", bot.frames(), rec::Pumps());
    return 0;
}
