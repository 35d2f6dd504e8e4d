/*
 * Turns the player's settings into lines of text and back, checks the chosen keys and buttons, and
 * keeps the text in a file of the user's own. Load reads the file's bytes, then has Read parse and
 * check them; Save has Write make the text, puts it in a second file and moves that over the
 * first. Writing and parsing share the same name tables, so what one writes the other recognises.
 * Failures come back as text for the caller to show, and a refused file yields the defaults, not a
 * half-read mixture.
 */
#include "kit/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kit::settings {
namespace {

// Read compares the whole first line with this, so changing the number makes it refuse the files
// written before the change.
constexpr std::string_view Heading = "firstbell settings 1";

// Indexed by GameKey's value, so the order must stay that of the enum. The names also make the
// file's entries ("key.up") and appear in CheckNames' messages.
constexpr std::array<std::string_view, GameKeyCount> GameKeyNames = {
    "up", "down", "left", "right", "enter", "space", "esc"};
// In PadAction's order, for the same reason; the entries are "pad.act" and "pad.pause".
constexpr std::array<std::string_view, PadActionCount> PadActionNames = {"act", "pause"};

// The inverse of Words, as long as no name contains a space; the names in KeyNames and
// PadButtonNames have none.
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty()) out += ' ';
        out += name;
    }
    return out;
}

// Extra spaces yield no empty words: "Up  W" gives "Up" and "W". After the last word find returns
// npos, which min turns into the text's size, so `at` passes the end and the loop stops. An empty
// value gives an empty list, which CheckNames later refuses.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// The match is exact, capitals included: "Up" is a key name, "up" is not.
bool Known(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// One rule for keys and pad buttons: one or two known names for each game
// action, and no name serving two of them.
template <std::size_t N>
std::string CheckNames(const std::array<std::vector<std::string>, N>& chosen,
                       const std::array<std::string_view, N>& actions,
                       const std::vector<std::string_view>& names) {
    // Which action claimed each name first. The views point into the constant name tables, so they
    // outlive the map.
    std::map<std::string, std::string_view> owner;
    for (std::size_t i = 0; i < N; ++i) {
        const std::string action(actions[i]);
        if (chosen[i].empty()) return action + " has no key";
        if (chosen[i].size() > MaxKeysPerGameKey) return action + " has more than two keys";
        for (const std::string& name : chosen[i]) {
            if (!Known(names, name)) return action + ": unknown key \"" + name + "\"";
            // emplace leaves an existing entry alone, so `it` then names the earlier owner: with
            // "W" for both up and down, the message is "W" is taken by up. A name listed twice for
            // one action is refused the same way.
            const auto [it, added] = owner.emplace(name, actions[i]);
            if (!added) return "\"" + name + "\" is taken by " + std::string(it->second);
        }
    }
    return "";
}

// Digits only, so signs and spaces are refused, and at most three of them, so `n` cannot overflow.
// Steps count from `low`: for the touch size (100 to 150 by 25), 125 passes because 25 % 25 is 0,
// while 110 leaves 10 and is refused.
std::optional<int> Number(std::string_view text, int low, int high, int step) {
    if (text.empty() || text.size() > 3) return std::nullopt;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < low || n > high || (n - low) % step != 0) return std::nullopt;
    return n;
}

// These three tables follow the order of their enums: Choice casts a position to the enum, and
// Write uses the enum as a position. A value added in the middle of one must be added at the same
// place in the other.
constexpr std::array<std::string_view, 4> TextSizeNames = {"auto", "1", "1.5", "2"};
constexpr std::array<std::string_view, 3> CaptionNames = {"auto", "on", "off"};
constexpr std::array<std::string_view, 2> SideNames = {"left", "right"};

// The enum must number its values from 0 without gaps, as the index found is cast straight to it.
template <class Enum, std::size_t N>
std::optional<Enum> Choice(std::string_view text, const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text) return static_cast<Enum>(i);
    return std::nullopt;
}

