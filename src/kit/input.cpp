#include "kit/input.h"

#include <cstring>

namespace kit::input {
namespace {

Kind& LastKind() {
    static Kind kind = Kind::Keyboard;
    return kind;
}

// The key help's texts (key_help:: in main/game.h). A pad's buttons go by
// where they sit, as the pad plays (kit/sdl/gamepad.h); the page's controls
// by their names on the page (the direction pad, 決定, the pause button).
constexpr Prompt Table[] = {
    {"移動:十字キー\nアクション:EnterキーorSpaceキー\n",
     "移動:十字ボタンor左スティック\nアクション:下or右のボタン\n",
     "移動:画面の十字キー\nアクション:決定ボタン\n"},
    {"メニュー:Escキー\n", "メニュー:スタートボタン\n", "メニュー:一時停止ボタン\n"},
};

}  // namespace

void Used(Kind kind) { LastKind() = kind; }
Kind Last() { return LastKind(); }

const char* Prompt::For(Kind kind) const {
    switch (kind) {
        case Kind::Pad: return pad;
        case Kind::Touch: return touch;
        default: return keyboard;
    }
}

std::span<const Prompt> Prompts() { return Table; }

const char* InWordsOfLast(const char* text) {
    if (text == nullptr || Last() == Kind::Keyboard) return text;
    for (const Prompt& p : Table)
        if (std::strcmp(p.keyboard, text) == 0) return p.For(Last());
    return text;
}

std::string CopyPath(std::string_view path, Kind kind) {
    const char* folder = kind == Kind::Pad ? "pad" : kind == Kind::Touch ? "touch" : nullptr;
    if (folder == nullptr || path.empty()) return {};
    const std::size_t slash = path.rfind('/');
    const std::string_view dir = slash == std::string_view::npos ? "" : path.substr(0, slash + 1);
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(dir) + folder + "/" + std::string(name);
}

}  // namespace kit::input
