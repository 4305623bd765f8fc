// A bare X server without a window manager lacks atoms such as WM_PROTOCOLS, which the framework only
// looks up (never creates) and then uses unchecked when it opens a window: the server answers BadAtom and
// the process exits. Creating them on a connection that stays open for the whole run makes a bare Xvfb
// behave like a desktop for the windows the tests open (dialogs, the editor on the desktop).
#include <X11/Xlib.h>

#include <initializer_list>

namespace talmo::test
{

void internWindowManagerAtoms()
{
    static Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return; // no X server: the tests that need one are skipped
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE_SKIP_TASKBAR",
                              "_NET_WM_STATE_ABOVE" })
        XInternAtom(display, name, False);
    XSync(display, False);
}

} // namespace talmo::test
