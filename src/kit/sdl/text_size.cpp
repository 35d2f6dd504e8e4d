/*
 * Picks the size and words a text is drawn with. TextOnScreen finds the picture's scale, lets the
 * player's setting choose between the two size functions, then fetches the words for that size.
 * Nothing is kept between calls, so a changed setting or window shows at the next call.
 */
#include "kit/sdl/text_size.h"

#include "kit/input.h"
#include "kit/language.h"
#include "kit/sdl/core.h"
#include "kit/sdl/platform.h"

namespace kit::sdl {

int ChooseTextSize(int size, const std::vector<int>& layouts, double scale) {
    int chosen = size;
    // Needs `layouts` in rising order. With size 24, layouts 32 and 40 and scale 0.5, 24 shows at
    // 12, so 32 is taken; that shows at 16 and the loop stops before 40.
    for (int larger : layouts) {
        if (larger <= chosen) continue;
        if (chosen * scale >= SmallestEmOnScreen) break;
        chosen = larger;
    }
    return chosen;
}

int ChosenTextSize(int size, const std::vector<int>& layouts, double times) {
    int chosen = size;
    // Any order will do here: 24 at 1.5 times allows up to 36, so 32 is taken and 40 is not.
    for (int larger : layouts)
        if (larger > chosen && larger <= size * times) chosen = larger;
    return chosen;
}

ShownText TextOnScreen(const char* text, int size) {
    const Backend* backend = Started();
    // A claimed scale above 0 wins over the window's own; with neither, the scale stays 1.
    const double claimed =
        (backend != nullptr ? backend->options : StartOptions()).claimedPictureScale;
    double scale = 1;
    if (claimed > 0) scale = claimed;
    else if (backend != nullptr) scale = PictureScale(backend->window.get());
    // The player's text size (kit/settings.h), where it is not automatic.
    const std::vector<int> layouts = language::LayoutSizes(text);
    int shown = 0;
    switch (backend != nullptr ? backend->settings.Current().textSize : settings::TextSize::Auto) {
        case settings::TextSize::Auto: shown = ChooseTextSize(size, layouts, scale); break;
        case settings::TextSize::Normal: shown = size; break;
        case settings::TextSize::OneAndHalf: shown = ChosenTextSize(size, layouts, 1.5); break;
        case settings::TextSize::Double: shown = ChosenTextSize(size, layouts, 2); break;
    }
    const char* laidOut = shown != size ? language::LayoutAt(text, shown) : nullptr;
    ShownText out{shown, laidOut != nullptr ? laidOut : language::Translate(text)};
    if (!input::NamesOwnKeys(text)) return out;
    // The player's keys, named: where their names make a line too wide for
    // its place at the larger size, the game's size holds (which any keys
    // fit).
    out.text = input::WithKeyNames(out.text);
    // The translation is fetched afresh, since out.text may hold line breaks made for the larger
    // size.
    if (shown != size &&
        TextCall{.size = shown, .text = out.text}.Area().box.w > input::PromptWidth)
        out = {size, input::WithKeyNames(language::Translate(text))};
    return out;
}

}  // namespace kit::sdl
