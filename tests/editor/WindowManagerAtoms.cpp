// A bare X server without a window manager lacks atoms such as WM_PROTOCOLS, which the framework only
// looks up (never creates) and then uses unchecked when it opens a window: the server answers BadAtom and
// the process exits. Creating them on a connection that stays open for the whole run makes a bare Xvfb
// behave like a desktop for the windows the tests open (dialogs, the editor on the desktop).
//
// The framework installs its X error handler only in its own applications; a plug-in relies on its host's.
// Without one, Xlib's default handler ends the process on any asynchronous error, such as a configure event
// that names a dialog destroyed a moment before and a tree query that follows it. The tests install a handler
// as a host does: the error is reported on stderr and the run goes on.
#include <X11/Xlib.h>

#include <cstdio>
#include <initializer_list>

namespace talmo::test
{

namespace
{
int reportXError(Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "X error ignored: %s (request %d, resource 0x%lx)\n", text, event->request_code,
                 event->resourceid);
    return 0;
}
} // namespace

void internWindowManagerAtoms()
{
    static Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return; // no X server: the tests that need one are skipped
    XSetErrorHandler(reportXError);
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE_SKIP_TASKBAR",
                              "_NET_WM_STATE_ABOVE" })
        XInternAtom(display, name, False);
    XSync(display, False);
}

} // namespace talmo::test
