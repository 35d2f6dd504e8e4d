/*
 * Works out which language the game speaks and looks its texts up in the compiled catalogs. Choose
 * takes the command line's answer first, then the system's list, then Own; both sources reduce
 * their entries to bare codes with CodeOf and test them with Speaks. Use then stores the code and
 * its catalog together, and Translate, LayoutAt, LayoutSizes and LocalPath answer from that stored
 * state. Translations and Layouts take a code instead and leave the current language alone.
 */
#include "kit/language.h"

#include <algorithm>
#include <cstring>

#include "kit/command_line.h"
#include "kit/language_catalogs.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace kit::language {
namespace {

// ASCII letters only, whatever the C locale is; the bytes of a multi-byte UTF-8 character count as
// no letter.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares exactly, case included, so callers pass a bare code such as CodeOf gives: "en" may
// match where "EN" or "en_US" does not.
const Catalog* CatalogOf(std::string_view code) {
    for (const Catalog* c = Catalogs; c->code != nullptr; ++c)
        if (code == c->code) return c;
    return nullptr;
}

std::string& CurrentCode() {
    static std::string code(Own);
    return code;
}

// Null when Own has no catalog, which readers must allow for. It has to stay in step with
// CurrentCode, so change both through Use.
const Catalog*& CurrentCatalog() {
    static const Catalog* catalog = CatalogOf(Own);
    return catalog;
}

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty: the
// locale of messages, as setlocale(LC_MESSAGES, "") takes it.
std::string_view MessagesLocale(const Environment& env) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = env(name);
        // A variable that is set but empty is passed over like an unset one. The view returned
        // points into the string env gave.
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

// The locales in which gettext translates nothing and ignores LANGUAGE.
bool IsPlainLocale(std::string_view locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

}  // namespace

std::string CodeOf(std::string_view tag) {
    // Two or three letters, then the end or a territory, a script, an
    // encoding or a modifier.
    std::size_t n = 0;
    while (n < tag.size() && IsLetter(tag[n])) ++n;
    // "en_US.UTF-8" stops at n = 2 and goes on; "english" gives n = 7 and "e" gives n = 1, and
    // both are refused.
    if (n < 2 || n > 3) return {};
    if (n < tag.size()) {
        const char next = tag[n];
        if (next != '_' && next != '-' && next != '.' && next != '@') return {};
        if (n + 1 == tag.size()) return {};  // "en_" and the like
    }
    std::string code(tag.substr(0, n));
    std::transform(code.begin(), code.end(), code.begin(), Lower);
    return code;
}

std::vector<std::string> Spoken() {
    std::vector<std::string> codes{std::string(Own)};
    // The game's own language has a catalog of layouts only.
    for (const Catalog* c = Catalogs; c->code != nullptr; ++c)
        if (c->code != Own) codes.emplace_back(c->code);
    return codes;
}

// Own is tested apart from the table, so it is spoken even without a catalog.
bool Speaks(std::string_view code) { return code == Own || CatalogOf(code) != nullptr; }

// The order of the list decides, not the weights: they are cut off unread. From "xx,en-US;q=0.9"
// the first entry gives "xx"; if no catalog has that code, the next is cut to "en-US" and tried as
// "en".
std::string FirstSpoken(std::string_view list, std::string_view separators) {
    while (!list.empty()) {
        const std::size_t end = list.find_first_of(separators);
        // Browsers may weigh their entries ("en-US;q=0.9"): the weight goes.
        std::string_view entry = list.substr(0, end);
        entry = entry.substr(0, entry.find(';'));
        while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
        const std::string code = CodeOf(entry);
        if (Speaks(code)) return code;
        // Without this stop, end + 1 would wrap round to 0 on the last entry and the loop would
        // never finish.
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return {};
}

std::string FromEnvironment(const Environment& env) {
    const std::string_view locale = MessagesLocale(env);
    // In the C locale gettext translates nothing, whatever LANGUAGE says.
    if (IsPlainLocale(locale)) return {};
    // LANGUAGE, when set, is the whole list: the locale is not tried after it.
    if (const char* list = env("LANGUAGE"); list != nullptr && *list != '\0')
        return FirstSpoken(list, ":");
    // With no separators find_first_of finds nothing, so the whole locale is a single entry.
    return FirstSpoken(locale, "");
}

// A bad value does not undo an earlier good one: "--lang en --lang e" returns "en", if that is
// spoken, and still fills error. Callers must therefore not take a filled error to mean an empty
// result.
std::string FromArguments(int argc, const char* const* argv, std::string* error) {
    std::string chosen;
    for (const std::optional<std::string_view>& value :
         command_line::Values(argc, argv, "--lang")) {
        if (!value) {
            if (error != nullptr) *error = "--lang needs a language";
            continue;
        }
        const std::string code = CodeOf(*value);
        if (Speaks(code)) {
            chosen = code;
            continue;
        }
        if (error != nullptr) {
            std::string have;
            for (const std::string& c : Spoken()) have += (have.empty() ? "" : ", ") + c;
            *error = "no language \"" + command_line::Shown(*value) + "\" (the game speaks " +
                     have + ")";
        }
    }
    return chosen;
}

std::string Choose(int argc, const char* const* argv, const Environment& env, std::string* error) {
    if (std::string asked = FromArguments(argc, argv, error); !asked.empty()) return asked;
#if defined(_WIN32)
    (void)env;
    std::string system = FirstSpoken(WindowsInterfaceLanguages(), ",");
#elif defined(__EMSCRIPTEN__)
    // The page chooses for the browser and says so with --lang.
    (void)env;
    // Left empty, so without a usable --lang the result is Own.
    std::string system;
#else
    std::string system = FromEnvironment(env);
#endif
    return system.empty() ? std::string(Own) : system;
}

std::string WindowsInterfaceLanguages() {
    std::string list;
#ifdef _WIN32
    ULONG count = 0, size = 0;
    // The first call, with no buffer, only asks how many characters are needed; the second fills a
    // buffer of that size.
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
        std::wstring names(size, L'\0');
        if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) {
            // Names one after another, each ending with a nul, and a nul at
            // the end; plain ASCII ("en-US").
            for (wchar_t c : names) {
                if (c == L'\0') {
                    // The test keeps the closing double nul from adding a second comma: "en-US",
                    // nul, "ja-JP", nul, nul becomes "en-US,ja-JP,", and the last comma is popped
                    // below.
                    if (!list.empty() && list.back() != ',') list += ',';
                } else {
                    list += c < 128 ? static_cast<char>(c) : '?';
                }
            }
            while (!list.empty() && list.back() == ',') list.pop_back();
        }
    }
    // Reached when either call failed or gave no names. An interface language other than these two
    // leaves the list empty.
    if (list.empty()) {
        const LANGID id = GetUserDefaultUILanguage();
        if (PRIMARYLANGID(id) == LANG_ENGLISH) list = "en";
        else if (PRIMARYLANGID(id) == LANG_JAPANESE) list = "ja";
    }
#endif
    return list;
}

