// What the desktop game does to end cleanly whatever happens around it: the
// standard descriptors made safe, SIGPIPE ignored, the closing signals turned
// into a close of the window, and a lost display ending the game at once.
// Nothing of this exists in the browser, where these calls do nothing.
#pragma once

namespace kit::sdl {

// Before anything opens a file or a socket: descriptors 0, 1 and 2 that are
// closed are opened on /dev/null (else the first file or socket opened takes
// one of their numbers, and the game's next message goes into it); SIGPIPE
// is ignored (a message to a pipe nobody reads must not kill the game); and
// SIGTERM, SIGINT and SIGHUP only ask the game to end (EndAsked). A second
// such signal, while the game is still ending, ends it at once. Safe to call
// more than once.
void GuardProcess();

// Whether a closing signal has come since the start. The pump and the waits
// read it and end the game as a closed window does.
bool EndAsked();

// Once the window is open: a lost connection to the X server or the Wayland
// compositor ends the game at once with one line on stderr naming the
// display and exit code 1, instead of Xlib's exit(), which runs the
// program's exit handlers on a display that is gone, or the quit SDL's
// Wayland driver makes of it, which would end the game as if the player had
// closed it.
void EndWhenDisplayIsLost();

}  // namespace kit::sdl
