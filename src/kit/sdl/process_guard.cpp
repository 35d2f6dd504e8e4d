#include "kit/sdl/process_guard.h"

#ifdef __unix__

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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

// Xlib's handler for a broken connection: its own calls exit(), which would
// run the program's exit handlers on a display that is gone. It must not
// return.
extern "C" int OnDisplayLost(void* /*display*/) {
    Say("firstbell: the connection to the display was lost; ending\n");
    _exit(1);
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
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    // SDL has loaded Xlib itself: found without linking it.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) xlib = dlopen("libX11.so", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler")))
        set(OnDisplayLost);
    dlclose(xlib);  // still loaded: SDL holds it
}

}  // namespace kit::sdl

#else

// Windows: no such signals, and no Xlib. (The browser has its own, browser.cpp.)
namespace kit::sdl {
void GuardProcess() {}
bool EndAsked() { return false; }
void EndWhenDisplayIsLost() {}
}  // namespace kit::sdl

#endif
