// What SDL could ask the browser for but the game never does there: full
// screen is the page's (Module.toggleFullScreen), the mouse is never held
// (no relative mode), and the battery is never read. These take the place
// of emscripten's own at link time, so that their JavaScript stays out of
// firstbell.js; each says the browser has no such thing.
#include <emscripten/html5.h>

extern "C" {
EMSCRIPTEN_RESULT emscripten_request_fullscreen_strategy(const char*, EM_BOOL,
                                                         const EmscriptenFullscreenStrategy*) {
    return EMSCRIPTEN_RESULT_NOT_SUPPORTED;
}
EMSCRIPTEN_RESULT emscripten_exit_fullscreen() { return EMSCRIPTEN_RESULT_NOT_SUPPORTED; }
EMSCRIPTEN_RESULT emscripten_request_pointerlock(const char*, EM_BOOL) {
    return EMSCRIPTEN_RESULT_NOT_SUPPORTED;
}
EMSCRIPTEN_RESULT emscripten_exit_pointerlock() { return EMSCRIPTEN_RESULT_NOT_SUPPORTED; }
EMSCRIPTEN_RESULT emscripten_get_battery_status(EmscriptenBatteryEvent*) {
    return EMSCRIPTEN_RESULT_NOT_SUPPORTED;
}
}
