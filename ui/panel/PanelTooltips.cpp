#include "PanelTooltips.h"

#include "PluginEditor.h"
#include "ui/EqDisplay.h"
#include "ui/GlowText.h"
#include "ui/HotSpot.h"
#include "ui/LayerScope.h"
#include "ui/MainDisplay.h"
#include "ui/PanelTips.h"
#include "ui/panel/PresetMatrix.h"
#include "ui/panel/VuNeedle.h"

namespace talmo::panel
{

PanelTooltips::PanelTooltips(juce::Component& owner) : juce::TooltipWindow(&owner, kTipDelayMs), panel(owner)
{
}

void PanelTooltips::add(juce::Component* component, const juce::String& tip, bool besidePopup)
{
    if (component != nullptr && tip.isNotEmpty())
        tips[component] = { tip, besidePopup };
}

const PanelTooltips::Tip* PanelTooltips::find(juce::Component& component) const
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (const auto it = tips.find(c); it != tips.end())
            return &it->second;

    // Screens and read-outs let the pointer through to the panel.
    return &component == &panel ? findAt(panel.getMouseXYRelative()) : nullptr;
}

const PanelTooltips::Tip* PanelTooltips::findAt(juce::Point<int> at) const
{
    for (const auto& [c, tip] : tips)
    {
        bool takesClicks = false, childrenTakeClicks = false;
        c->getInterceptsMouseClicks(takesClicks, childrenTakeClicks);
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
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()
        || component.isCurrentlyBlockedByAnotherModalComponent())
        return {};
    const auto* tip = find(component);
    const auto now = juce::Time::getMillisecondCounter();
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
    for (const auto& c : controls)
        if (auto* control = panel.controlFor(c.paramId))
            if (const char* text = controlTip(c.paramId))
                tips.add(control, text, panel.knobParameters().count(control) > 0);
    for (size_t i = 0; i < kHotSpotCount; ++i)
        tips.add(&panel.hotSpot(static_cast<int>(i)), hotSpotTip(hotSpots[i].role));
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
