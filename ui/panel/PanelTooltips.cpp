/*
 * Shows one line of help over the panel once the pointer has rested on a component that has a tip.
 * pointerAt notes the component and position and starts a timer; timerCallback waits out the
 * delay, asks getTipFor for the text and passes it to displayTip, then stops the timer. Leaving
 * the component or calling dismiss hides the tip, and a dismissed one stays away until pointerAt
 * sees a new move. The tip is a child of the panel, so its bounds are in panel coordinates.
 * attachPanelTips fills the map that the look-ups use.
 */
#include "PanelTooltips.h"

#include "ui/EqDisplay.h"
#include "ui/GlowText.h"
#include "ui/HotSpot.h"
#include "ui/LayerScope.h"
#include "ui/MainDisplay.h"
#include "ui/PresetMatrix.h"
#include "ui/VuNeedle.h"
#include "ui/panel/PanelTips.h"
#include "ui/panel/TalmoPanel.h"

namespace talmo::panel
{

namespace
{
constexpr int kTickMs = 50;
constexpr int kMovedAwayPx = 12; // a shown tip stays while the pointer wanders less than this
} // namespace

PanelTooltips::PanelTooltips(juce::Component& owner) : panel(owner)
{
    // If the tip took the mouse, appearing under the pointer would make the component below lose
    // it and hide the tip again.
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    setAlwaysOnTop(true);
    panel.addChildComponent(this);
    // False leaves out events of nested children; add registers the listener on each component
    // that has a tip.
    panel.addMouseListener(&follower, false);
}

PanelTooltips::~PanelTooltips()
{
    panel.removeMouseListener(&follower);
    for (auto& component : followed)
        if (component != nullptr)
            component->removeMouseListener(&follower);
}

void PanelTooltips::add(juce::Component* component, const juce::String& tip, bool besidePopup)
{
    if (component == nullptr || tip.isEmpty())
        return;
    // Adding a component again replaces its tip without registering the listener twice.
    if (tips.count(component) == 0)
    {
        component->addMouseListener(&follower, false);
        followed.emplace_back(component);
    }
    // findAt uses these keys without a check, so a component must stay alive as long as tips are
    // looked up.
    tips[component] = { tip, besidePopup };
}

void PanelTooltips::pointerAt(const juce::MouseEvent& e)
{
    const auto at = e.getEventRelativeTo(&panel).getPosition();
    const bool moved = e.eventComponent != under || at.getDistanceFrom(pointer) > kMovedAwayPx;
    under = e.eventComponent;
    pointer = at;
    if (!moved)
        return;
    // A new rest starts here: the delay counts afresh and an earlier dismiss no longer holds.
    restStartMs = juce::Time::getMillisecondCounter();
    dismissed = false;
    if (isVisible())
        hideTip();
    startTimer(kTickMs);
}

void PanelTooltips::pointerLeft(const juce::MouseEvent& e)
{
    // An exit from the panel into one of its controls is followed by the control's enter.
    if (e.eventComponent == under)
        under = nullptr;
    hideTip();
}

void PanelTooltips::dismiss()
{
    dismissed = true;
    hideTip();
}

void PanelTooltips::timerCallback()
{
    // Nothing is left to wait for; pointerAt starts the timer again at the next move.
    if (under == nullptr || dismissed || isVisible())
    {
        stopTimer();
        return;
    }
    // The unsigned difference stays right when the millisecond counter wraps round.
    if (juce::Time::getMillisecondCounter() - restStartMs < static_cast<juce::uint32>(kTipDelayMs))
        return;
    const auto text = getTipFor(*under);
    if (text.isEmpty())
        return; // a tip beside the value pop-up waits longer; the timer asks again
    displayTip(panel.localPointToGlobal(pointer), text);
    stopTimer();
}

void PanelTooltips::displayTip(juce::Point<int> screenPosition, const juce::String& text)
{
    // Kept because paint runs later and needs the text again.
    shown = text;
    const auto at = panel.getLocalPoint(nullptr, screenPosition);
    setBounds(getLookAndFeel().getTooltipBounds(text, at, panel.getLocalBounds()));
    setVisible(true);
    // False brings the tip forward without giving it the keyboard focus.
    toFront(false);
    repaint();
}

void PanelTooltips::hideTip()
{
    if (isVisible())
        setVisible(false);
}

void PanelTooltips::paint(juce::Graphics& g)
{
    getLookAndFeel().drawTooltip(g, shown, getWidth(), getHeight());
}

const PanelTooltips::Tip* PanelTooltips::find(juce::Component& component) const
{
    // The nearest ancestor with a tip wins, so a part inside a control shows the control's tip.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (const auto it = tips.find(c); it != tips.end())
            return &it->second;

    // Screens and read-outs let the pointer through to the panel.
    return &component == &panel ? findAt(pointer) : nullptr;
}

const PanelTooltips::Tip* PanelTooltips::findAt(juce::Point<int> at) const
{
    for (const auto& [c, tip] : tips)
    {
        bool takesClicks = false, childrenTakeClicks = false;
        c->getInterceptsMouseClicks(takesClicks, childrenTakeClicks);
        // Components that take clicks are found through their own mouse events instead. The parent
        // test matters because getBounds is relative to the parent, and the point is in panel
        // coordinates.
        if (!takesClicks && c->getParentComponent() == &panel && c->isVisible() && c->getBounds().contains(at))
            return &tip;
    }
    return nullptr;
}

juce::String PanelTooltips::tipAt(juce::Point<int> panelPosition) const
{
    const auto* tip = findAt(panelPosition);
    return tip != nullptr ? tip->text : juce::String();
}

juce::String PanelTooltips::tipOf(juce::Component* component) const
{
    const auto it = tips.find(component);
    return it != tips.end() ? it->second.text : juce::String();
}

juce::String PanelTooltips::getTipFor(juce::Component& component)
{
    // No tip during a drag or behind a modal dialog.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()
        || component.isCurrentlyBlockedByAnotherModalComponent())
        return {};
    const auto* tip = find(component);
    const auto now = juce::Time::getMillisecondCounter();
    // The hover starts at the first request for a component, normally 600 ms after the pointer
    // came to rest. A tip beside the pop-up is refused for 900 ms more, so it appears after about
    // 1500 ms.
    if (&component != hovered)
    {
        hovered = &component;
        hoverStartMs = now;
    }
    if (tip == nullptr)
        return {};
    // The window's own delay runs from the moment the tip appears here, so this one comes first.
    if (tip->besidePopup && now - hoverStartMs < static_cast<juce::uint32>(kTipDelayBesidePopupMs - kTipDelayMs))
        return {};
    return tip->text;
}

void attachPanelTips(PanelTooltips& tips, const TalmoPanel& panel)
{
    // Entries without a control or a text are skipped. A control found in knobParameters gets the
    // longer delay.
    for (const auto& c : ui::layout::controls)
        if (auto* control = panel.controlFor(c.paramId))
            if (const char* text = controlTip(c.paramId))
                tips.add(control, text, panel.knobParameters().count(control) > 0);
    // The index alone links a hot-spot component to its layout entry, so both must keep the same
    // order.
    for (size_t i = 0; i < ui::layout::kHotSpotCount; ++i)
        tips.add(&panel.hotSpot(static_cast<int>(i)), hotSpotTip(ui::layout::hotSpots[i].role));
    tips.add(&panel.mainScreen(), kMainScreenTip);
    for (int k = 0; k < 3; ++k)
        tips.add(&panel.layerScope(k), kLayerScopeTip);
    tips.add(&panel.eqScreen(), kEqScreenTip);
    tips.add(&panel.presetDisplay(), kPresetScreenTip);
    for (int k = 0; k < 2; ++k)
        tips.add(&panel.needle(k), kVuTip);
    tips.add(&panel.loadText(), kLoadTip);
}

} // namespace talmo::panel
