#include "PanelKeys.h"

namespace talmo::panel
{

KeyCommand commandFor(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool command = mods.isCommandDown();
    const bool shift = mods.isShiftDown();
    const bool other = mods.isAltDown() || (mods.isCtrlDown() && !mods.isCommandDown());
    if (other)
        return KeyCommand::none;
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

namespace
{
bool anythingModal(const juce::Component& owner)
{
    return owner.isCurrentlyBlockedByAnotherModalComponent()
           || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
}
} // namespace

void takeIdleFocus(juce::Component& owner)
{
    if (!owner.isShowing() || owner.hasKeyboardFocus(true) || anythingModal(owner))
        return;
    const auto* peer = owner.getPeer();
    if (peer == nullptr || !peer->isFocused())
        return;
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || focused == owner.getTopLevelComponent())
        owner.grabKeyboardFocus();
}

void yieldFocusToDialog(juce::Component& owner)
{
    if (owner.isCurrentlyBlockedByAnotherModalComponent())
        juce::ModalComponentManager::getInstance()->bringModalComponentsToFront();
}

void FocusOnClick::mouseUp(const juce::MouseEvent& e)
{
    // A child that takes the focus itself (a text field) keeps it.
    if (owner.isShowing() && !owner.hasKeyboardFocus(false) && !e.eventComponent->getWantsKeyboardFocus()
        && !anythingModal(owner))
        owner.grabKeyboardFocus();
}

} // namespace talmo::panel
