// Text: the bundled fixed-pitch Gothic face "font/ipag.ttf" (relative to the
// working directory, which is the game's assets folder), bold, rendered
// without smoothing. Each line is rendered once into a texture and kept in a
// small cache, since the same texts are drawn every frame.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "kit/files.h"
#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/decoder.h"
#include "kit/sdl/hooks.h"

namespace kit {
namespace {

constexpr const char* FontPath = "font/ipag.ttf";
constexpr int DefaultFontSize = 16;
constexpr std::size_t CacheLimit = 256;  // lines

struct Line {
    sdl::Owned<SDL_Texture> texture;
    int w = 0, h = 0;
};

struct Key {
    int size;
    Colour colour;
    std::string text;
    bool operator<(const Key& o) const {
        return std::tie(size, colour, text) < std::tie(o.size, o.colour, o.text);
    }
};

struct TextState {
    int size = DefaultFontSize;
    std::map<int, sdl::Owned<TTF_Font>> fonts;  // by size
    bool missingReported = false;
    // Least recently drawn at the front.
    std::list<Key> order;
    std::map<Key, std::pair<Line, std::list<Key>::iterator>> cache;
};

TextState& T() {
    static TextState t;
    return t;
}

TTF_Font* Font(int size) {
    TextState& t = T();
    if (auto it = t.fonts.find(size); it != t.fonts.end()) return it->second.get();
    // Only a regular file of at most kit::MaxFontBytes (kit/files.h): a
    // folder, a pipe, a device or a larger file is a missing font.
    SDL_RWops* file = sdl::OpenAsset(FontPath, kit::MaxFontBytes);
    sdl::Owned<TTF_Font> owned(file != nullptr ? TTF_OpenFontRW(file, 1, size) : nullptr);
    TTF_Font* font = owned.get();
    if (font == nullptr) {
        if (!t.missingReported)
            std::fprintf(stderr, "firstbell: cannot open the font \"%s\": %s\n", FontPath,
                         TTF_GetError());
        t.missingReported = true;
    } else {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        TTF_SetFontHinting(font, TTF_HINTING_MONO);  // crisp one-bit glyphs
        TTF_SetFontKerning(font, 0);                 // fixed pitch
    }
    t.fonts[size] = std::move(owned);  // a missing font is asked for once only
    return font;
}

void Evict() {
    TextState& t = T();
    while (t.cache.size() > CacheLimit) {
        t.cache.erase(t.order.front());
        t.order.pop_front();
    }
}

const Line* Render(int size, Colour colour, std::string_view text) {
    TextState& t = T();
    Key key{size, colour, std::string(text)};
    if (auto it = t.cache.find(key); it != t.cache.end()) {
        t.order.splice(t.order.end(), t.order, it->second.second);  // now the newest
        return &it->second.first;
    }
    TTF_Font* font = Font(size);
    if (font == nullptr) return nullptr;
    SDL_Color c{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                static_cast<Uint8>(colour), 255};
    sdl::Owned<SDL_Surface> surface(TTF_RenderUTF8_Solid(font, key.text.c_str(), c));
    if (surface == nullptr) return nullptr;
    Line line;
    line.texture.reset(SDL_CreateTextureFromSurface(sdl::GetVideo().renderer.get(), surface.get()));
    line.w = surface->w;
    line.h = surface->h;
    if (line.texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(line.texture.get(), SDL_BLENDMODE_BLEND);
    t.order.push_back(key);
    auto [it, _] =
        t.cache.emplace(std::move(key), std::make_pair(std::move(line), std::prev(t.order.end())));
    const Line* result = &it->second.first;
    Evict();
    return result;
}

int LineHeightFor(int size) {
    TTF_Font* font = Font(size);
    return font != nullptr ? TTF_FontLineSkip(font) : size;
}

}  // namespace

Colour MakeColour(int r, int g, int b) {
    return (static_cast<Colour>(r & 255) << 16) | (static_cast<Colour>(g & 255) << 8) |
           static_cast<Colour>(b & 255);
}

void SetFontSize(int size) {
    if (size > 0) T().size = size;
}

void DrawText(int x, int y, Colour colour, const char* text) {
    if (!sdl::Running() || text == nullptr) return;
    const int size = T().size;
    const int lineHeight = LineHeightFor(size);
    std::string_view rest(text);
    for (int lineNo = 0;; ++lineNo) {
        std::size_t end = rest.find('\n');
        std::string_view piece = rest.substr(0, end);
        if (!piece.empty()) {
            if (const Line* line = Render(size, colour, piece)) {
                sdl::NoteDrawing();
                SDL_Rect to{x, y + lineNo * lineHeight, line->w, line->h};
                SDL_RenderCopy(sdl::GetVideo().renderer.get(), line->texture.get(), nullptr, &to);
            }
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

namespace sdl {

void FreeText() { T() = TextState{}; }

int LineHeight() { return LineHeightFor(T().size); }
int CachedTextLines() { return static_cast<int>(T().cache.size()); }
int TextCacheLimit() { return static_cast<int>(CacheLimit); }

}  // namespace sdl
}  // namespace kit
