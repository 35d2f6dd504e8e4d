// Text: the bundled Gothic face "font/fbgothic.otf" (relative to the working
// directory, which is the game's assets folder), a semi-bold whose kana and
// kanji keep one em each, rendered without smoothing; its own line height
// leaves a gap between lines (tools/assets/make_font.py). Each line is rendered into
// a texture the first time it is drawn, and kept for the next times.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "kit/files.h"
#include "kit/input.h"
#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/decoder.h"
#include "kit/sdl/platform.h"
#include "kit/sdl/text_size.h"

namespace kit {
namespace {

constexpr int DefaultFontSize = 16;

// A line of text as drawn: its size, colour and words.
using LineKey = std::tuple<int, Colour, std::string>;

// A rendered line, ready to copy.
struct Line {
    sdl::Owned<SDL_Texture> texture;
    int w = 0, h = 0;
    Uint64 drawn = 0;  // when it was last drawn, in lines drawn
};

// The most rendered lines kept: more than any screen of the game shows at
// once (a message, the key help, a menu), few enough to cost a few MB.
constexpr std::size_t MaxKeptLines = 64;

// The font file as SDL reads it: every size reads from the one open file.
struct FontFile {
    kit::InputFile file;
    SDL_RWops* rw = nullptr;

    FontFile() = default;
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile() {
        if (rw != nullptr) SDL_FreeRW(rw);
    }

