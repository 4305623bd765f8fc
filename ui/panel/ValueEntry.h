#pragma once

// The small field in which a value is typed: the parameter's name, the text, and a line for what is wrong.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace talmo::panel
{

class ValueEntry : public juce::Component
{
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 70;

    /** Takes the typed text; returns the message to show, empty once the value is taken. */
    using Take = std::function<juce::String(const juce::String& text)>;

    /** Opens with the shown value selected, so that typing replaces it. */
    ValueEntry(const juce::String& title, const juce::String& shownValue, Take take);

    /** Return: the text is taken, and the field closes, or stays with the message. */
    void submit();
    /** Closes (asynchronously) without a change; also on Escape and when the field loses the focus. */
    void dismiss();

    /** Called once, after the field has been removed from its parent; may delete it. */
    std::function<void()> onClose;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::TextEditor field;
    const juce::String title;
    juce::String message;

private:
    Take take;
    juce::String messageFor; // the text the message is about
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ValueEntry)
};

} // namespace talmo::panel