// Checks the form, not whether the game has that language. The empty code passes, since all_of
// holds for an empty range, and stands for the system's language.
bool LanguageCode(std::string_view code) {
    if (code.size() > 8) return false;
    return std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// What goes wrong with one entry's value, or "" when it is taken.
std::string Take(Settings& s, const std::string& name, std::string_view value) {
    const std::string bad = "bad value for " + name;
    if (name == "music" || name == "effects") {
        auto n = Number(value, 0, 100, 10);
        if (!n) return bad;
        (name == "music" ? s.musicVolume : s.effectsVolume) = *n;
        return "";
    }
    if (name == "text-size") {
        auto c = Choice<TextSize>(value, TextSizeNames);
        if (!c) return bad;
        s.textSize = *c;
        return "";
    }
    if (name == "captions") {
        auto c = Choice<Captions>(value, CaptionNames);
        if (!c) return bad;
        s.captions = *c;
        return "";
    }
    if (name == "touch-side") {
        auto c = Choice<TouchSide>(value, SideNames);
        if (!c) return bad;
        s.touchSide = *c;
        return "";
    }
    if (name == "touch-size") {
        auto n = Number(value, 100, 150, 25);
        if (!n) return bad;
        s.touchSize = *n;
        return "";
    }
    if (name == "language") {
        if (!LanguageCode(value)) return bad;
        s.language = std::string(value);
        return "";
    }
    for (int i = 0; i < GameKeyCount; ++i)
        if (name == "key." + std::string(GameKeyNames[i])) {
            // The words are only split here. Whether they are known, and whether two actions share
            // one, is checked by Read once every entry is in, because a clash can involve an entry
            // further down.
            s.keys[i] = Words(value);
            return "";
        }
    for (int i = 0; i < PadActionCount; ++i)
        if (name == "pad." + std::string(PadActionNames[i])) {
            s.padButtons[i] = Words(value);
            return "";
        }
    // Read looks names up in EntryNames first, so this is reached only if that set holds a name
    // with no branch above.
    return "unknown entry \"" + name + "\"";
}

// Every entry a whole file has, once each.
std::set<std::string> EntryNames() {
    // Has to agree with the names Write prints and Take handles: Read refuses a file that has a
    // name outside this set, and equally one that lacks a name in it. A new setting therefore
    // needs adding in all three places.
    std::set<std::string> names = {"music",      "effects",    "text-size", "captions",
                                   "touch-side", "touch-size", "language"};
    for (std::string_view key : GameKeyNames) names.insert("key." + std::string(key));
    for (std::string_view action : PadActionNames) names.insert("pad." + std::string(action));
    return names;
}

std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 40)) {
        const auto u = static_cast<unsigned char>(c);
        out += u >= 0x20 && u < 0x7F ? c : '?';
    }
    return out;
}

}  // namespace

// In GameKey's order. The set has to pass CheckKeys, or a file written from the defaults would be
// refused when read back.
std::array<std::vector<std::string>, GameKeyCount> Settings::DefaultKeys() {
    return {{{"Up"}, {"Down"}, {"Left"}, {"Right"}, {"Enter"}, {"Space"}, {"Esc"}}};
}

// Act has two buttons and so is full; pause has room for one more under MaxKeysPerGameKey.
std::array<std::vector<std::string>, PadActionCount> Settings::DefaultPadButtons() {
    return {{{"south", "east"}, {"start"}}};
}

// Built at the first call and kept, so the reference stays valid. The views point at string
// literals, which last as long as the program.
const std::vector<std::string_view>& KeyNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n = {
            "Up",         "Down",       "Left",      "Right",       "Enter",        "Space",
            "Esc",        "Tab",        "Backspace", "Insert",      "Delete",       "Home",
            "End",        "PageUp",     "PageDown",  "LeftShift",   "RightShift",   "LeftCtrl",
            "RightCtrl",  "Minus",      "Equals",    "LeftBracket", "RightBracket", "Backslash",
            "Semicolon",  "Apostrophe", "Grave",     "Comma",       "Period",       "Slash",
            "Keypad0",    "Keypad1",    "Keypad2",   "Keypad3",     "Keypad4",      "Keypad5",
            "Keypad6",    "Keypad7",    "Keypad8",   "Keypad9",     "KeypadEnter",  "KeypadPlus",
            "KeypadMinus"};
        static constexpr const char* Letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                  "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                  "S", "T", "U", "V", "W", "X", "Y", "Z", "0",
                                                  "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        // The letters and digits join the named keys in the same list, so "7" (the top row) and
        // "Keypad7" are separate names and can serve different game keys.
        n.insert(n.end(), std::begin(Letters), std::end(Letters));
        return n;
    }();
    return names;
}