void Use(std::string_view code) {
    CurrentCode() = CatalogOf(code) != nullptr ? std::string(code) : std::string(Own);
    // Looked up from the code just stored, so this must come second.
    CurrentCatalog() = CatalogOf(CurrentCode());
}

// A view of the string that Use rewrites; copy it to keep it across a change of language.
std::string_view Current() { return CurrentCode(); }

// Returns either a pointer into the catalog or the caller's own pointer, so the result may live no
// longer than text does. Texts are matched whole, byte for byte.
const char* Translate(const char* text) {
    const Catalog* catalog = CurrentCatalog();
    if (catalog == nullptr || text == nullptr) return text;
    for (int i = 0; i < catalog->count; ++i)
        if (std::strcmp(catalog->entries[i].id, text) == 0) return catalog->entries[i].text;
    return text;
}

std::vector<Translation> Translations(std::string_view code) {
    std::vector<Translation> all;
    if (const Catalog* catalog = CatalogOf(code))
        for (int i = 0; i < catalog->count; ++i)
            all.push_back({catalog->entries[i].id, catalog->entries[i].text});
    return all;
}

// The size must match exactly; no nearest size is tried. LayoutSizes tells which sizes can
// succeed.
const char* LayoutAt(const char* text, int size) {
    const Catalog* catalog = CurrentCatalog();
    if (catalog == nullptr || text == nullptr) return nullptr;
    for (int i = 0; i < catalog->layoutCount; ++i) {
        const LayoutEntry& e = catalog->layouts[i];
        if (e.size == size && std::strcmp(e.id, text) == 0) return e.text;
    }
    return nullptr;
}

std::vector<int> LayoutSizes(const char* text) {
    std::vector<int> sizes;
    const Catalog* catalog = CurrentCatalog();
    if (catalog == nullptr || text == nullptr) return sizes;
    for (int i = 0; i < catalog->layoutCount; ++i)
        if (std::strcmp(catalog->layouts[i].id, text) == 0)
            sizes.push_back(catalog->layouts[i].size);
    // The table's own order is not relied on for the promise of smallest first.
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

std::vector<Layout> Layouts(std::string_view code) {
    std::vector<Layout> all;
    if (const Catalog* catalog = CatalogOf(code))
        for (int i = 0; i < catalog->layoutCount; ++i)
            all.push_back(
                {catalog->layouts[i].size, catalog->layouts[i].id, catalog->layouts[i].text});
    return all;
}

std::string LocalPath(std::string_view path) {
    if (CurrentCode() == Own || path.empty()) return {};
    return CurrentCode() + "/" + std::string(path);
}

}  // namespace kit::language
