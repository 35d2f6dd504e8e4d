#include "kit/input.h"

#include <cstring>
#include <utility>

#include "kit/language.h"

namespace kit::input {
namespace {

Kind& LastKind() {
    static Kind kind = Kind::Keyboard;
    return kind;
}

// The first key of each game key, where the player's are not the game's own.
std::optional<std::array<std::string, settings::GameKeyCount>>& FirstKeys() {
    static std::optional<std::array<std::string, settings::GameKeyCount>> keys;
    return keys;
}

// The key help's texts (key_help:: in main/game.h). A pad's buttons go by
// where they sit, as the pad plays (kit/sdl/gamepad.h); the page's controls
// by their names on the page (the direction pad, 決定, the pause button).
constexpr Prompt Table[] = {
    {"移動:十字キー\nアクション:EnterキーorSpaceキー\n",
     "移動:十字ボタンor左スティック\nアクション:下or右のボタン\n",
     "移動:画面の十字キー\nアクション:決定ボタン\n", "移動:{walk}\nアクション:{enter}か{space}\n"},
    {"メニュー:Escキー\n", "メニュー:スタートボタン\n", "メニュー:一時停止ボタン\n",
     "メニュー:{esc}キー\n"},
};

constexpr const char* ArrowKeys = "十字キー";

// A key as the key help names it: the arrows in the language's words, the
// others short, as keyboards label them, so that any four walk in the
// corner (the slash by its name: it parts walking's four); letters and
// digits by themselves.
std::string KeyWord(std::string_view name) {
    static constexpr std::pair<std::string_view, const char*> Arrows[] = {
        {"Up", "上"}, {"Down", "下"}, {"Left", "左"}, {"Right", "右"}};
    static constexpr std::pair<std::string_view, std::string_view> Labels[] = {
        {"Backspace", "Bksp"},    {"Insert", "Ins"},     {"Delete", "Del"},
        {"PageUp", "PgUp"},       {"PageDown", "PgDn"},  {"LeftShift", "LShift"},
        {"RightShift", "RShift"}, {"LeftCtrl", "LCtrl"}, {"RightCtrl", "RCtrl"},
        {"Minus", "-"},           {"Equals", "="},       {"LeftBracket", "["},
        {"RightBracket", "]"},    {"Backslash", "\\"},   {"Semicolon", ";"},
        {"Apostrophe", "'"},      {"Grave", "`"},        {"Comma", ","},
        {"Period", "."},          {"Slash", "Slash"},    {"KeypadEnter", "KpEnt"},
        {"KeypadPlus", "Kp+"},    {"KeypadMinus", "Kp-"}};
    for (const auto& [key, word] : Arrows)
        if (key == name) return language::Translate(word);
    for (const auto& [key, label] : Labels)
        if (key == name) return std::string(label);
    if (name.starts_with("Keypad")) return "Kp" + std::string(name.substr(6));
    return std::string(name);
}

// The name of the game key's first key (the game's own where the player's
// are).
std::string KeyWord(settings::GameKey key) {
    static constexpr std::string_view Own[settings::GameKeyCount] = {
        "Up", "Down", "Left", "Right", "Enter", "Space", "Esc"};
    const int i = static_cast<int>(key);
    return KeyWord(FirstKeys() ? std::string_view((*FirstKeys())[i]) : Own[i]);
}

// Walking's keys, up, left, down, right (W/A/S/D, I/J/K/L); the arrows by
// one name, as the game names them.
std::string WalkWords() {
    using settings::GameKey;
    if (KeyWord(GameKey::Up) == KeyWord("Up") && KeyWord(GameKey::Down) == KeyWord("Down") &&
        KeyWord(GameKey::Left) == KeyWord("Left") && KeyWord(GameKey::Right) == KeyWord("Right"))
        return language::Translate(ArrowKeys);
    return KeyWord(GameKey::Up) + "/" + KeyWord(GameKey::Left) + "/" + KeyWord(GameKey::Down) +
           "/" + KeyWord(GameKey::Right);
}

}  // namespace

void Used(Kind kind) { LastKind() = kind; }
Kind Last() { return LastKind(); }

void UseOwnKeys(std::optional<std::array<std::string, settings::GameKeyCount>> firstKeys) {
    FirstKeys() = std::move(firstKeys);
}

bool OwnKeys() { return FirstKeys().has_value(); }

const char* Prompt::For(Kind kind) const {
    switch (kind) {
        case Kind::Pad: return pad;
        case Kind::Touch: return touch;
        default: return keyboard;
    }
}

std::span<const Prompt> Prompts() { return Table; }

const char* InWordsOfLast(const char* text) {
    if (text == nullptr || (Last() == Kind::Keyboard && !OwnKeys())) return text;
    for (const Prompt& p : Table)
        if (std::strcmp(p.keyboard, text) == 0)
            return Last() == Kind::Keyboard ? p.ownKeys : p.For(Last());
    return text;
}

bool NamesOwnKeys(const char* words) {
    if (words == nullptr) return false;
    for (const Prompt& p : Table)
        if (std::strcmp(p.ownKeys, words) == 0) return true;
    return false;
}

std::string WithKeyNames(std::string_view words) {
    using settings::GameKey;
    const std::pair<std::string_view, std::string (*)()> places[] = {
        {"{walk}", WalkWords},
        {"{enter}", [] { return KeyWord(GameKey::Enter); }},
        {"{space}", [] { return KeyWord(GameKey::Space); }},
        {"{esc}", [] { return KeyWord(GameKey::Esc); }}};
    std::string out;
    for (std::size_t at = 0; at < words.size();) {
        bool named = false;
        for (const auto& [place, name] : places)
            if (words.substr(at).starts_with(place)) {
                out += name();
                at += place.size();
                named = true;
                break;
            }
        if (!named) out += words[at++];
    }
    return out;
}

namespace {

std::string CopyIn(std::string_view path, std::string_view folder) {
    if (path.empty()) return {};
    const std::size_t slash = path.rfind('/');
    const std::string_view dir = slash == std::string_view::npos ? "" : path.substr(0, slash + 1);
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(dir) + std::string(folder) + "/" + std::string(name);
}

}  // namespace

std::string CopyPath(std::string_view path, Kind kind) {
    if (kind == Kind::Keyboard) return {};
    return CopyIn(path, kind == Kind::Pad ? "pad" : "touch");
}

std::string OwnKeysCopyPath(std::string_view path) { return CopyIn(path, "keys"); }

bool EnterMoved() {
    return FirstKeys() && (*FirstKeys())[static_cast<int>(settings::GameKey::Enter)] != "Enter";
}

}  // namespace kit::input
