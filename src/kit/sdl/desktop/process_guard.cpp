#include "kit/sdl/process_guard.h"

#ifdef __unix__

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/sdl/core.h"

namespace kit::sdl {
namespace {

volatile sig_atomic_t endAsked = 0;
bool guarded = false;

// Only what a signal handler may call: write and _exit.
void Say(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(STDERR_FILENO, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

extern "C" void OnEndSignal(int signal) {
    if (endAsked != 0) {
        // Asked again while it is still ending: whatever holds it, it ends now.
        const int saved = errno;
        Say("firstbell: asked again to end; ending at once\n");
        errno = saved;
        _exit(128 + signal);
    }
    endAsked = signal;
}

void OpenOnNull(int fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
    // The lowest free number is this one, the lower ones being open.
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
}

// One line naming the display and the system's `reason` (null where it gave
// none), then exit code 1, without the program's exit handlers: they would
// talk to a display that is gone.
[[noreturn]] void EndForLostDisplay(const char* name, const char* reason) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "firstbell: the connection to the display %s was lost%s%s%s; ending\n", name,
                  reason != nullptr ? " (" : "", reason != nullptr ? reason : "",
                  reason != nullptr ? ")" : "");
    Say(line);
    _exit(1);
}

// The environment's `variable`, or `otherwise` where it is not set.
const char* FromEnvironment(const char* variable, const char* otherwise) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : otherwise;
}

// Xlib's handler for a broken connection: its own calls exit(). It must not
// return.
extern "C" int OnDisplayLost(void* /*display*/) {
    EndForLostDisplay(FromEnvironment("DISPLAY", ":0"), nullptr);
}

// A symbol of a library SDL has loaded itself, found without linking it.
void* FromLoadedLibrary(const char* library, const char* symbol) {
    void* loaded = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (loaded == nullptr) return nullptr;
    void* found = dlsym(loaded, symbol);
    dlclose(loaded);  // still loaded: SDL holds it
    return found;
}

// libwayland-client's wl_display_get_error: the system's error code once the
// connection has failed, else 0.
using DisplayErrorFunction = int (*)(wl_display*);
DisplayErrorFunction displayError = nullptr;

// SDL's Wayland driver turns a failed connection to the compositor into a
// quit, as if the player had closed the window; such a quit ends the game
// as a lost X server does.
extern "C" int OnWaylandQuit(void* /*data*/, SDL_Event* event) {
    if (event->type != SDL_QUIT) return 1;
    Backend* core = Started();
    if (core == nullptr || core->window == nullptr) return 1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(core->window.get(), &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return 1;
    const int error = displayError(info.info.wl.display);
    if (error == 0) return 1;
    EndForLostDisplay(FromEnvironment("WAYLAND_DISPLAY", "wayland-0"), std::strerror(error));
}

}  // namespace

void GuardProcess() {
    if (guarded) return;
    guarded = true;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) OpenOnNull(fd);
    signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the pump and the waits look at the
    // flag often enough.
    action.sa_flags = SA_RESTART;
    // SDL puts its own handler on SIGTERM and SIGINT only where none is set.
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

bool EndAsked() { return endAsked != 0; }

void EndWhenDisplayIsLost() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return;
    if (std::strcmp(driver, "x11") == 0) {
        using Handler = int (*)(void*);
        using SetHandler = Handler (*)(Handler);
        void* found = FromLoadedLibrary("libX11.so.6", "XSetIOErrorHandler");
        if (found == nullptr) found = FromLoadedLibrary("libX11.so", "XSetIOErrorHandler");
        if (found != nullptr) reinterpret_cast<SetHandler>(found)(OnDisplayLost);
    } else if (std::strcmp(driver, "wayland") == 0) {
        displayError = reinterpret_cast<DisplayErrorFunction>(
            FromLoadedLibrary("libwayland-client.so.0", "wl_display_get_error"));
        if (displayError != nullptr) SDL_AddEventWatch(OnWaylandQuit, nullptr);
    }
}

}  // namespace kit::sdl

#else

// Windows: no such signals, and no Xlib. (The browser has its own, browser/browser.cpp.)
namespace kit::sdl {
void GuardProcess() {}
bool EndAsked() { return false; }
void EndWhenDisplayIsLost() {}
}  // namespace kit::sdl

#endif
