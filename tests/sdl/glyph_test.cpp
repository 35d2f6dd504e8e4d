// The glyphs as the game draws them, at the message size and the larger ones
// (the key help's 28 px and the message's 36 and 48 where the picture is small):
// every character of every text keeps the counters (the holes of o and 誰,
// the gaps between the stems of m and w) the face's own unstyled rendering
// gives it, the browser's subset draws each one alike, and two lines of a
// text never touch.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "kit/language.h"
#include "main/game.h"
#include "sdl/sdl_fixture.h"
#include "story/comment.h"

namespace {

using namespace sdltest;
namespace lang = kit::language;

constexpr const char* DesktopFont = "font/fbgothic.otf";
constexpr const char* BrowserFont = "font/fbgothic-web.otf";

// Every text the game draws or paints, in its own language and in each other.
std::vector<std::string> AllTexts() {
    std::vector<std::string> texts{message::Opening,          message::Locked,
                                   message::ToolRoomKey,      message::StudyRoomKey,
                                   message::FrontEntranceKey, message::SomethingThere,
                                   message::Epilogue,         key_help::Heading,
                                   key_help::Moves,           key_help::Menu};
    for (const std::string& code : lang::Spoken())
        for (const lang::Translation& t : lang::Translations(code)) {
            texts.emplace_back(t.own);
            texts.emplace_back(t.translated);
        }
    return texts;
}

// Every character of every text, each as its UTF-8 bytes.
std::vector<std::string> AllCharacters() {
    std::set<std::string> chars;
    for (const std::string& text : AllTexts())
        for (std::size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const std::size_t n = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
            if (lead > ' ') chars.insert(text.substr(i, n));
            i += n;
        }
    return {chars.begin(), chars.end()};
}

// One-bit picture: true where there is ink.
struct Bits {
    int w = 0, h = 0;
    std::vector<bool> ink;
    bool At(int x, int y) const { return ink[static_cast<std::size_t>(y) * w + x]; }
    bool operator==(const Bits&) const = default;
};

// The counters: four-connected regions of background inside the ink's
// bounding box. Enclosed ones only (the holes of o, e, 誰's boxes), or with
// them those open to one side of the box (between the stems of m, w, n),
// which an emboldening closes first.
int Counters(const Bits& b, bool enclosedOnly) {
    int left = b.w, top = b.h, right = -1, bottom = -1;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            if (b.At(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return 0;
    // The box with a border round it: background that joins every region
    // open to a side into one, the outside, or a wall that keeps them apart.
    const int w = right - left + 3, h = bottom - top + 3;
    std::vector<char> seen(static_cast<std::size_t>(w) * h, enclosedOnly ? 0 : 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            seen[static_cast<std::size_t>(y - top + 1) * w + x - left + 1] = b.At(x, y);
    auto fill = [&](int x0, int y0) {
        std::vector<std::pair<int, int>> todo{{x0, y0}};
        seen[static_cast<std::size_t>(y0) * w + x0] = 1;
        while (!todo.empty()) {
            auto [x, y] = todo.back();
            todo.pop_back();
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                char& s = seen[static_cast<std::size_t>(n[1]) * w + n[0]];
                if (s) continue;
                s = 1;
                todo.push_back({n[0], n[1]});
            }
        }
    };
    if (enclosedOnly) fill(0, 0);  // the outside
    int counters = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!seen[static_cast<std::size_t>(y) * w + x]) {
                ++counters;
                fill(x, y);
            }
    return counters;
}

// The glyph as a font renders it without style or smoothing.
Bits Rendered(TTF_Font* font, const std::string& c) {
    Bits b;
    SDL_Surface* s = TTF_RenderUTF8_Solid(font, c.c_str(), SDL_Color{255, 255, 255, 255});
    if (s == nullptr) return b;
    b.w = s->w;
    b.h = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            b.ink.push_back(static_cast<const Uint8*>(s->pixels)[y * s->pitch + x] != 0);
    SDL_FreeSurface(s);
    return b;
}

Bits Cut(const kit::sdl::Screen& screen, int left, int top, int w, int h) {
    Bits b{w, h, {}};
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x) b.ink.push_back(!(screen.At(x, y) == Black));
    return b;
}

struct Owned {
    TTF_Font* font;
    ~Owned() {
        if (font != nullptr) TTF_CloseFont(font);
    }
};

class Glyphs : public KitTest, public ::testing::WithParamInterface<int> {
protected:
    const int size = GetParam();
    const kit::Colour white = kit::MakeColour(255, 255, 255);
};

TEST_P(Glyphs, KeepTheCountersOfTheFacesOwnRendering) {
    Owned desktop{TTF_OpenFont(DesktopFont, size)}, browser{TTF_OpenFont(BrowserFont, size)};
    ASSERT_NE(desktop.font, nullptr) << TTF_GetError();
    ASSERT_NE(browser.font, nullptr) << TTF_GetError();
    TTF_SetFontHinting(desktop.font, TTF_HINTING_MONO);
    TTF_SetFontHinting(browser.font, TTF_HINTING_MONO);

    // The game draws the characters one to a cell, a page at a time.
    const int cell = 2 * size, columns = 1920 / cell, rows = 1080 / cell;
    const std::vector<std::string> chars = AllCharacters();
    ASSERT_GT(chars.size(), 100u);
    kit::SetFontSize(size);
    int withCounters = 0;
    for (std::size_t first = 0; first < chars.size(); first += columns * rows) {
        kit::ClearScreen();
        const std::size_t end = std::min(chars.size(), first + columns * rows);
        for (std::size_t i = first; i < end; ++i) {
            const int at = static_cast<int>(i - first);
            // A margin before it, for a glyph that reaches left of its origin.
            kit::DrawText(at % columns * cell + size / 2, at / columns * cell + size / 4, white,
                          chars[i].c_str());
        }
        const kit::sdl::Screen screen = kit::sdl::ReadScreen();
        for (std::size_t i = first; i < end; ++i) {
            const int at = static_cast<int>(i - first);
            const std::string& shown = chars[i];
            const Bits own = Rendered(desktop.font, chars[i]);
            EXPECT_TRUE(Rendered(browser.font, chars[i]) == own)
                << shown << " draws otherwise in the browser's font";
            const Bits drawn = Cut(screen, at % columns * cell, at / columns * cell, cell, cell);
            withCounters += Counters(own, true) > 0;
            EXPECT_GE(Counters(drawn, true), Counters(own, true))
                << shown << " at " << size << " px loses an enclosed counter";
            EXPECT_GE(Counters(drawn, false), Counters(own, false))
                << shown << " at " << size << " px closes a counter";
        }
    }
    EXPECT_GT(withCounters, static_cast<int>(chars.size()) / 4) << "the counters are found";
}

TEST_P(Glyphs, TwoLinesOfATextNeverTouch) {
    kit::SetFontSize(size);
    const int line = kit::sdl::LineHeight(size);
    EXPECT_LE(line, size * 5 / 4) << "lines are about the font size apart";
    int texts = 0;
    for (const std::string& text : AllTexts()) {
        std::vector<std::string> lines;
        for (std::size_t from = 0;;) {
            const std::size_t end = text.find('\n', from);
            lines.push_back(text.substr(from, end - from));
            if (end == std::string::npos) break;
            from = end + 1;
        }
        if (lines.size() < 2) continue;
        ++texts;
        // Each line drawn where a text with line breaks puts it (text_test),
        // the bottom of its ink kept to compare with the next line's top.
        int lastBottom = -1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            kit::ClearScreen();
            kit::DrawText(100, 100 + static_cast<int>(i) * line, white, lines[i].c_str());
            const Ink ink = FindInk(kit::sdl::ReadScreen());
            if (ink.empty) continue;
            // A gap that shows: two rows at 24 px, four at 48.
            if (lastBottom >= 0) {
                EXPECT_GE(ink.top - lastBottom, size / 12)
                    << "\"" << lines[i - 1] << "\" all but touches \"" << lines[i] << "\" at "
                    << size << " px";
            }
            lastBottom = ink.bottom;
        }
    }
    EXPECT_GT(texts, 3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Glyphs, ::testing::Values(24, 28, 36, 48),
                         [](const auto& test) { return std::to_string(test.param) + "px"; });

}  // namespace
