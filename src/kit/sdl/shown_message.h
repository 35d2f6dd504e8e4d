// The message window's text of the frame (kit::ShowMessage), for a page
// that shows it beside the picture (the browser's).
#pragma once

#include <string>

namespace kit::sdl {

// The messages shown since the last call, translated, one per line ("" for
// none); `changed`: whether that differs from what the last call gave.
std::string TakeFrameMessage(bool* changed);

}  // namespace kit::sdl
