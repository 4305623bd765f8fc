/*
 * Translates key presses into panel commands and keeps the keyboard focus where those keys can be
 * heard. WindowKeys listens on the top-level component above the one it follows, and hears nothing
 * until follow is first called; its function's result tells whether the key was used up.
 * FocusOnClick works alongside it, moving the focus after a click.
 */
#include "PanelKeys.h"

namespace talmo::panel
{

KeyCommand commandFor(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool command = mods.isCommandDown();
    const bool shift = mods.isShiftDown();
    // On a Mac, Ctrl is separate from Cmd and counts as a foreign modifier; elsewhere
    // isCommandDown means Ctrl itself, so the second half is false.
    const bool other = mods.isAltDown() || (mods.isCtrlDown() && !mods.isCommandDown());
    if (other)
        return KeyCommand::none;
    // Upper-cased so that a letter matches in whichever case its key code arrives.
    const auto code = juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(key.getKeyCode()));
    if (command)
    {
        if (code == 'Z')
            return shift ? KeyCommand::redo : KeyCommand::undo;
        if (shift)
            return KeyCommand::none;
        switch (code)
        {
            case 'Y': return KeyCommand::redo;
            case 'B': return KeyCommand::swapAb;
            case 'S': return KeyCommand::save;
            default: return KeyCommand::none;
        }
    }
    if (shift)
        return KeyCommand::none;
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
        return KeyCommand::audition;
    if (key.getKeyCode() == juce::KeyPress::leftKey)
        return KeyCommand::previousPreset;
    if (key.getKeyCode() == juce::KeyPress::rightKey)
        return KeyCommand::nextPreset;
    return KeyCommand::none;
}

bool textFieldHasFocus()
{
    return dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()) != nullptr;
}

WindowKeys::WindowKeys(juce::Component& followed, std::function<bool(const juce::KeyPress&)> onKey)
    : component(followed), handle(std::move(onKey))
{
}

WindowKeys::~WindowKeys()
{
    // The SafePointer is null once the window has been deleted, and then there is nothing to
    // leave.
    if (auto* w = window.getComponent())
        w->removeKeyListener(this);
}

void WindowKeys::follow()
{
    auto* top = component.getTopLevelComponent();
    if (top == window.getComponent())
        return;
    if (auto* w = window.getComponent())
        w->removeKeyListener(this);
    window = top;
    top->addKeyListener(this);
}

bool WindowKeys::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // False, also when there is no function, lets the key travel on to others.
    return handle != nullptr && handle(key);
}

void FocusOnClick::mouseUp(const juce::MouseEvent& e)
{
    if (!owner.isShowing() || owner.isCurrentlyBlockedByAnotherModalComponent()
        || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (dynamic_cast<juce::TextEditor*>(focused) != nullptr && owner.isParentOf(focused) && focused != e.eventComponent)
        focused->giveAwayKeyboardFocus();
    // There is no peer while owner is in no native window.
    if (auto* peer = owner.getPeer(); peer != nullptr && !peer->isFocused())
        peer->grabFocus();
}

} // namespace talmo::panel
