// The keys held in a frame as one number, the way record_playthrough writes a
// playthrough and game_driver plays it back: bit i is held for Keys[i], so
// 1 Right, 2 Left, 4 Down, 8 Up, 16 Enter, 32 Space, 64 Esc.
#pragma once

#include "kit/kit.h"

namespace key_bits {

inline constexpr int Keys[] = {kit::key::Right, kit::key::Left,  kit::key::Down, kit::key::Up,
                               kit::key::Enter, kit::key::Space, kit::key::Esc};
inline constexpr int Count = static_cast<int>(sizeof Keys / sizeof Keys[0]);

// The bit of one of the game's keys (0 for any other key).
constexpr int Bit(int scanCode) {
    for (int i = 0; i < Count; ++i)
        if (Keys[i] == scanCode) return 1 << i;
    return 0;
}

}  // namespace key_bits
