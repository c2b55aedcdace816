// An override-redirect window of its own at the screen's top left corner, 200 by 100 pixels, that
// takes the keyboard and the pointer grab once it is shown. It prints "grabbed" once it holds both,
// then a line for each thing that reaches it: "key <keysym name>" for a key pressed ("key Return"
// for the Return key) and "button <number>" for a pointer button pressed. It ends when its standard
// input closes or at SIGTERM, letting go of its grabs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace {

bool grabBoth(Display* display, Window window)
{
    const int keyboard = XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (keyboard != GrabSuccess) {
        return false;
    }
    const int pointer = XGrabPointer(display, window, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                     0L, 0L, CurrentTime);
    if (pointer != GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
        return false;
    }
    return true;
}

void report(const XEvent& event)
{
    if (event.type == KeyPress) {
        XKeyEvent key = event.xkey;
        KeySym symbol = 0;
        char ignored[8];
        XLookupString(&key, ignored, sizeof ignored, &symbol, nullptr);
        const char* name = XKeysymToString(symbol);
        std::printf("key %s\n", name ? name : "?");
    } else if (event.type == ButtonPress) {
        std::printf("button %u\n", event.xbutton.button);
    }
    std::fflush(stdout);
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    attributes.event_mask = KeyPressMask | ButtonPressMask | StructureNotifyMask;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(display, window);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != MapNotify);
    // A grab taken by someone else a moment ago (a menu closing) is waited out.
    while (!grabBoth(display, window)) {
        usleep(20000);
    }
    XSync(display, False);
    std::printf("grabbed\n");
    std::fflush(stdout);
    pollfd watched[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            report(event);
        }
        if (poll(watched, 2, -1) < 0) {
            break;
        }
        char byte = 0;
        if ((watched[1].revents & (POLLIN | POLLHUP)) != 0 && read(STDIN_FILENO, &byte, 1) <= 0) {
            break;
        }
    }
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    return 0;
}
