/*
 * A toggle button painted from a film-strip, whose mouse handlers share one flag so that a gesture
 * begun as a menu click is kept from the button's own press, drag and release handling.
 */
#include "ui/StateButton.h"

#include <utility>

namespace talmo::ui
{

StateButton::StateButton(const juce::String& name, bool invertedFrames)
    : juce::Button(name)
    , strip(name)
    , inverted(invertedFrames)
{
    setClickingTogglesState(true);
}

void StateButton::paintButton(juce::Graphics& g, bool, bool)
{
    strip.draw(g, frameShown(), getLocalBounds().toFloat(), 1.0f);
}

void StateButton::mouseDown(const juce::MouseEvent& e)
{
    // With no handler set, a right-click presses the button like a left-click.
    menuClick = e.mods.isPopupMenu() && onContextMenu != nullptr;
    if (menuClick)
        onContextMenu();
    else
        juce::Button::mouseDown(e);
}

void StateButton::mouseDrag(const juce::MouseEvent& e)
{
    if (!menuClick)
        juce::Button::mouseDrag(e);
}

void StateButton::mouseUp(const juce::MouseEvent& e)
{
    // Clears the flag as it reads it, so the next gesture starts clean.
    if (!std::exchange(menuClick, false))
        juce::Button::mouseUp(e);
}

} // namespace talmo::ui
