#include "PanelDialog.h"

#include "RepaintUnder.h"

#include <algorithm>

namespace talmo::panel
{

PanelDialog::PanelDialog(const juce::String& title, const juce::String& message, juce::LookAndFeel& lookAndFeel,
                         juce::Component* associated, int result)
    : juce::AlertWindow(title, message, juce::MessageBoxIconType::NoIcon, associated), returnResult(result)
{
    setLookAndFeel(&lookAndFeel);
}

void PanelDialog::addDialogButton(const juce::String& name, int result)
{
    addButton(name, result);
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child); button != nullptr && button->getName() == name)
            button->setWantsKeyboardFocus(false);
}

void PanelDialog::show(std::function<void(int result)> callback)
{
    // The focus goes to the dialog's text field, or to the dialog itself when it has none (so keys reach
    // keyPressed), also when the window system hands the focus over later.
    const auto children = getChildren();
    setWantsKeyboardFocus(std::none_of(children.begin(), children.end(),
                                       [](const juce::Component* c) { return c->getWantsKeyboardFocus(); }));
    enterModalState(true,
                    juce::ModalCallbackFunction::create([this, callback = std::move(callback)](int result) {
                        repaintUnderOnceGone(getScreenBounds());
                        if (callback)
                            callback(result);
                    }),
                    true);
}

bool PanelDialog::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::returnKey))
        exitModalState(returnResult);
    else if (key.isKeyCode(juce::KeyPress::escapeKey))
        exitModalState(0);
    else
        return false;
    return true;
}

} // namespace talmo::panel
