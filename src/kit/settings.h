// What a player can set beside the game's own menus: the two volumes, keys
// and pad buttons of their own, the touch controls' side and size, the text
// size, the chase's captions and the language. Kept in one small text file
// in the user's settings folder, written only when the player changes
// something. No SDL here: the backend applies the settings, the page keeps
// its own in the browser's storage.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"

namespace kit::settings {

// The game's seven keys, in the order the file lists them.
enum class GameKey { Up, Down, Left, Right, Enter, Space, Esc };
inline constexpr int GameKeyCount = 7;
// Each game key answers to one or two keys of the player's choosing.
inline constexpr int MaxKeysPerGameKey = 2;

// The pad's two game buttons; its D-pad and left stick always walk.
enum class PadAction { Act, Pause };
inline constexpr int PadActionCount = 2;

enum class TextSize { Auto, Normal, OneAndHalf, Double };
enum class Captions { Auto, On, Off };
// The platform's word for the same choice.
inline kit::Captions AsPlatformCaptions(Captions c) {
    switch (c) {
        case Captions::On: return kit::Captions::On;
        case Captions::Off: return kit::Captions::Off;
        case Captions::Auto: break;
    }
    return kit::Captions::Auto;
}
enum class TouchSide { Left, Right };

struct Settings {
    int musicVolume = 100;    // per cent, in steps of 10: the title's and the chase's music
    int effectsVolume = 100;  // per cent, in steps of 10: every other sound
    // Key names (KeyNames()) for each game key, one or two of them.
    std::array<std::vector<std::string>, GameKeyCount> keys = DefaultKeys();
    // Pad button names (PadButtonNames()), by position, one or two each.
    std::array<std::vector<std::string>, PadActionCount> padButtons = DefaultPadButtons();
    TouchSide touchSide = TouchSide::Left;  // where the on-screen pad sits
    int touchSize = 100;                    // per cent: 100, 125 or 150
    TextSize textSize = TextSize::Auto;
    Captions captions = Captions::Auto;
    std::string language;  // a spoken language's code, or "" for the system's

    static std::array<std::vector<std::string>, GameKeyCount> DefaultKeys();
    static std::array<std::vector<std::string>, PadActionCount> DefaultPadButtons();
    bool operator==(const Settings&) const = default;
};

// The names a key can be set to, as the file writes them ("Up", "W", "Enter").
// F1 opens the settings and Alt+Enter toggles full screen: neither is here.
const std::vector<std::string_view>& KeyNames();
// The pad's buttons by where they sit ("south", "east", "start" ...) that
// can play the game: Back is the settings' own (kit/settings_desk.h).
const std::vector<std::string_view>& PadButtonNames();

std::string_view GameKeyName(GameKey key);  // "up", "enter", as in the file

// Why a set of keys or buttons cannot be used, or "" when it can: every game
// key keeps at least one key, none more than two, and no key serves two game
// keys (the same for the pad's buttons).
std::string CheckKeys(const std::array<std::vector<std::string>, GameKeyCount>& keys);
std::string CheckPadButtons(const std::array<std::vector<std::string>, PadActionCount>& buttons);

// Adds W/A/S/D as the walking keys' second key, where the key is free and the
// game key has room for it; what could not be added is left as it was.
void AddWasd(Settings& settings);

// The settings as the file holds them.
std::string Write(const Settings& settings);
// The settings a file's text holds, or nothing with `error` saying why: the
// text must be a whole file of this version with every entry once, each
// value known and in range.
std::optional<Settings> Read(std::string_view text, std::string* error);

// The most a settings file can be; a real one is about 400 bytes.
inline constexpr std::int64_t MaxFileBytes = 4096;

// The settings file's path, from the environment as the system keeps it:
// $XDG_CONFIG_HOME/firstbell/settings.txt (when set and absolute), else
// ~/.config/firstbell/settings.txt; on Windows %APPDATA%\firstbell\settings.txt.
// "" when the environment names no such folder.
std::string FilePath();

// The settings from the file at `path`: the defaults, with one line for
// `report` (nothing said when there is no file yet), where the file is not
// one this user wrote: a folder, a pipe, a link, another user's file, too
// large, or text that Read refuses.
Settings Load(const std::string& path, std::string* report);

// Replaces the file at `path` with these settings at once (a new file beside
// it, then renamed over it), making the folder if need be. False with
// `error` when it could not; the old file is then as it was.
bool Save(const std::string& path, const Settings& settings, std::string* error);

}  // namespace kit::settings
