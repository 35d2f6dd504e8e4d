/*
 * Puts the player's settings in force in the running backend and draws the settings panel over a
 * copy of the picture. At start the settings come from the platform's file, if it keeps one; a
 * flag set during that load makes ApplyPlayerSettings let a command-line language win, while later
 * changes follow the player's choice. PanelView copies the drawing area once when constructed, and
 * each Draw that finds a difference lays out and paints the panel from that copy again.
 */
#include "kit/sdl/player_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/kit.h"
#include "kit/language.h"
#include "kit/sdl/core.h"
#include "kit/sdl/platform.h"
#include "kit/sdl/text_size.h"

namespace kit {
namespace {

std::string askedLanguage;  // on the command line, for this run
bool starting = false;      // the file's settings being put in force at Start

}  // namespace

// Takes effect only if called before StartPlayerSettings: the code is read just once, while the
// file's settings are applied.
void AskForLanguage(std::string_view code) { askedLanguage = code; }

namespace sdl {

void StartPlayerSettings() {
    const std::string path = SettingsFilePath();
    if (path.empty()) return;
    std::string report;
    starting = true;
    Started()->settings.Load(path, &report);
    starting = false;
    if (!report.empty()) std::fprintf(stderr, "firstbell: %s\n", report.c_str());
}

// Outside the start, the language is touched only when it differs from `before`. With "de" asked
// on the command line and "fr" in the file, a volume change leaves "de" spoken; picking another
// language replaces it.
void ApplyPlayerSettings(const settings::Settings& now, const settings::Settings& before) {
    Backend& b = *Started();
    b.keys.UseMap(settings::KeyMap(now.keys));
    b.pads.UseButtons(now.padButtons);
    b.sound.SetVolumes(now.musicVolume, now.effectsVolume);
    // The command line's language holds for the run it starts; a language
    // the player chooses in the panel is spoken at once, the system's one
    // for "" (as the game chose at start without a word from either).
    if (starting) {
        if (askedLanguage.empty() && !now.language.empty()) language::Use(now.language);
    } else if (now.language != before.language) {
        language::Use(
            !now.language.empty()
                ? now.language
                : language::Choose(
                      0, nullptr, [](const char* name) { return std::getenv(name); }, nullptr));
        b.pictures.FollowLanguage();
    }
}

int PanelTextSize(double pictureScale) {
    constexpr int Least = 24, Most = 48;
    if (pictureScale <= 0) return Least;
    // Rounded up so that the letters don't fall below the smallest readable size; in a very small
    // window the cap of 48 wins over that.
    return std::clamp(static_cast<int>(std::ceil(SmallestEmOnScreen / pictureScale)), Least, Most);
}

namespace {

constexpr Colour White = 0xFFFFFF, Chosen = 0xFFDC50, Noted = 0xFFD890, Dim = 0xB4B9C8;

// Measured through the same TextCall that Text draws with, so the columns fit the drawn letters.
int WidthOf(const std::string& text, int size) {
    return TextCall{.size = size, .text = text}.Area().box.w;
}

void Fill(SDL_Renderer* r, SDL_Rect box, Colour c, Uint8 alpha = 255) {
    SDL_SetRenderDrawBlendMode(r, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // A colour is 0xRRGGBB: 0xFFDC50 gives red 255, green 220, blue 80.
    SDL_SetRenderDrawColor(r, Uint8(c >> 16), Uint8(c >> 8), Uint8(c), alpha);
    SDL_RenderFillRect(r, &box);
}

// The ring as four filled bands, not lines: the browser's software renderer
// is built without line drawing.
void Outline(SDL_Renderer* r, SDL_Rect box, Colour c, int thickness) {
    const int t = thickness;
    // The side bands leave the corners to the top and bottom ones: a box 40 high with thickness 2
    // has sides 36 high.
    const SDL_Rect bands[4] = {{box.x, box.y, box.w, t},
                               {box.x, box.y + box.h - t, box.w, t},
                               {box.x, box.y + t, t, box.h - 2 * t},
                               {box.x + box.w - t, box.y + t, t, box.h - 2 * t}};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, Uint8(c >> 16), Uint8(c >> 8), Uint8(c), 255);
    SDL_RenderFillRects(r, bands, 4);
}

void Text(int x, int y, int size, Colour c, const std::string& text) {
    if (!text.empty()) TextCall{.x = x, .y = y, .size = size, .colour = c, .text = text}.Draw();
}

}  // namespace

PanelView::PanelView(SDL_Window* window) : window_(window) {
    SDL_Renderer* r = Started()->Drawing();
    // What the area holds now: the frame as the game last drew it.
    Started()->frame.HandOver();
    // If any step here fails, the backdrop stays null and Draw paints black in its place.
    Owned<SDL_Surface> shot(
        SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (shot != nullptr &&
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0)
        backdrop_.reset(SDL_CreateTextureFromSurface(r, shot.get()));
}

bool PanelView::Draw(const settings::Panel& panel) {
    std::vector<settings::PanelRow> rows = panel.Rows();
    // Never larger than fits the drawing area's height; rows a little apart
    // where they fit so.
    int size = PanelTextSize(PictureScale(window_));
    const int count = static_cast<int>(rows.size());
    Fonts& fonts = Started()->fonts;
    auto heightAt = [&](int s, int rowGap) {
        // The rows, one line each for heading and note, and twice the letter size as padding.
        return count * (fonts.LineHeight(s) + rowGap) + 2 * fonts.LineHeight(s) + 2 * s;
    };
    while (size > 24 && heightAt(size, 0) > ScreenHeight - 16) size -= 2;
    const int rowGap = heightAt(size, size / 3) <= ScreenHeight - 16 ? size / 3 : 0;
    // `drawn_` forces the first drawing, when the remembered values are still only defaults.
    if (drawn_ && rows == rows_ && panel.Note() == note_ && size == size_) return false;
    drawn_ = true;
    rows_ = rows;
    note_ = panel.Note();
    size_ = size;

    SDL_Renderer* r = Started()->Drawing();
    if (backdrop_ != nullptr) SDL_RenderCopy(r, backdrop_.get(), nullptr, nullptr);
    else Fill(r, {0, 0, ScreenWidth, ScreenHeight}, 0);
    // Black at 170 of 255 leaves a third of the brightness: 240 becomes 80. Copying the backdrop
    // first keeps repeated draws from darkening it further.
    Fill(r, {0, 0, ScreenWidth, ScreenHeight}, 0, 170);

    const int line = fonts.LineHeight(size), pad = size, gap = size;
    int labelW = WidthOf(panel.Heading(), size), slotW = 4 * size;
    for (const settings::PanelRow& row : rows) {
        labelW = std::max(labelW, WidthOf(row.label, size));
        // The extra letter size leaves room for the ring, which starts a quarter of it left of the
        // text.
        for (const std::string& v : row.values) slotW = std::max(slotW, WidthOf(v, size) + size);
    }
    int noteW = WidthOf(note_, size);
    const int width = std::min(ScreenWidth - 16,
                               std::max(2 * pad + labelW + gap + 2 * slotW + gap, 2 * pad + noteW));
    const int height = heightAt(size, rowGap);
    const int left = (ScreenWidth - width) / 2, top = (ScreenHeight - height) / 2;
    Fill(r, {left, top, width, height}, 0x121628);
    Outline(r, {left, top, width, height}, 0x8C96C8, std::max(2, size / 12));

    int y = top + pad / 2;
    Text(left + pad, y, size, White, panel.Heading());
    y += line + size / 2;
    const int valueX = left + pad + labelW + gap;
    for (const settings::PanelRow& row : rows) {
        if (row.selected)
            Fill(r, {left + pad / 2, y - rowGap / 2, width - pad, line + rowGap}, 0x323C78);
        Text(left + pad, y, size, row.selected ? White : Dim, row.label);
        for (int i = 0; i < static_cast<int>(row.values.size()); ++i) {
            const int x = valueX + i * (slotW + gap / 2);
            const bool chosen = row.selected && i == row.chosenValue;
            if (chosen)
                Outline(r, {x - size / 4, y - rowGap / 2, slotW, line + rowGap}, Chosen,
                        std::max(2, size / 12));
            Text(x, y, size, chosen ? Chosen : White, row.values[i]);
        }
        y += line + rowGap;
    }
    // Taking back the last row's gap keeps the note half a letter size below that row's line,
    // whatever the gap.
    Text(left + pad, y + size / 2 - rowGap, size, Noted, note_);
    return true;
}

}  // namespace sdl
}  // namespace kit
