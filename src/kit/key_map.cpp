/*
 * Turns key names into game codes and keeps the names now down with the code each took, so that a
 * game key shared by several keys goes down once and up once.
 */
#include "kit/key_map.h"

#include <algorithm>

#include "kit/kit.h"

namespace kit::settings {

int GameKeyCode(GameKey key) {
    switch (key) {
        case GameKey::Up: return key::Up;
        case GameKey::Down: return key::Down;
        case GameKey::Left: return key::Left;
        case GameKey::Right: return key::Right;
        case GameKey::Enter: return key::Enter;
        case GameKey::Space: return key::Space;
        case GameKey::Esc: return key::Esc;
    }
    return 0;
}

KeyMap::KeyMap(const std::array<std::vector<std::string>, GameKeyCount>& keys) {
    // emplace keeps the first entry, so a name listed under two game keys plays the one with the
    // lower index.
    for (int i = 0; i < GameKeyCount; ++i)
        for (const std::string& name : keys[i])
            codes_.emplace(name, GameKeyCode(static_cast<GameKey>(i)));
}

int KeyMap::CodeOf(std::string_view name) const {
    const auto it = codes_.find(name);
    return it == codes_.end() ? 0 : it->second;
}

int KeyboardHold::Press(std::string_view name, const KeyMap& map) {
    const int code = map.CodeOf(name);
    if (code == 0 || down_.find(name) != down_.end()) return 0;
    // Asked before the key is added, or it would count as its own holder. With Up and W both
    // playing Up, the presses give 0xC8, then 0, and the releases 0, then 0xC8.
    const bool held = Holds(code);
    down_.emplace(std::string(name), code);
    return held ? 0 : code;
}

int KeyboardHold::Release(std::string_view name) {
    const auto it = down_.find(name);
    if (it == down_.end()) return 0;
    const int code = it->second;
    down_.erase(it);
    return Holds(code) ? 0 : code;
}

bool KeyboardHold::Holds(int code) const {
    return std::any_of(down_.begin(), down_.end(),
                       [code](const auto& held) { return held.second == code; });
}

}  // namespace kit::settings
