#include "kit/sdl/text_size.h"

#include "kit/language.h"
#include "kit/sdl/core.h"
#include "kit/sdl/platform.h"

namespace kit::sdl {

int ChooseTextSize(int size, const std::vector<int>& layouts, double scale) {
    int chosen = size;
    for (int larger : layouts) {
        if (larger <= chosen) continue;
        if (chosen * scale >= SmallestEmOnScreen) break;
        chosen = larger;
    }
    return chosen;
}

ShownText TextOnScreen(const char* text, int size) {
    const Backend* backend = Started();
    const double claimed =
        (backend != nullptr ? backend->options : StartOptions()).claimedPictureScale;
    double scale = 1;
    if (claimed > 0) scale = claimed;
    else if (backend != nullptr) scale = PictureScale(backend->window.get());
    const int shown = ChooseTextSize(size, language::LayoutSizes(text), scale);
    const char* laidOut = shown != size ? language::LayoutAt(text, shown) : nullptr;
    return {shown, laidOut != nullptr ? laidOut : language::Translate(text)};
}

}  // namespace kit::sdl
