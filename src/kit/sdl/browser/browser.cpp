// In the browser the game's frames and waits block as on the desktop: the
// build is made with emscripten's ASYNCIFY, so a call can hand control back to
// the page and carry on where it stopped once the page wakes it. Only the
// game's own calls do so, here: a frame until the browser's next frame, a
// wait between its looks at the events, a file until it has come down. SDL
// is told never to (its SDL_Delay and its presents would otherwise), so that
// ASYNCIFY need not rewrite the whole of SDL for it (cmake/web.cmake).
// The page (index.html) owns full screen and what it shows around the game.
// This is the browser's side of the backend (platform.h).
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "kit/input.h"
#include "kit/kit.h"
#include "kit/sdl/backend.h"
#include "kit/sdl/core.h"
#include "kit/sdl/platform.h"
#include "kit/sdl/process_guard.h"
#include "kit/sdl/shown_message.h"
#include "kit/sdl/single_instance.h"

// The page's side of each call is in library.js, which says what each does.
extern "C" {
void firstbell_wait_for_frame_tick();
double firstbell_ms_until_frame_tick();
int firstbell_webgl_on_graphics_processor();
void firstbell_start_fetch(const char* path);
void firstbell_await_fetch(const char* path);
int firstbell_file_arrived(const char* path);
void firstbell_ask_for_full_screen();
double firstbell_canvas_css_height();
void firstbell_show_message(const char* text);
void firstbell_show_choices(int menu, const int* boxes, int count, int cursor);
int firstbell_tell_page_pump();
void firstbell_hold_for_page();
void firstbell_tell_page_wait(int ms);
int firstbell_touch_controls_shown();
int firstbell_take_page_settings(char* buffer, int size);
int firstbell_page_sound_runs();
int firstbell_page_captions();
}

namespace kit::sdl {
namespace {

// The page finds out whether WebGL runs on a graphics processor while the
// game downloads; a page that does not say gets the CPU's drawing.
bool HasGraphicsProcessor() {
    static const bool gpu = firstbell_webgl_on_graphics_processor() != 0;
    return gpu;
}

// A touch that brings the page's controls back (after a key or a pad's
// button hid them, or at the start on a touch screen) is the player's input
// now, though it sends no key.
void NoteTouch() {
    static bool shown = false;
    const bool now = KeysFromTouch();
    if (now && !shown) input::Used(input::Kind::Touch);
    shown = now;
}

// The player's settings as the page keeps them, put in force when the page
// hands over a new text. The page chooses the language by starting the game
// in it (--lang): the text's own is not the game's to follow.
void TakePageSettings() {
    char text[settings::MaxFileBytes + 1];
    const int n = firstbell_take_page_settings(text, sizeof text);
    if (n < 0) return;
    std::string error;
    std::optional<settings::Settings> taken = settings::Read(std::string_view(text, n), &error);
    if (!taken) {
        std::fprintf(stderr, "firstbell: the page's settings are not used: %s\n", error.c_str());
        return;
    }
    if (Started() == nullptr) return;
    settings::Desk& desk = Started()->settings;
    taken->language = desk.Current().language;
    desk.Use(*taken);
}

}  // namespace

void BeforeSdlStarts() { SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0"); }

// Without a graphics processor the canvas keeps the drawing area's size and
// the page scales it to the window: a frame is shown as it is drawn,
// without scaling it on the CPU.
WindowPlan PlanWindow() {
    if (!HasGraphicsProcessor()) return {ScreenWidth, ScreenHeight, 0};
    SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Box size = InitialWindowSize(usable.w, usable.h);
    return {size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI};
}

std::unique_ptr<Presenter> ChoosePresenter(SDL_Window* window) {
    if (HasGraphicsProcessor())
        if (auto renderer = MakeRendererPresenter(window)) return renderer;
    return MakeCanvasPresenter();
}

// The page covers the canvas until the first frame.
bool ShowsAtStart() { return false; }

void ToggleFullScreen(SDL_Window*) { firstbell_ask_for_full_screen(); }

// The page letterboxes the canvas itself: its height is the picture's.
double PictureScale(SDL_Window*) {
    const double height = firstbell_canvas_css_height();
    return height > 0 ? height / ScreenHeight : 1;
}

bool PacesFrames() { return true; }
double FrameSpareUs() { return std::max(0.0, firstbell_ms_until_frame_tick() * 1000); }
void WaitForFrame() { firstbell_wait_for_frame_tick(); }

void BeforePump() {
    // The message of the frame just drawn, once it changes.
    bool changed = false;
    const std::string message = TakeFrameMessage(&changed);
    if (changed) firstbell_show_message(message.c_str());
    Started()->sound.PlayMusicThatCame();
    if (firstbell_tell_page_pump()) firstbell_hold_for_page();
    TakePageSettings();
    NoteTouch();
}
bool KeysFromTouch() { return firstbell_touch_controls_shown() != 0; }
void BeforeWait(int ms) { firstbell_tell_page_wait(ms); }

// SDL's own wait, a look at the events each millisecond, with the page's
// sleep between looks.
bool WaitForEvent(SDL_Event& e, int ms) {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(std::max(ms, 0));
    for (;;) {
        if (SDL_PollEvent(&e)) return true;
        if (SDL_GetTicks64() >= end) return false;
        emscripten_sleep(1);
    }
}
// The font comes down once the first screen is up.
void FirstScreenUp() { firstbell_start_fetch(FontPath()); }

// The page reads the boxes as four ints each.
static_assert(sizeof(ChoiceBox) == 4 * sizeof(int));
void ShowChoices(Choices menu, const ChoiceBox* entries, int count, int cursor) {
    firstbell_show_choices(menu == Choices::Title ? 1 : 2, &entries[0].x, count, cursor);
}

bool FileHere(const char* path) { return firstbell_file_arrived(path) != 0; }

void AwaitFile(const char* path) {
    if (FileHere(path)) return;
    firstbell_start_fetch(path);
    firstbell_await_fetch(path);
}

bool HasThreads() { return false; }
// The canvas takes red, green, blue, alpha: a picture in those bytes is
// copied onto it as it is.
bool DecodesInCanvasOrder() { return true; }
// The subset of the font with the game's characters (tools/assets/make_font.py).
const char* FontPath() { return "font/fbgothic.otf"; }
// The browser asks the page for sound between the game's frames: a buffer
// that outlasts a frame or two keeps the sound whole.
int AudioBufferSamples() { return 2048; }

bool PlayerHears() {
    return Started() != nullptr && Started()->sound.open && firstbell_page_sound_runs() != 0;
}
Captions PageCaptions() {
    const int asked = firstbell_page_captions();
    return asked < 0 ? Captions::Auto : asked == 1 ? Captions::On : Captions::Off;
}

// No signals reach a page, and its display does not go away.
void GuardProcess() {}
bool EndAsked() { return false; }
void EndWhenDisplayIsLost() {}

// Each page is a copy of its own: nothing to claim, nobody to call forward.
InstanceClaim::InstanceClaim(const std::string&) : held_(true) {}
InstanceClaim::~InstanceClaim() = default;
bool InstanceClaim::AskedToComeForward() { return false; }
void InstanceClaim::AskHolderToComeForward() {}

}  // namespace kit::sdl

namespace kit {
// The page puts the files the game starts with in its working directory
// before the game starts (page.js).
bool FindGameFiles() { return true; }
}  // namespace kit

namespace kit::sdl {

// The page keeps the player's settings, and shows their panel beside the
// picture.
std::string SettingsFilePath() { return ""; }
bool SettingsPanelOnScreen() { return false; }

}  // namespace kit::sdl
