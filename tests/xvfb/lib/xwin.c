/* What a desktop does to a window that the scripts cannot do with xdotool:
 *   xwin close WINDOW   ask the window to close, as its close button does
 *                       (the WM_DELETE_WINDOW message)
 *   xwin unfocus        take the keyboard focus from every window, as a
 *                       click on another program does
 */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "xwin: cannot open the display\n");
        return 2;
    }
    if (argc == 3 && strcmp(argv[1], "close") == 0) {
        XEvent e;
        memset(&e, 0, sizeof e);
        e.xclient.type = ClientMessage;
        e.xclient.window = (Window)strtoul(argv[2], NULL, 0);
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
    } else if (argc == 2 && strcmp(argv[1], "unfocus") == 0) {
        XSetInputFocus(d, None, RevertToNone, CurrentTime);
    } else {
        fprintf(stderr, "usage: xwin close WINDOW | xwin unfocus\n");
        return 2;
    }
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
