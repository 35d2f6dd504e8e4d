// The kind of input the player plays with: the keyboard, a game pad, or the
// page's controls on a touch screen (a browser's). The platform notes each
// use as it comes (any key, a pad's button or its stick pushed past the dead
// zone, a touch), and the words that name the controls follow the kind used
// last, as the words follow the language: the game draws its own texts and
// pictures, which name the keyboard's keys, and the platform shows the kind
// in hand's words in their place, then translates them.
//
//   - a text that names keys is one of the prompts below, with its words
//     for a pad and for touch (themselves texts of the game, which the
//     catalogs translate), and for the keyboard where the player has moved
//     the game's keys elsewhere (the settings), naming the player's own;
//   - a picture that names keys has a copy for each other kind in a folder
//     of that kind's name beside it ("RuvoImg/pad/GameOver.png" for
//     "RuvoImg/GameOver.png"), in each language's folder too.
//
// Until the player uses anything else, the keyboard's. No SDL here.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kit/settings.h"

namespace kit::input {

enum class Kind { Keyboard, Pad, Touch };

// The platform: the player has just used this kind of input.
void Used(Kind kind);
Kind Last();

// One of the game's texts that names keys (as the keyboard has them), with
// the same words for a pad, by where its buttons sit, and for the page's
// touch controls. Each keeps the keyboard's lines.
struct Prompt {
    const char* keyboard;
    const char* pad;
    const char* touch;
    // The keyboard's words where the player's keys are not the game's own:
    // a text of the game with places for the keys' names ({walk}, {enter},
    // {space}, {esc}), which WithKeyNames fills in.
    const char* ownKeys;
    const char* For(Kind kind) const;
};
std::span<const Prompt> Prompts();

// The widest a prompt's line may be, in pixels of the drawing area: the key
// help's corner, from where the game draws it.
inline constexpr int PromptWidth = 430;

// The keyboard's keys as the player has them (the settings): the first key
// of each game key, which names it; nothing while those are the game's own
// (and until told), where the keyboard's words are the game's texts.
void UseOwnKeys(std::optional<std::array<std::string, settings::GameKeyCount>> firstKeys);
bool OwnKeys();

// The text in the words of the kind used last: its prompt's words for that
// kind where it is a prompt's keyboard text (on the keyboard, the words
// naming the player's keys where OwnKeys()), else the text itself.
const char* InWordsOfLast(const char* text);
// True for a prompt's words that name the player's keys (ownKeys).
bool NamesOwnKeys(const char* words);
// Those words (translated, laid out) with the player's keys named in the
// current language; any other text as it is.
std::string WithKeyNames(std::string_view words);

// Where a picture keeps its copy for a kind of input
// ("RuvoImg/pad/GameOver.png" for "RuvoImg/GameOver.png"); "" for the
// keyboard, whose words the pictures themselves are painted with. The caller
// uses it only where such a file exists.
std::string CopyPath(std::string_view path, Kind kind);
// Where a picture that names Enter keeps its copy for the keyboard when
// Enter's part is the player's own key ("RuvoImg/keys/GameOver.png"): it
// names that part as the settings do, whatever key has it.
std::string OwnKeysCopyPath(std::string_view path);
// True while Enter's part (its first key) is not Enter: the keyboard then
// shows such a copy.
bool EnterMoved();

}  // namespace kit::input
