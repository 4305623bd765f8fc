#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A modal alert in the panel's look whose only keys are Return (its default result) and Escape (result 0):
    its buttons take no keyboard focus and carry no shortcuts, so no key can press one by accident. */
namespace talmo::panel
{

class PanelDialog : public juce::AlertWindow
{
public:
    PanelDialog(const juce::String& title, const juce::String& message, juce::LookAndFeel& lookAndFeel,
                juce::Component* associated, int returnResult);

    /** A button that answers only to the mouse. */
    void addDialogButton(const juce::String& name, int result);

    /** Shows the dialog modally (deleted when dismissed) and returns at once; the callback gets the result.
        Once it is gone, what it covered is painted again. */
    void show(std::function<void(int result)> callback);

    bool keyPressed(const juce::KeyPress& key) override;

    const int returnResult;
};

} // namespace talmo::panel
