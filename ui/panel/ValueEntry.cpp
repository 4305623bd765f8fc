/*
 * Runs a small box in which a value is typed: Return hands the text to the callback given at
 * construction, and the message that comes back decides whether the box closes or stays open to
 * show it. Escape, loss of focus and an accepted value all end in the same dismissal. That marks
 * the box as closing at once but removes it in a later message, after which the owner's close
 * callback runs.
 */
#include "ValueEntry.h"

#include "ui/Colours.h"
#include "ui/Fonts.h"

namespace talmo::panel
{

namespace
{
constexpr float kCorner = 4.0f;
constexpr int kPad = 6;
constexpr int kTitleHeight = 16;
constexpr int kFieldHeight = 24;
constexpr float kTitleFont = 12.5f;
constexpr float kFieldFont = 16.0f;
constexpr float kMessageFont = 12.0f;
constexpr juce::uint8 kShadowAlpha = 0x99;
const juce::Colour kMessageColour { 0xffff8a5c };
} // namespace

ValueEntry::ValueEntry(const juce::String& name, const juce::String& shownValue, Take takeText)
    : title(name), take(std::move(takeText))
{
    field.setFont(talmo::ui::Fonts::title(kFieldFont));
    field.setJustification(juce::Justification::centred);
    field.setSelectAllWhenFocused(true);
    field.setText(shownValue, false);
    field.onReturnKey = [this] { submit(); };
    field.onEscapeKey = [this] { dismiss(); };
    field.onFocusLost = [this] { dismiss(); };
    // With a message showing for "abc", a late notice for "abc" keeps it, while an edit to "abcd"
    // clears it.
    field.onTextChange = [this] { // told asynchronously: the text may be the one the message is about
        if (message.isNotEmpty() && field.getText() != messageFor)
        {
            message.clear();
            repaint();
        }
    };
    addAndMakeVisible(field);
    setSize(kWidth, kHeight);
}

void ValueEntry::submit()
{
    if (closing)
        return;
    messageFor = field.getText();
    message = take(messageFor);
    if (message.isEmpty())
        dismiss();
    else
        repaint();
}

void ValueEntry::dismiss()
{
    if (closing)
        return;
    // Set before the removal is queued, so a second Return, Escape or focus loss in between cannot
    // take the text again or queue another removal.
    closing = true;
    // Not from inside the field's own callback, which runs on after this returns.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<ValueEntry>(this)] {
        // The owner may have deleted the box before this message arrives.
        if (safe == nullptr)
            return;
        if (auto* parent = safe->getParentComponent())
        {
            parent->removeChildComponent(safe);
            parent->repaint(safe->getBounds());
        }
        // Must stay the last step, as the box may no longer exist afterwards.
        if (safe->onClose)
            safe->onClose();
    });
}

void ValueEntry::resized()
{
    field.setBounds(kPad, kPad + kTitleHeight, getWidth() - 2 * kPad, kFieldHeight);
}

void ValueEntry::paint(juce::Graphics& g)
{
    // At 200 x 70 the body spans y 1 to 67, which leaves room for the shadow, drawn 2 lower, to
    // end at 69.
    const auto body = getLocalBounds().toFloat().reduced(1.0f).withTrimmedBottom(2.0f);
    g.setColour(juce::Colours::black.withAlpha(kShadowAlpha));
    g.fillRoundedRectangle(body.translated(0.0f, 2.0f), kCorner);
    g.setColour(talmo::ui::col::popupBg.withAlpha(1.0f));
    g.fillRoundedRectangle(body, kCorner);
    g.setColour(talmo::ui::col::led);
    g.drawRoundedRectangle(body, kCorner, 1.0f);

    g.setFont(talmo::ui::Fonts::label(kTitleFont));
    g.setColour(talmo::ui::col::labelDim);
    g.drawText(title, kPad, kPad - 2, getWidth() - 2 * kPad, kTitleHeight, juce::Justification::centred, true);

    // The field ends at 6 + 16 + 24 = 46, so the text starts at 47 and has 21 pixels of height.
    const int messageTop = field.getBottom() + 1;
    g.setFont(talmo::ui::Fonts::label(kMessageFont));
    g.setColour(message.isNotEmpty() ? kMessageColour : talmo::ui::col::labelDim);
    g.drawFittedText(message.isNotEmpty() ? message : juce::String("Return to set, Esc to cancel"), kPad,
                     messageTop, getWidth() - 2 * kPad, getHeight() - messageTop - 2, juce::Justification::centred, 1,
                     0.8f);
}

} // namespace talmo::panel
