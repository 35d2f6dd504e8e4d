// A game kept for the next start of the page. Phones throw hidden pages away
// and load them again when the player comes back; the page keeps what the
// game last handed over in the browser's storage when it is hidden, and hands
// it back before the next start (packaging/web/page/keep.js).
#include <algorithm>
#include <iterator>

#include "kit/kit.h"

// The page's side of each call is in library.js.
extern "C" {
void firstbell_tell_page_kept(const int* words, int count);
int firstbell_take_page_kept(int* words, int count);
void firstbell_tell_page_forget();
}

namespace kit {
namespace {

// What the page is given: playing, then the ten values of the game in play,
// then the ten of the pause menu's snapshot.
constexpr int Words = 1 + 2 * KeptValueCount;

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
    firstbell_tell_page_kept(words, Words);
}

bool TakeKeptGame(KeptGame* game) {
    int words[Words];
    if (game == nullptr || firstbell_take_page_kept(words, Words) == 0) return false;
    game->playing = words[0] != 0;
    std::copy(words + 1, words + 1 + KeptValueCount, game->now);
    std::copy(words + 1 + KeptValueCount, words + Words, game->saved);
    return true;
}

void ForgetKeptGame() {
    last = Last{};
    firstbell_tell_page_forget();
}

}  // namespace kit
