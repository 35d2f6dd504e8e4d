// Text: the bundled Gothic face "font/fbgothic.otf" (relative to the working
// directory, which is the game's assets folder), a semi-bold whose kana and
// kanji keep one em each, rendered without smoothing; its own line height
// leaves a gap between lines (tools/assets/make_font.py). Each line is rendered into
// a texture the first time it is drawn, and kept for the next times.
#include "kit/sdl/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "kit/files.h"
#include "kit/input.h"
#include "kit/kit.h"
#include "kit/sdl/core.h"
#include "kit/sdl/decoder.h"
#include "kit/sdl/platform.h"
#include "kit/sdl/text_size.h"

namespace kit {
namespace sdl {

// The font file as SDL reads it: every size reads from the one open file.
// FreeType reads what it needs of it as it needs it, and a file that goes
// away later (its folder deleted while the game runs) stays readable while
// it is open.
struct FontFile {
    FontFile() = default;
    ~FontFile() {
        if (rw != nullptr) SDL_FreeRW(rw);
    }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    kit::InputFile file;
    SDL_RWops* rw = nullptr;
};

namespace {

// The most rendered lines kept: more than any screen of the game shows at
// once (a message, the key help, a menu), few enough to cost a few MB.
constexpr std::size_t MaxKeptLines = 64;

// SDL's reads of the font file, from the FontFile it is part of.
kit::InputFile& FileOf(SDL_RWops* rw) {
    return static_cast<FontFile*>(rw->hidden.unknown.data1)->file;
}
Sint64 SDLCALL FileSize(SDL_RWops* rw) { return FileOf(rw).Size(); }
Sint64 SDLCALL FileSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    return FileOf(rw).Seek(offset, whence);  // RW_SEEK_* are lseek's 0, 1, 2
}
size_t SDLCALL FileRead(SDL_RWops* rw, void* buffer, size_t size, size_t count) {
    if (size == 0 || count > static_cast<size_t>(INT64_MAX) / size) return 0;
    std::int64_t got = 0;
    const auto want = static_cast<std::int64_t>(size * count);
    while (got < want) {
        const std::int64_t n = FileOf(rw).Read(static_cast<char*>(buffer) + got, want - got);
        if (n <= 0) break;
        got += n;
    }
    return static_cast<size_t>(got) / size;
}
size_t SDLCALL FileWrite(SDL_RWops*, const void*, size_t, size_t) { return 0; }
int SDLCALL FileClose(SDL_RWops*) { return 0; }  // closed with the FontFile

}  // namespace

Fonts::Fonts() = default;
Fonts::~Fonts() = default;

bool Fonts::OpenFile() {
    if (fileTried_) return file_ != nullptr;
    fileTried_ = true;
    // The browser's font comes down after the title: opening it holds for it.
    const char* path = FontPath();
    AwaitFile(path);
    // Only a regular file of at most kit::MaxFontBytes (kit/files.h): a
    // folder, a pipe, a device or a larger file is a missing font.
    auto file = std::make_unique<FontFile>();
    file->file = kit::InputFile(path, kit::MaxFontBytes);
    if (!file->file.IsOpen()) {
        std::fprintf(stderr, "firstbell: cannot open the font \"%s\": the file %s\n", path,
                     file->file.Why().c_str());
        return false;
    }
    file->rw = SDL_AllocRW();
    if (file->rw == nullptr) return false;
    file->rw->size = FileSize;
    file->rw->seek = FileSeek;
    file->rw->read = FileRead;
    file->rw->write = FileWrite;
    file->rw->close = FileClose;
    file->rw->type = SDL_RWOPS_UNKNOWN;
    file->rw->hidden.unknown.data1 = file.get();
    file_ = std::move(file);
    return true;
}

void Fonts::OpenAtStart() {
    if (FileHere(FontPath())) OpenFile();
}

TTF_Font* Fonts::Font(int size) {
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second.get();
    Owned<TTF_Font> owned;
    if (OpenFile()) {
        SDL_RWops* rw = file_->rw;
        owned.reset(SDL_RWseek(rw, 0, RW_SEEK_SET) == 0 ? TTF_OpenFontRW(rw, 0, size) : nullptr);
        if (owned == nullptr && fonts_.empty())
            std::fprintf(stderr, "firstbell: cannot open the font \"%s\": %s\n", FontPath(),
                         TTF_GetError());
    }
    TTF_Font* font = owned.get();
    if (font != nullptr) {
        // The face's own weight: an emboldened one fills m, w and dense kanji.
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        TTF_SetFontHinting(font, TTF_HINTING_MONO);  // crisp one-bit glyphs
        TTF_SetFontKerning(font, 0);                 // kana on their grid
    }
    fonts_[size] = std::move(owned);  // a missing font is asked for once only
    return font;
}

int Fonts::LineHeight(int size) {
    TTF_Font* font = Font(size);
    return font != nullptr ? TTF_FontLineSkip(font) : size;
}

// The line rendered into a texture: the first time it is drawn, and again
// only once it has gone unused long enough to be dropped (the least recently
// drawn go first). The frames of the game draw the same few lines again and
// again. Null if it cannot be rendered.
const RenderedLine* Fonts::Rendered(TTF_Font* font, int size, Colour colour,
                                    const std::string& line) {
    LineKey key{size, colour, line};
    if (auto it = lines_.find(key); it != lines_.end()) {
        it->second.drawn = ++draws_;
        return &it->second;
    }
    SDL_Color c{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                static_cast<Uint8>(colour), 255};
    Owned<SDL_Surface> surface(TTF_RenderUTF8_Solid(font, line.c_str(), c));
    if (surface == nullptr) return nullptr;
    RenderedLine rendered;
    rendered.texture.reset(SDL_CreateTextureFromSurface(Started()->Drawing(), surface.get()));
    if (rendered.texture == nullptr) return nullptr;
    SDL_SetTextureBlendMode(rendered.texture.get(), SDL_BLENDMODE_BLEND);
    rendered.w = surface->w;
    rendered.h = surface->h;
    rendered.drawn = ++draws_;
    if (lines_.size() >= MaxKeptLines)
        lines_.erase(std::min_element(
            lines_.begin(), lines_.end(),
            [](const auto& a, const auto& b) { return a.second.drawn < b.second.drawn; }));
    return &lines_.emplace(std::move(key), std::move(rendered)).first->second;
}

void Fonts::DrawLine(int x, int y, int size, Colour colour, const std::string& line) {
    TTF_Font* font = Font(size);
    if (font == nullptr) return;
    const RenderedLine* rendered = Rendered(font, size, colour, line);
    if (rendered == nullptr) return;
    SDL_Rect to{x, y, rendered->w, rendered->h};
    SDL_RenderCopy(Started()->Drawing(), rendered->texture.get(), nullptr, &to);
}

namespace {

// Calls each(line, top) for every line of a text call that is not empty.
template <class Each>
void ForEachLine(const TextCall& call, Each each) {
    const int lineHeight = Started()->fonts.LineHeight(call.size);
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
    Fonts& fonts = Started()->fonts;
    ForEachLine(*this, [&](const std::string& line, int top) {
        fonts.DrawLine(x, top, size, colour, line);
    });
}

CallArea TextCall::Area() const {
    TTF_Font* font = Started()->fonts.Font(size);
    if (font == nullptr) return {};
    // Each line is a picture of exactly the size the font gives it.
    Box area;
    ForEachLine(*this, [&](const std::string& line, int top) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) area = Union(area, Box{x, top, w, h});
    });
    return {area, false};
}

}  // namespace sdl

Colour MakeColour(int r, int g, int b) {
    return (static_cast<Colour>(r & 255) << 16) | (static_cast<Colour>(g & 255) << 8) |
           static_cast<Colour>(b & 255);
}

void SetFontSize(int size) {
    if (size > 0 && sdl::Started() != nullptr) sdl::Started()->fonts.nextSize = size;
}

void DrawText(int x, int y, Colour colour, const char* text) {
    sdl::Backend* backend = sdl::Started();
    if (backend == nullptr || text == nullptr) return;
    // The game's texts are Japanese and name the keyboard's keys; another
    // kind of input in hand draws its words, another language its catalog's,
    // and a picture shown small draws them larger (text_size.h).
    sdl::ShownText shown = sdl::TextOnScreen(input::InWordsOfLast(text), backend->fonts.nextSize);
    // The font is opened (or found missing, and said so) at the call, even
    // when the call is held back and drawn later.
    backend->fonts.Font(shown.size);
    backend->frame.Add(sdl::TextCall{
        .x = x, .y = y, .size = shown.size, .colour = colour, .text = std::move(shown.text)});
}

}  // namespace kit
