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
//     catalogs translate);
//   - a picture that names keys has a copy for each other kind in a folder
//     of that kind's name beside it ("RuvoImg/pad/GameOver.png" for
//     "RuvoImg/GameOver.png"), in each language's folder too.
//
// Until the player uses anything else, the keyboard's. No SDL here.
#pragma once

#include <span>
#include <string>
#include <string_view>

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
    const char* For(Kind kind) const;
};
std::span<const Prompt> Prompts();

// The text in the words of the kind used last: its prompt's words for that
// kind where it is a prompt's keyboard text, else the text itself.
const char* InWordsOfLast(const char* text);

// Where a picture keeps its copy for a kind of input
// ("RuvoImg/pad/GameOver.png" for "RuvoImg/GameOver.png"); "" for the
// keyboard, whose words the pictures themselves are painted with. The caller
// uses it only where such a file exists.
std::string CopyPath(std::string_view path, Kind kind);

}  // namespace kit::input