const std::vector<std::string_view>& PadButtonNames() {
    // Back opens the settings (settings_desk.h): never the game's.
    static const std::vector<std::string_view> names = {
        "south",        "east",          "west",      "north",     "start",
        "leftshoulder", "rightshoulder", "leftstick", "rightstick"};
    return names;
}

// The view points into a constant table and needs no copy.
std::string_view GameKeyName(GameKey key) { return GameKeyNames[static_cast<int>(key)]; }

std::string CheckKeys(const std::array<std::vector<std::string>, GameKeyCount>& keys) {
    return CheckNames(keys, GameKeyNames, KeyNames());
}

std::string CheckPadButtons(const std::array<std::vector<std::string>, PadActionCount>& buttons) {
    return CheckNames(buttons, PadActionNames, PadButtonNames());
}

// Each letter is tried on a copy of the whole set and kept only if CheckKeys accepts the result.
// If Enter is already set to "W", Up goes without it, but A, S and D are still added where they
// fit.
void AddWasd(Settings& settings) {
    const std::pair<GameKey, const char*> walk[] = {
        {GameKey::Up, "W"}, {GameKey::Left, "A"}, {GameKey::Down, "S"}, {GameKey::Right, "D"}};
    for (const auto& [key, name] : walk) {
        auto& keys = settings.keys[static_cast<int>(key)];
        if (std::find(keys.begin(), keys.end(), name) != keys.end()) continue;
        // A key that already has two names is left as the player set it.
        if (keys.size() >= MaxKeysPerGameKey) continue;
        auto with = settings.keys;
        with[static_cast<int>(key)].push_back(name);
        if (CheckKeys(with).empty()) settings.keys = with;
    }
}

// Values go out unchecked, so they must lie in the ranges Take accepts: a volume of 55 would give
// a file that Read refuses. The order of the lines is free, as Read takes entries in any order.
std::string Write(const Settings& s) {
    std::string out(Heading);
    out += '\n';
    auto line = [&](std::string_view name, std::string_view value) {
        out.append(name).append("=").append(value).append("\n");
    };
    line("music", std::to_string(s.musicVolume));
    line("effects", std::to_string(s.effectsVolume));
    // Two names share a line with a space between them, as in "key.up=Up W".
    for (int i = 0; i < GameKeyCount; ++i)
        line("key." + std::string(GameKeyNames[i]), Joined(s.keys[i]));
    for (int i = 0; i < PadActionCount; ++i)
        line("pad." + std::string(PadActionNames[i]), Joined(s.padButtons[i]));
    line("touch-side", SideNames[static_cast<int>(s.touchSide)]);
    line("touch-size", std::to_string(s.touchSize));
    line("text-size", TextSizeNames[static_cast<int>(s.textSize)]);
    line("captions", CaptionNames[static_cast<int>(s.captions)]);
    line("language", s.language);
    return out;
}

// Stops at the first fault and returns nothing, so a caller can't get settings filled in halfway.
// `error` may be null and is left alone on success.
std::optional<Settings> Read(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Settings> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };
    // ReadOwnFile reads up to one byte past the bound, so a file that is too long reaches this
    // line and is refused rather than parsed as a shortened one.
    if (static_cast<std::int64_t>(text.size()) > MaxFileBytes) return fail("too large");
    // Write ends each line with a newline, so a text without one at its end lost its tail. This
    // also means that every search for a newline below finds one, and `end` needs no check for
    // npos.
    if (text.empty() || text.back() != '\n') return fail("cut short");
    std::size_t at = text.find('\n');
    const std::string_view heading = text.substr(0, at);
    if (heading != Heading) {
        // The same words with another number mean a settings file of a different format, which
        // gets its own message.
        if (heading.rfind("firstbell settings ", 0) == 0)
            return fail("written by another version (\"" + Printable(heading) + "\")");
        return fail("not a settings file");
    }
    Settings s;
    // Starts with every entry and loses each one as it is read; what remains at the end was not in
    // the file.
    std::set<std::string> missing = EntryNames();
    for (++at; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The first "=" splits the line, so a value could hold another one. An empty line has none
        // and is refused.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return fail("a line without \"=\": \"" + Printable(line) + "\"");
        const std::string name(line.substr(0, equals));
        // Tested before the erase below, so that an erase that removes nothing can only mean a
        // repeated entry.
        if (EntryNames().count(name) == 0) return fail("unknown entry \"" + Printable(name) + "\"");
        if (missing.erase(name) == 0) return fail("\"" + name + "\" twice");
        if (std::string why = Take(s, name, line.substr(equals + 1)); !why.empty())
            return fail(why);
    }
    // The set is sorted, so the entry named is the first by alphabet, not by its place in the
    // file.
    if (!missing.empty()) return fail("cut short: no \"" + *missing.begin() + "\"");
    // These need the complete set, since any two entries may clash.
    if (std::string why = CheckKeys(s.keys); !why.empty()) return fail(why);
    if (std::string why = CheckPadButtons(s.padButtons); !why.empty()) return fail(why);
    return s;
}

