// The language of the words on screen. The game is written in Japanese: its
// texts are Japanese, and so are the words painted into its pictures. Other
// languages come from catalogs (po/<code>.po, compiled into the program) and
// from a folder of pictures of the same names (assets/<code>/RuvoImg/...).
//
// Which language is spoken is chosen once at start-up, before kit::Start:
// `--lang CODE` on the command line, else the system's list of languages
// (as gettext reads it: LANGUAGE, then LC_ALL, LC_MESSAGES, LANG; on Windows
// the user's interface languages), the first one in it the game speaks.
// Until then, and wherever nothing is chosen, the game speaks Japanese.
// No SDL here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::language {

// The game's own language, the one it is written in.
inline constexpr std::string_view Own = "ja";

// The language code of one entry of a list of languages: "en" for "en",
// "en_US.UTF-8", "en-GB", "EN" or "en@quot"; "" for what names no language
// ("C", "POSIX", "", "english", "e", "en_").
std::string CodeOf(std::string_view tag);

// The languages the game speaks: its own, then one per catalog.
std::vector<std::string> Spoken();
bool Speaks(std::string_view code);

// The first language of a list that the game speaks, "" if none. The
// entries are separated by any of `separators` (":" in LANGUAGE, "," in a
// browser's list).
std::string FirstSpoken(std::string_view list, std::string_view separators);

// The system's choice as gettext reads it from the environment; "" when it
// names no language the game speaks. `env` looks a variable up (null when
// unset), as std::getenv does.
using Environment = std::function<const char*(const char*)>;
std::string FromEnvironment(const Environment& env);

// The language asked for on the command line, as "--lang CODE" or
// "--lang=CODE" (the last one counts); "" when none is asked for. A value that
// names no language the game speaks is not used: `error` says why.
std::string FromArguments(int argc, const char* const* argv, std::string* error);

// The language a start of the game speaks: the command line's, else the
// system's, else the game's own. Problems with the command line go to
// `error`.
std::string Choose(int argc, const char* const* argv, const Environment& env, std::string* error);

// The system's list on Windows, the user's interface languages, best first,
// separated by commas ("en-US,ja-JP"); empty elsewhere.
std::string WindowsInterfaceLanguages();

// Speaks `code` from now on (the game's own language if it speaks no such
// language).
void Use(std::string_view code);
std::string_view Current();

// The current language's text for one of the game's own (Japanese) texts:
// its catalog's translation, or the text itself where it has none.
const char* Translate(const char* text);

// A catalog's entries: each of the game's own texts with its translation
// (none for the game's own language or an unknown one).
struct Translation {
    std::string_view own, translated;
};
std::vector<Translation> Translations(std::string_view code);

// Texts drawn larger than the game draws them (where its picture is shown
// small): each catalog, and the game's own language's (po/ja.po), may lay a
// text out anew at larger sizes, its lines broken to fit where the game
// draws it. The current language's layout of a text at a size, null where
// it has none (the text then keeps the game's size).
const char* LayoutAt(const char* text, int size);
// The sizes the current language lays a text out at, smallest first.
std::vector<int> LayoutSizes(const char* text);

// A catalog's layouts (the game's own language's included).
struct Layout {
    int size;
    std::string_view own, text;
};
std::vector<Layout> Layouts(std::string_view code);

// Where the current language keeps its own copy of one of the game's files
// ("en/RuvoImg/Title.png" for "RuvoImg/Title.png"); "" in the game's own
// language. The caller uses it only where such a file exists.
std::string LocalPath(std::string_view path);

}  // namespace kit::language
