/*
 * Fakes key, pointer and button events through XTest and copies pixels from the root window, over
 * one display connection of its own. The constructor opens it and records whether XTest answers;
 * without that the input methods do nothing, while grab needs only the display. Sending an event
 * does not wait for a window to handle it, so callers must wait before they check the effect.
 */
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace talmo::test
{

struct XScreen::Connection
{
    Display* display = nullptr;
    bool xtest = false;
};

XScreen::XScreen() : x(std::make_unique<Connection>())
{
    x->display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    // The display is tested first, so the query never gets a null one; xtest being true thus
    // implies an open display.
    x->xtest = x->display != nullptr && XTestQueryExtension(x->display, &event, &error, &major, &minor);
}

// Defined here because unique_ptr needs the complete Connection type to delete it.
XScreen::~XScreen()
{
    if (x->display != nullptr)
        XCloseDisplay(x->display);
}

bool XScreen::ok() const
{
    return x->xtest;
}

namespace
{
constexpr int kChordStepMs = 5;

void pressKeyCode(Display* d, KeyCode code, bool shift)
{
    const KeyCode shiftCode = XKeysymToKeycode(d, XK_Shift_L);
    // Shift goes down before the key and up after it, so the key is read as shifted and Shift is
    // not left held.
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(d, shiftCode, False, CurrentTime);
    XFlush(d);
}
} // namespace

void XScreen::key(const char* keySymName)
{
    if (!ok())
        return;
    pressKeyCode(x->display, XKeysymToKeycode(x->display, XStringToKeysym(keySymName)), false);
}

void XScreen::keyWith(std::initializer_list<const char*> held, const char* keySymName)
{
    if (!ok())
        return;
    const auto codeOf = [this](const char* name) { return XKeysymToKeycode(x->display, XStringToKeysym(name)); };
    // Each change reaches the server on its own, as from a hand: the key is read with the modifiers down.
    const auto send = [this](KeyCode code, bool down) {
        XTestFakeKeyEvent(x->display, code, down ? True : False, CurrentTime);
        XSync(x->display, False);
        juce::Thread::sleep(kChordStepMs);
    };
    for (const char* name : held)
        send(codeOf(name), true);
    send(codeOf(keySymName), true);
    send(codeOf(keySymName), false);
    for (const char* name : held)
        send(codeOf(name), false);
}

// Shift follows letter case only: "Ab" is sent as Shift with a, then b alone.
void XScreen::type(const juce::String& text)
{
    if (!ok())
        return;
    for (const auto c : text)
    {
        const bool upper = juce::CharacterFunctions::isUpperCase(c);
        const auto lower = juce::CharacterFunctions::toLowerCase(c);
        // Keysyms of printable ASCII equal their character codes, so the lower-case letter serves
        // as its own keysym.
        const KeySym sym = c == ' ' ? XK_space : static_cast<KeySym>(lower);
        pressKeyCode(x->display, XKeysymToKeycode(x->display, sym), upper);
    }
}

void XScreen::moveTo(juce::Point<int> screen)
{
    if (!ok())
        return;
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(x->display, -1, screen.x, screen.y, CurrentTime);
    XFlush(x->display);
}

void XScreen::click(juce::Point<int> screen)
{
    if (!ok())
        return;
    moveTo(screen);
    XTestFakeButtonEvent(x->display, 1, True, CurrentTime);
    XTestFakeButtonEvent(x->display, 1, False, CurrentTime);
    XFlush(x->display);
}

// The button stays down until a call with false, so a drag is moveTo, button(true), moveTo,
// button(false).
void XScreen::button(bool down)
{
    if (!ok())
        return;
    XTestFakeButtonEvent(x->display, 1, down ? True : False, CurrentTime);
    XFlush(x->display);
}

juce::Image XScreen::grab(juce::Rectangle<int> screen)
{
    // At least 1 by 1 and cleared, so an empty area or a failed read still returns a valid black
    // image.
    juce::Image out(juce::Image::RGB, std::max(1, screen.getWidth()), std::max(1, screen.getHeight()), true);
    if (x->display == nullptr)
        return out;
    XImage* image = XGetImage(x->display, DefaultRootWindow(x->display), screen.getX(), screen.getY(),
                              static_cast<unsigned>(screen.getWidth()), static_cast<unsigned>(screen.getHeight()),
                              AllPlanes, ZPixmap);
    if (image == nullptr)
        return out;
    const juce::Image::BitmapData data(out, juce::Image::BitmapData::writeOnly);
    for (int py = 0; py < screen.getHeight(); ++py)
        for (int px = 0; px < screen.getWidth(); ++px)
        {
            // Takes the pixel as 0xRRGGBB: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
            const auto pixel = XGetPixel(image, px, py);
            data.setPixelColour(px, py, juce::Colour(static_cast<juce::uint8>((pixel >> 16) & 0xff),
                                                     static_cast<juce::uint8>((pixel >> 8) & 0xff),
                                                     static_cast<juce::uint8>(pixel & 0xff)));
        }
    // The caller owns what XGetImage returns.
    XDestroyImage(image);
    return out;
}

} // namespace talmo::test