// --- the file -------------------------------------------------------------

namespace {

#ifdef _WIN32
// The length -1 makes the call count the terminating zero too, and the resize to wcslen drops it
// again. If the conversion fails, n is 0 and the result is an empty string.
std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring out(n > 0 ? static_cast<std::size_t>(n) : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), n);
    out.resize(std::wcslen(out.c_str()));
    return out;
}

// Wide's counterpart, with the same handling of the terminator and of failure.
std::string Utf8(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
    out.resize(std::strlen(out.c_str()));
    return out;
}
#endif

// Accepts both kinds of slash. For "/home/me/.config/firstbell/settings.txt" it gives the
// firstbell folder, and applied to that, ".config"; Save uses it both ways. A bare file name gives
// ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Reads the file only if it is a regular file of this user's, not a link,
// no larger than the bound.
bool ReadOwnFile(const std::string& path, std::string& text, std::string& why, bool& absent) {
    // A false return means one of two things: `absent` is set and there is nothing to report, or
    // `why` says what was wrong. `why` must come in empty, as the checks further down test it to
    // see whether one of them failed.
    absent = false;
#ifdef _WIN32
    const std::wstring wide = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        absent = true;
        return false;
    }
    // The attributes are those of the link itself, not of what it points at, so the link is
    // noticed before anything is opened.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        why = "is a link, not the game's own file";
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        why = "is a folder, not a file";
        return false;
    }
    FILE* f = _wfopen(wide.c_str(), L"rb");
    if (f == nullptr) {
        why = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    // One byte more than allowed, so that a longer file ends up over the bound and Read can tell
    // it from one that just fits.
    text.assign(static_cast<std::size_t>(MaxFileBytes) + 1, '\0');
    const std::size_t n = std::fread(text.data(), 1, text.size(), f);
    std::fclose(f);
    text.resize(n);
#else
    struct stat named {};
    // lstat describes a link itself where stat would follow it. Only ENOENT counts as no file yet;
    // other failures are reported.
    if (lstat(path.c_str(), &named) != 0) {
        if (errno == ENOENT) {
            absent = true;
        } else {
            why = std::string("cannot be looked at: ") + std::strerror(errno);
        }
        return false;
    }
    if (S_ISLNK(named.st_mode)) {
        why = "is a symbolic link, not the game's own file";
        return false;
    }
    // O_NOFOLLOW refuses a link put there since the lstat. O_NONBLOCK keeps the open from waiting
    // on a pipe that has no writer, O_NOCTTY keeps a terminal from becoming the game's own, and
    // O_CLOEXEC keeps the descriptor from programs the game starts.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat opened {};
    // Asks about the descriptor, not the path, so the checks hold for the very file that is read
    // below even if the name has come to mean another.
    if (fstat(fd, &opened) != 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
    } else if (S_ISDIR(opened.st_mode)) {
        why = "is a folder, not a file";
    } else if (!S_ISREG(opened.st_mode)) {
        why = "is not a regular file (a pipe, a device or a socket)";
    } else if (opened.st_uid != geteuid()) {
        why = "belongs to another user";
    } else if (opened.st_size > MaxFileBytes) {
        why = "is larger than " + std::to_string(MaxFileBytes) + " bytes";
    }
    if (!why.empty()) {
        close(fd);
        return false;
    }
    // The buffer is bounded again because the file can grow after fstat gave its size.
    text.assign(static_cast<std::size_t>(MaxFileBytes) + 1, '\0');
    std::size_t have = 0;
    while (have < text.size()) {
        // read may return less than was asked for, so it is repeated until the end of the file (0)
        // or a full buffer. EINTR means a signal came before any data, and the call is simply made
        // again.
        const ssize_t n = read(fd, text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    close(fd);
    text.resize(have);
#endif
    return true;
}

// Makes one level only, so the folder above must exist already. A folder that is there counts as
// success; stat follows links, so a link to a folder does too.
bool MakeFolder(const std::string& folder) {
#ifdef _WIN32
    return CreateDirectoryW(Wide(folder).c_str(), nullptr) != 0 ||
           GetLastError() == ERROR_ALREADY_EXISTS;
#else
    if (mkdir(folder.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat s {};
    return stat(folder.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
#endif
}

}  // namespace

// Load answers an empty path with the defaults, and Save answers it with an error.
std::string FilePath() {
#ifdef _WIN32
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData == nullptr || *appData == L'\0') return "";
    return Utf8(appData) + "\\firstbell\\settings.txt";
#else
    // A relative XDG_CONFIG_HOME is to be ignored, as the XDG rules say.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/firstbell/settings.txt";
    const char* home = std::getenv("HOME");
    // Like the variable above, HOME must be absolute; otherwise the file's place would depend on
    // the folder the game was started from.
    if (home == nullptr || home[0] != '/') return "";
    return std::string(home) + "/.config/firstbell/settings.txt";
#endif
}

// `report` is written only when a file exists but is refused; `why` then comes from whichever of
// the two steps failed.
Settings Load(const std::string& path, std::string* report) {
    if (path.empty()) return {};
    std::string text, why;
    bool absent = false;
    if (ReadOwnFile(path, text, why, absent)) {
        if (auto s = Read(text, &why)) return *s;
    }
    if (!absent && report != nullptr)
        *report = "the settings file \"" + path + "\" is not used (" + why + "); the defaults hold";
    return {};
}

bool Save(const std::string& path, const Settings& settings, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = "cannot keep the settings in \"" + path + "\": " + why;
        return false;
    };
    if (path.empty()) return fail("there is no settings folder");
    const std::string folder = FolderOf(path);
    // The folder and the one above it (".config"), made as the user's own.
    if (!MakeFolder(FolderOf(folder)) || !MakeFolder(folder)) return fail(std::strerror(errno));
    const std::string text = Write(settings);
    // In the same folder, so the move stays within one file system and replaces the old file in
    // one step: a reader finds the old settings or the new ones, not a part.
    const std::string fresh = path + ".new";
#ifdef _WIN32
    const std::wstring wideFresh = Wide(fresh);
    FILE* f = _wfopen(wideFresh.c_str(), L"wb");
    if (f == nullptr) return fail(std::strerror(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose writes out what is still buffered, so a full disk may show up only here. It runs
    // whether or not the write succeeded, which also frees the handle.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed ||
        !MoveFileExW(wideFresh.c_str(), Wide(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        _wremove(wideFresh.c_str());
        return fail("the file could not be written");
    }
#else
    // A leftover of an interrupted save (or anything else at that name) goes
    // first; unlinking a link removes the link, never what it points at.
    unlink(fresh.c_str());
    // O_EXCL fails if something has taken the name again since the unlink, so the text goes into a
    // file made by this call, readable by the user alone.
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail(std::strerror(errno));
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop carries on from `done`. A real failure
        // leaves `done` short, which makes `whole` false below.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const int saved = errno;
    // The contents must reach the disk before the rename; otherwise a crash could leave the
    // settings' name on an empty or partial file.
    const bool whole = done == text.size() && fsync(fd) == 0;
    // close stands first so that it runs in every case; the rename happens only after a good close
    // of a complete file. Until then the old settings are untouched.
    if (close(fd) != 0 || !whole || rename(fresh.c_str(), path.c_str()) != 0) {
        const int why = whole ? errno : saved;
        unlink(fresh.c_str());
        return fail(std::strerror(why != 0 ? why : EIO));
    }
#endif
    return true;
}

}  // namespace kit::settings
