#include "kit/sdl/keyboard.h"

#include "kit/kit.h"

namespace kit::sdl {

int GameKeyCode(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_ESCAPE: return key::Esc;
        case SDL_SCANCODE_RETURN: return key::Enter;
        case SDL_SCANCODE_SPACE: return key::Space;
        case SDL_SCANCODE_UP: return key::Up;
        case SDL_SCANCODE_DOWN: return key::Down;
        case SDL_SCANCODE_LEFT: return key::Left;
        case SDL_SCANCODE_RIGHT: return key::Right;
        default: return 0;
    }
}

bool Keyboard::Press(SDL_Scancode scancode, bool altHeld) {
    int code = GameKeyCode(scancode);
    // Left out of the keyboard's hold, so its release is nothing either.
    if (scancode == SDL_SCANCODE_RETURN && altHeld) return true;
    if (code == 0 || keys_[code].onKeyboard) return false;
    keys_[code].onKeyboard = true;
    AddHold(code);
    return false;
}

void Keyboard::Release(SDL_Scancode scancode) {
    int code = GameKeyCode(scancode);
    if (code == 0) return;
    Key& k = keys_[code];
    if (!k.onKeyboard) return;  // the Enter of Alt+Enter, or a key let go at Clear
    k.onKeyboard = false;
    RemoveHold(code);
}

void Keyboard::AddHold(int code) {
    if (!Valid(code)) return;
    Key& k = keys_[code];
    if (k.hands++ == 0) k.seenHeld = false;
}

void Keyboard::RemoveHold(int code) {
    if (!Valid(code)) return;
    Key& k = keys_[code];
    if (k.hands == 0 || --k.hands > 0) return;
    if (!k.seenHeld) {
        k.tap = true;
        k.tapSeen = false;
        k.tapAge = 0;
    }
}

void Keyboard::Clear() { keys_.fill(Key{}); }

bool Keyboard::Down(int code) {
    if (!Valid(code)) return false;
    Key& k = keys_[code];
    if (k.hands > 0) {
        k.seenHeld = true;
        return true;
    }
    if (k.tap) {
        k.tapSeen = true;
        return true;
    }
    return false;
}

void Keyboard::EndFrame() {
    for (Key& k : keys_) {
        if (!k.tap) continue;
        if (k.tapSeen || k.tapAge >= 1) k.tap = false;
        else ++k.tapAge;
    }
}

}  // namespace kit::sdl
