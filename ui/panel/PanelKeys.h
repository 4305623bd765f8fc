#pragma once

// The panel's keys: which key asks for what, and the keyboard focus the panel takes to hear them.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace talmo::panel
{

enum class KeyCommand
{
    none,
    undo,
    redo,
    swapAb,
    audition,
    previousPreset,
    nextPreset,
    save
};

/** Ctrl+Z undo, Ctrl+Shift+Z and Ctrl+Y redo, Ctrl+B swaps A and B, Space auditions, Left and Right step
    presets, Ctrl+S saves (Cmd in place of Ctrl on a Mac). Keys with other modifiers ask for nothing. */
KeyCommand commandFor(const juce::KeyPress& key);

/** Whether the keys belong to a text field that has the focus (it types them) rather than to the panel. */
bool textFieldHasFocus();

/** Hands the keys the focused part of its window leaves alone to a function: listens on the window around the
    component it follows (the stand-alone app's window, a host's, or the component itself when it has none), so
    that the keys work from the moment the window opens and after a click on a control that takes no focus. */
class WindowKeys : public juce::KeyListener
{
public:
    WindowKeys(juce::Component& followed, std::function<bool(const juce::KeyPress&)> onKey);
    ~WindowKeys() override;

    /** Listens on the window followed is in now; call when its parents change. */
    void follow();

    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

private:
    juce::Component& component;
    const std::function<bool(const juce::KeyPress&)> handle;
    juce::Component::SafePointer<juce::Component> window;
};

/** After a click inside owner, a text field of owner that was not clicked gives its focus up (the panel's keys
    reach the window again), and owner's window takes the window system's focus when it lacks it (a plug-in
    window inside a host's); nothing while a dialog or menu is open. */
class FocusOnClick : public juce::MouseListener
{
public:
    explicit FocusOnClick(juce::Component& target) : owner(target) {}
    void mouseUp(const juce::MouseEvent& e) override;

private:
    juce::Component& owner;
};

} // namespace talmo::panel
