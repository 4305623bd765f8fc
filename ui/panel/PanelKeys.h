#pragma once

// The panel's keys: which key asks for what, and the keyboard focus the panel takes to hear them.

#include <juce_gui_basics/juce_gui_basics.h>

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

/** Gives owner the keyboard focus when its window has it but nothing inside does (the window just opened or
    came to the front); never while a dialog or menu is modal, nor away from a text field or other child. */
void takeIdleFocus(juce::Component& owner);

/** Hands the focus back to an open dialog when the window system gave it to owner's window meanwhile: the
    framework restores a child's focus there without looking for a dialog (it does for the window itself). */
void yieldFocusToDialog(juce::Component& owner);

/** Gives a component the keyboard focus after every click inside it, a child's included, once the click has
    done its work: not when it opened a dialog or a menu. */
class FocusOnClick : public juce::MouseListener
{
public:
    explicit FocusOnClick(juce::Component& target) : owner(target) {}
    void mouseUp(const juce::MouseEvent& e) override;

private:
    juce::Component& owner;
};

} // namespace talmo::panel
