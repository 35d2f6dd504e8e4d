// A game kept for the next start of the page. Phones throw hidden pages away
// and load them again when the player comes back; the page keeps what the
// game last handed over in the browser's storage when it is hidden, and hands
// it back before the next start (page.js).
#include <emscripten.h>

#include <algorithm>
#include <iterator>

#include "kit/kit.h"

namespace kit {
namespace {

// What the page is given: playing, then the ten values of the game in play,
// then the ten of the pause menu's snapshot.
constexpr int Words = 1 + 2 * KeptValueCount;

// clang-format off
EM_JS(void, TellPageKept, (const int* words, int count), {
    if (Module.onGameKept) Module.onGameKept(Array.from(HEAP32.subarray(words >> 2, (words >> 2) + count)));
});
EM_JS(int, PageKeptGame, (int* words, int count), {
    const kept = Module.keptGame;
    if (!Array.isArray(kept) || kept.length !== count) return 0;
    for (let i = 0; i < count; i++) {
        const v = Number(kept[i]);
        if (!Number.isInteger(v) || v < -2147483648 || v > 2147483647) return 0;
    }
    HEAP32.set(kept.map(Number), words >> 2);
    Module.keptGame = null;
    return 1;
});
EM_JS(void, TellPageForget, (), {
    if (Module.onGameForget) Module.onGameForget();
});
// clang-format on

struct Last {
    bool any = false;
    int words[Words] = {};
};
Last last;

}  // namespace

void KeepGame(const KeptGame& game) {
    int words[Words];
    words[0] = game.playing ? 1 : 0;
    std::copy(std::begin(game.now), std::end(game.now), words + 1);
    std::copy(std::begin(game.saved), std::end(game.saved), words + 1 + KeptValueCount);
    // Told only when something changed: a paused or standing game is quiet.
    if (last.any && std::equal(std::begin(words), std::end(words), last.words)) return;
    last.any = true;
    std::copy(std::begin(words), std::end(words), last.words);
    TellPageKept(words, Words);
}

bool TakeKeptGame(KeptGame* game) {
    int words[Words];
    if (game == nullptr || PageKeptGame(words, Words) == 0) return false;
    game->playing = words[0] != 0;
    std::copy(words + 1, words + 1 + KeptValueCount, game->now);
    std::copy(words + 1 + KeptValueCount, words + Words, game->saved);
    return true;
}

void ForgetKeptGame() {
    last = Last{};
    TellPageForget();
}

}  // namespace kit
