#pragma once

// The panel's tooltip window: one line of help for the control, screen or hot-spot under the pointer.

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

class TalmoPanel;

namespace talmo::panel
{

/** Shown inside the panel (so in its scale and look). Tips are kept here, not in the components, so that
    screens and read-outs that let the pointer through to the panel have theirs too: under a component
    without a tip, the tip of the component whose bounds hold the pointer is shown. */
class PanelTooltips : public juce::TooltipWindow
{
public:
    explicit PanelTooltips(juce::Component& panel);

    /** A tip; besidePopup for a control that shows the value pop-up while hovered (its tip waits longer). */
    void add(juce::Component* component, const juce::String& tip, bool besidePopup = false);

    /** The tip for a component under the pointer now, as the window asks for it. */
    juce::String getTipFor(juce::Component& component) override;

    /** The tip registered for a component, with no delay and no pointer check. */
    juce::String tipOf(juce::Component* component) const;

    /** The tip of the panel's child that lets the pointer through and whose bounds hold a panel position. */
    juce::String tipAt(juce::Point<int> panelPosition) const;

private:
    struct Tip
    {
        juce::String text;
        bool besidePopup;
    };

    const Tip* find(juce::Component& component) const;
    const Tip* findAt(juce::Point<int> panelPosition) const;

    juce::Component& panel;
    std::map<juce::Component*, Tip> tips;
    juce::Component* hovered = nullptr;
    juce::uint32 hoverStartMs = 0;
};

/** Gives every control, screen, read-out and hot-spot of a panel its tip from the table of tips. */
void attachPanelTips(PanelTooltips& tips, const TalmoPanel& panel);

} // namespace talmo::panel
