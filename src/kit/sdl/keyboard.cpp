/*
 * Turns key presses and releases into the state of the game keys that the game polls. A key's name
 * goes through the player's map to a game code, and AddHold and RemoveHold count the hands on that
 * code. Down answers the game and also records that it looked, which is how a release knows
 * whether a tap is still owed. EndFrame retires those taps.
 */
#include "kit/sdl/keyboard.h"

namespace kit::sdl {

std::string_view KeyName(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        static constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        // A slice of static text, so it outlives the call but has no terminating zero: C is 2 past
        // A and gives "C".
        return Letters.substr(scancode - SDL_SCANCODE_A, 1);
    }
    // SDL numbers the digits from 1 to 9, then 0, on the row and the keypad.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        static constexpr std::string_view Digits = "1234567890";
        return Digits.substr(scancode - SDL_SCANCODE_1, 1);
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) {
        static constexpr std::string_view Keypad[] = {"Keypad1", "Keypad2", "Keypad3", "Keypad4",
                                                      "Keypad5", "Keypad6", "Keypad7", "Keypad8",
                                                      "Keypad9", "Keypad0"};
        return Keypad[scancode - SDL_SCANCODE_KP_1];
    }
    switch (scancode) {
        case SDL_SCANCODE_UP: return "Up";
        case SDL_SCANCODE_DOWN: return "Down";
        case SDL_SCANCODE_LEFT: return "Left";
        case SDL_SCANCODE_RIGHT: return "Right";
        case SDL_SCANCODE_RETURN: return "Enter";
        case SDL_SCANCODE_SPACE: return "Space";
        case SDL_SCANCODE_ESCAPE: return "Esc";
        case SDL_SCANCODE_TAB: return "Tab";
        case SDL_SCANCODE_BACKSPACE: return "Backspace";
        case SDL_SCANCODE_INSERT: return "Insert";
        case SDL_SCANCODE_DELETE: return "Delete";
        case SDL_SCANCODE_HOME: return "Home";
        case SDL_SCANCODE_END: return "End";
        case SDL_SCANCODE_PAGEUP: return "PageUp";
        case SDL_SCANCODE_PAGEDOWN: return "PageDown";
        case SDL_SCANCODE_LSHIFT: return "LeftShift";
        case SDL_SCANCODE_RSHIFT: return "RightShift";
        case SDL_SCANCODE_LCTRL: return "LeftCtrl";
        case SDL_SCANCODE_RCTRL: return "RightCtrl";
        case SDL_SCANCODE_MINUS: return "Minus";
        case SDL_SCANCODE_EQUALS: return "Equals";
        case SDL_SCANCODE_LEFTBRACKET: return "LeftBracket";
        case SDL_SCANCODE_RIGHTBRACKET: return "RightBracket";
        case SDL_SCANCODE_BACKSLASH: return "Backslash";
        case SDL_SCANCODE_SEMICOLON: return "Semicolon";
        case SDL_SCANCODE_APOSTROPHE: return "Apostrophe";
        case SDL_SCANCODE_GRAVE: return "Grave";
        case SDL_SCANCODE_COMMA: return "Comma";
        case SDL_SCANCODE_PERIOD: return "Period";
        case SDL_SCANCODE_SLASH: return "Slash";
        case SDL_SCANCODE_KP_ENTER: return "KeypadEnter";
        case SDL_SCANCODE_KP_PLUS: return "KeypadPlus";
        case SDL_SCANCODE_KP_MINUS: return "KeypadMinus";
        case SDL_SCANCODE_F1: return "F1";
        default: return "";
    }
}

bool Keyboard::Press(SDL_Scancode scancode, bool altHeld) {
    // Left out of the keyboard's hold, so its release is nothing either.
    if (scancode == SDL_SCANCODE_RETURN && altHeld) return true;
    // A code outside 1 to 255 is dropped by AddHold, so it needs no test here.
    AddHold(held_.Press(KeyName(scancode), map_));
    return false;
}

// The Enter of Alt+Enter, and a key let go at Clear, hold nothing.
void Keyboard::Release(SDL_Scancode scancode) { RemoveHold(held_.Release(KeyName(scancode))); }

void Keyboard::AddHold(int code) {
    if (!Valid(code)) return;
    Key& k = keys_[code];
    // Only the first hand starts a new hold. A second one joining a key the game has already seen
    // must not reset this, or the last release would leave a false tap.
    if (k.hands++ == 0) k.seenHeld = false;
}

void Keyboard::RemoveHold(int code) {
    if (!Valid(code)) return;
    Key& k = keys_[code];
    // With two hands the count goes from 2 to 1 and the key stays down. A release that comes after
    // Clear finds 0 and must not take the count below it, or the next press would not register.
    if (k.hands == 0 || --k.hands > 0) return;
    if (!k.seenHeld) {
        k.tap = true;
        k.tapSeen = false;
        k.tapAge = 0;
    }
}

// The counts and the keyboard's own holds go together; the player's map stays.
void Keyboard::Clear() {
    keys_.fill(Key{});
    held_.Clear();
}

bool Keyboard::Down(int code) {
    if (!Valid(code)) return false;
    Key& k = keys_[code];
    if (k.hands > 0) {
        k.seenHeld = true;
        return true;
    }
    if (k.tap) {
        // The tap stays up for further reads in the same frame, until EndFrame.
        k.tapSeen = true;
        return true;
    }
    return false;
}

void Keyboard::EndFrame() {
    for (Key& k : keys_) {
        if (!k.tap) continue;
        // An unseen tap has its age go from 0 to 1 at the first EndFrame and ends at the second.
        if (k.tapSeen || k.tapAge >= 1) k.tap = false;
        else ++k.tapAge;
    }
}

}  // namespace kit::sdl
