#pragma once

// The panel's tooltip window: one line of help for the control, screen or hot-spot under the pointer.

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

namespace talmo::panel
{

class TalmoPanel;

/** Shown inside the panel (so in its scale and look). Tips are kept here, not in the components, so that
    screens and read-outs that let the pointer through to the panel have theirs too: under a component
    without a tip, the tip of the component whose bounds hold the pointer is shown.
    It follows the pointer through the mouse events of the components it has tips for and of the panel,
    never by asking the window system where the pointer is: on X11 that question reads the connection's
    queued events into the client library, where the framework's event loop does not see them until the
    next event arrives, so a key pressed while a tip was polled for would wait for the next one. */
class PanelTooltips : public juce::Component, private juce::Timer
{
public:
    explicit PanelTooltips(juce::Component& panel);
    ~PanelTooltips() override;

    /** A tip; besidePopup for a control that shows the value pop-up while hovered (its tip waits longer). */
    void add(juce::Component* component, const juce::String& tip, bool besidePopup = false);

    /** The tip for a component under the pointer now, once the pointer has been on it long enough. */
    juce::String getTipFor(juce::Component& component);

    /** The tip registered for a component, with no delay and no pointer check. */
    juce::String tipOf(juce::Component* component) const;

    /** The tip of the panel's child that lets the pointer through and whose bounds hold a panel position. */
    juce::String tipAt(juce::Point<int> panelPosition) const;

    /** Shows a tip for a pointer at a screen position; hideTip takes it away. */
    void displayTip(juce::Point<int> screenPosition, const juce::String& text);
    void hideTip();

    void paint(juce::Graphics& g) override;

private:
    struct Tip
    {
        juce::String text;
        bool besidePopup;
    };

    const Tip* find(juce::Component& component) const;
    const Tip* findAt(juce::Point<int> panelPosition) const;

    /** The mouse events of the panel and of the components with tips (the tip itself takes none). */
    struct Follower : juce::MouseListener
    {
        explicit Follower(PanelTooltips& t) : tips(t) {}
        void mouseEnter(const juce::MouseEvent& e) override { tips.pointerAt(e); }
        void mouseMove(const juce::MouseEvent& e) override { tips.pointerAt(e); }
        void mouseExit(const juce::MouseEvent& e) override { tips.pointerLeft(e); }
        void mouseDown(const juce::MouseEvent&) override { tips.dismiss(); }
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { tips.dismiss(); }
        PanelTooltips& tips;
    };

    void pointerAt(const juce::MouseEvent& e);
    void pointerLeft(const juce::MouseEvent& e);
    void dismiss();
    void timerCallback() override;

    juce::Component& panel;
    Follower follower { *this };
    std::map<juce::Component*, Tip> tips;
    std::vector<juce::Component::SafePointer<juce::Component>> followed; // some may go before the tips do
    juce::Component* under = nullptr;   // the component the pointer is on, from its last event
    juce::Point<int> pointer;           // in the panel, from the last event
    juce::uint32 restStartMs = 0;       // when the pointer last moved
    juce::Component* hovered = nullptr; // the component getTipFor was last asked about
    juce::uint32 hoverStartMs = 0;
    juce::String shown;
    bool dismissed = false;             // until the pointer moves on after a press or a wheel turn
};

/** Gives every control, screen, read-out and hot-spot of a panel its tip from the table of tips. */
void attachPanelTips(PanelTooltips& tips, const TalmoPanel& panel);

} // namespace talmo::panel