    static kit::InputFile& Of(SDL_RWops* rw) {
        return static_cast<FontFile*>(rw->hidden.unknown.data1)->file;
    }
    static Sint64 SDLCALL Size(SDL_RWops* rw) { return Of(rw).Size(); }
    static Sint64 SDLCALL Seek(SDL_RWops* rw, Sint64 offset, int whence) {
        return Of(rw).Seek(offset, whence);  // RW_SEEK_* are lseek's 0, 1, 2
    }
    static size_t SDLCALL Read(SDL_RWops* rw, void* buffer, size_t size, size_t count) {
        if (size == 0 || count > static_cast<size_t>(INT64_MAX) / size) return 0;
        std::int64_t got = 0;
        const auto want = static_cast<std::int64_t>(size * count);
        while (got < want) {
            const std::int64_t n = Of(rw).Read(static_cast<char*>(buffer) + got, want - got);
            if (n <= 0) break;
            got += n;
        }
        return static_cast<size_t>(got) / size;
    }
    static size_t SDLCALL Write(SDL_RWops*, const void*, size_t, size_t) { return 0; }
    static int SDLCALL Close(SDL_RWops*) { return 0; }  // closed with the FontFile
};

struct TextState {
    int size = DefaultFontSize;
    // The font file, open from the start for as long as the game runs:
    // FreeType reads what it needs of it as it needs it, and a file that
    // goes away later (its folder deleted while the game runs) stays
    // readable while it is open.
    std::unique_ptr<FontFile> face;
    bool faceRead = false;                      // tried, found or not
    std::map<int, sdl::Owned<TTF_Font>> fonts;  // by size, reading `face`
    std::map<LineKey, Line> lines;              // rendered lines, see DrawLine
    Uint64 draws = 0;                           // lines drawn, for `Line::drawn`
};

// Never destroyed: its fonts are closed by kit::End, not at the program's exit.
TextState& Fonts() {
    static auto* t = new TextState;
    return *t;
}

// The font file, opened; false, said once, when it cannot be opened.
bool ReadFace() {
    TextState& t = Fonts();
    if (t.faceRead) return t.face != nullptr;
    t.faceRead = true;
    // The browser's font comes down after the title: opening it holds for it.
    const char* path = sdl::FontPath();
    sdl::AwaitFile(path);
    // Only a regular file of at most kit::MaxFontBytes (kit/files.h): a
    // folder, a pipe, a device or a larger file is a missing font.
    auto face = std::make_unique<FontFile>();
    face->file = kit::InputFile(path, kit::MaxFontBytes);
    if (!face->file.IsOpen()) {
        std::fprintf(stderr, "firstbell: cannot open the font \"%s\": the file %s\n", path,
                     face->file.Why().c_str());
        return false;
    }
    face->rw = SDL_AllocRW();
    if (face->rw == nullptr) return false;
    face->rw->size = FontFile::Size;
    face->rw->seek = FontFile::Seek;
    face->rw->read = FontFile::Read;
    face->rw->write = FontFile::Write;
    face->rw->close = FontFile::Close;
    face->rw->type = SDL_RWOPS_UNKNOWN;
    face->rw->hidden.unknown.data1 = face.get();
    t.face = std::move(face);
    return true;
}

TTF_Font* Font(int size) {
    TextState& t = Fonts();
    if (auto it = t.fonts.find(size); it != t.fonts.end()) return it->second.get();
    sdl::Owned<TTF_Font> owned;
    if (ReadFace()) {
        SDL_RWops* rw = t.face->rw;
        owned.reset(SDL_RWseek(rw, 0, RW_SEEK_SET) == 0 ? TTF_OpenFontRW(rw, 0, size) : nullptr);
        if (owned == nullptr && t.fonts.empty())
            std::fprintf(stderr, "firstbell: cannot open the font \"%s\": %s\n", sdl::FontPath(),
                         TTF_GetError());
    }
    TTF_Font* font = owned.get();
    if (font != nullptr) {
        // The face's own weight: an emboldened one fills m, w and dense kanji.
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        TTF_SetFontHinting(font, TTF_HINTING_MONO);  // crisp one-bit glyphs
        TTF_SetFontKerning(font, 0);                 // kana on their grid
    }
    t.fonts[size] = std::move(owned);  // a missing font is asked for once only
    return font;
}

// The line rendered into a texture: the first time it is drawn, and again
// only once it has gone unused long enough to be dropped (the least recently
// drawn go first). The frames of the game draw the same few lines again and
// again. Null if it cannot be rendered.
const Line* Rendered(TTF_Font* font, int size, Colour colour, const std::string& text) {
    TextState& t = Fonts();
    LineKey key{size, colour, text};
    if (auto it = t.lines.find(key); it != t.lines.end()) {
        it->second.drawn = ++t.draws;
        return &it->second;
    }
    SDL_Color c{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                static_cast<Uint8>(colour), 255};
    sdl::Owned<SDL_Surface> surface(TTF_RenderUTF8_Solid(font, text.c_str(), c));
    if (surface == nullptr) return nullptr;
    Line line;
    line.texture.reset(SDL_CreateTextureFromSurface(sdl::Drawing(), surface.get()));
    if (line.texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(line.texture.get(), SDL_BLENDMODE_BLEND);
    line.w = surface->w;
    line.h = surface->h;
    line.drawn = ++t.draws;
    if (t.lines.size() >= MaxKeptLines)
        t.lines.erase(std::min_element(
            t.lines.begin(), t.lines.end(),
            [](const auto& a, const auto& b) { return a.second.drawn < b.second.drawn; }));
    return &t.lines.emplace(std::move(key), std::move(line)).first->second;
}

// Draws one line with its top left at (x, y).
void DrawLine(int x, int y, int size, Colour colour, const std::string& text) {
    TTF_Font* font = Font(size);
    if (font == nullptr) return;
    const Line* line = Rendered(font, size, colour, text);
    if (line == nullptr) return;
    SDL_Rect to{x, y, line->w, line->h};
    SDL_RenderCopy(sdl::Drawing(), line->texture.get(), nullptr, &to);
}

}  // namespace

Colour MakeColour(int r, int g, int b) {
    return (static_cast<Colour>(r & 255) << 16) | (static_cast<Colour>(g & 255) << 8) |
           static_cast<Colour>(b & 255);
}

void SetFontSize(int size) {
    if (size > 0) Fonts().size = size;
}

void DrawText(int x, int y, Colour colour, const char* text) {
    if (!sdl::Running() || text == nullptr) return;
    // The game's texts are Japanese and name the keyboard's keys; another
    // kind of input in hand draws its words, another language its catalog's,
    // and a picture shown small draws them larger (text_size.h).
    sdl::ShownText shown = sdl::TextOnScreen(input::InWordsOfLast(text), Fonts().size);
    // The font is opened (or found missing, and said so) at the call, even
    // when the call is held back and drawn later.
    Font(shown.size);
    sdl::CurrentFrame().Add(sdl::TextCall{
        .x = x, .y = y, .size = shown.size, .colour = colour, .text = std::move(shown.text)});
}

namespace sdl {

int LineHeightFor(int size) {
    TTF_Font* font = Font(size);
    return font != nullptr ? TTF_FontLineSkip(font) : size;
}

namespace {

// Calls each(line, top) for every line of a text call that is not empty.
template <class Each>
void ForEachLine(const TextCall& call, Each each) {
    const int lineHeight = LineHeightFor(call.size);
    std::string_view rest(call.text);
    for (int lineNo = 0;; ++lineNo) {
        std::size_t end = rest.find('\n');
        std::string_view piece = rest.substr(0, end);
        if (!piece.empty()) each(std::string(piece), call.y + lineNo * lineHeight);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

}  // namespace

void TextCall::Draw() const {
    ForEachLine(*this,
                [&](const std::string& line, int top) { DrawLine(x, top, size, colour, line); });
}

CallArea TextCall::Area() const {
    TTF_Font* font = Font(size);
    if (font == nullptr) return {};
    // Each line is a picture of exactly the size the font gives it.
    Box area;
    ForEachLine(*this, [&](const std::string& line, int top) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) area = Union(area, Box{x, top, w, h});
    });
    return {area, false};
}

void ReadFontAtStart() {
    // Where the font comes down later (the browser), it is read at its
    // first use instead: the start does not wait for it.
    if (FileHere(FontPath())) ReadFace();
}

void FreeText() {
    // The lines and the fonts before the file they read.
    TextState& t = Fonts();
    t.lines.clear();
    t.fonts.clear();
    t = TextState{};
}

}  // namespace sdl
}  // namespace kit
