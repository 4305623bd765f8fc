#pragma once

// Real input and the real screen of the X server the tests run on: keys and clicks as a user (or xdotool)
// makes them, through the XTest extension, and the pixels the server shows, which may differ from what the
// windows painted last (a window gone whose picture stays).

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <memory>

namespace talmo::test
{

class XScreen
{
public:
    XScreen();
    ~XScreen();

    /** False without an X server or its XTest extension. */
    bool ok() const;

    /** A key by its X name ("Return", "Escape", "a"), pressed and released. */
    void key(const char* keySymName);
    /** A key pressed while others are held ("Control_L", "Shift_L"). */
    void keyWith(std::initializer_list<const char*> held, const char* keySymName);
    /** Each character of ASCII text as its key, with Shift for upper case. */
    void type(const juce::String& text);
    void moveTo(juce::Point<int> screen);
    void click(juce::Point<int> screen);
    void button(bool down);

    /** The pixels the server shows in a screen area. */
    juce::Image grab(juce::Rectangle<int> screen);

private:
    struct Connection;
    std::unique_ptr<Connection> x;
};

/** The centre of a component in screen pixels. */
inline juce::Point<int> screenCentre(const juce::Component& c)
{
    return c.getScreenBounds().getCentre();
}

} // namespace talmo::test
