/*
 * Builds and serves the right-click menu of a parameter's control. A chosen item either sets the
 * value, changes the MIDI learn state or opens a typed-entry box on the panel, and both resets and
 * typed values reach the parameter through the same gesture-wrapped setter. Menu results and the
 * closing of the box arrive asynchronously, so their callbacks share a flag that the destructor
 * clears and check it before they touch this object.
 */
#include "ValueMenu.h"

#include "ParamTable.h"
#include "ui/PanelLayout.h"
#include "ui/panel/RepaintUnder.h"
#include "ui/panel/ValueText.h"

namespace talmo::panel
{

namespace
{
constexpr int kMaxTitleChars = 40;
} // namespace

ValueMenus::ValueMenus(juce::AudioProcessorValueTreeState& state, const PresetManager& presetManager,
                       MidiLearn& midiLearn, juce::Component& owner, juce::LookAndFeel& look)
    : apvts(state), presets(presetManager), learn(midiLearn), panel(owner), lookAndFeel(look)
{
}

// The flag is cleared first, so that a menu callback arriving during or after destruction returns
// without using members.
ValueMenus::~ValueMenus()
{
    *alive = false;
    // This call closes every open popup menu in the process, so it is made only while one from
    // here is up.
    if (showing)
        juce::PopupMenu::dismissAllActiveMenus(); // its look-and-feel goes with the panel
    if (valueEntry != nullptr)
        panel.removeChildComponent(valueEntry.get());
}

void ValueMenus::extend(const juce::String& paramId, MenuExtension extension)
{
    // An empty function is dropped here, because calling it while a menu is built would throw.
    if (extension)
        extensions[paramId].push_back(std::move(extension));
}

float ValueMenus::presetValue(const juce::String& paramId) const
{
    // The value stored in the current program wins if it is there and finite; otherwise the
    // table's default is used, and 0 for an id the table does not hold.
    const auto& values = presets.program(presets.currentIndex).values;
    if (const auto it = values.find(paramId.toStdString()); it != values.end() && std::isfinite(it->second))
        return it->second;
    const auto* row = talmo::findParam(paramId.toRawUTF8());
    return row != nullptr ? row->defaultValue : 0.0f;
}

juce::PopupMenu ValueMenus::menuFor(const juce::String& paramId) const
{
    juce::PopupMenu menu;
    auto* param = apvts.getParameter(paramId);
    const int row = talmo::paramIndex(paramId.toRawUTF8());
    // An id must be known to both the parameter state and the table; otherwise the menu stays
    // empty, which show() takes as nothing to open.
    if (param == nullptr || row < 0)
        return menu;

    // Takes a plain value, while getText expects the normalised 0 to 1 form. The default below is
    // already normalised and goes to getText directly.
    const auto shown = [param](float plain) { return param->getText(param->convertTo0to1(plain), kMaxTitleChars); };
    menu.addSectionHeader(param->getName(kMaxTitleChars).toUpperCase());
    menu.addItem(enterValueItem, "Enter value...");
    menu.addItem(resetToPresetItem, "Reset to preset value (" + shown(presetValue(paramId)) + ")");
    menu.addItem(resetToDefaultItem,
                 "Reset to default (" + param->getText(param->getDefaultValue(), kMaxTitleChars) + ")");
    menu.addSeparator();
    // Compares with this row only: while another parameter is armed, this menu still offers to
    // learn.
    if (learn.armed() == row)
        menu.addItem(cancelLearnItem, "Cancel MIDI learn (move a controller now)");
    else
        menu.addItem(midiLearnItem, "MIDI learn");
    if (const int cc = learn.controllerFor(row); cc != MidiLearn::kNone)
        menu.addItem(forgetControllerItem, "Forget MIDI CC " + juce::String(cc));

    // choose() ignores ids it does not know, so an added item needs its own action, and one that
    // reuses an id from above would trigger that item's action too.
    if (const auto it = extensions.find(paramId); it != extensions.end())
    {
        menu.addSeparator();
        for (const auto& extension : it->second)
            extension(menu);
    }
    return menu;
}

void ValueMenus::show(const juce::String& paramId, juce::Component& control)
{
    auto menu = menuFor(paramId);
    if (menu.getNumItems() == 0)
        return;
    menu.setLookAndFeel(&lookAndFeel);
    showing = true;
    // The callback holds its own copy of the shared flag and a weak pointer to the control, since
    // either the panel or the control can go while the menu is open. Dismissal without a choice
    // gives 0, which matches no item.
    menu.showMenuAsync(juce::PopupMenu::Options().withMousePosition(),
                       [this, alive = alive, paramId, safe = juce::Component::SafePointer<juce::Component>(&control)](
                           int result) {
                           if (!*alive)
                               return;
                           showing = false;
                           repaintUnderOnceGone(panel.getTopLevelComponent()->getScreenBounds());
                           if (safe != nullptr)
                               choose(paramId, result, *safe);
                       });
}

// Takes the value in the parameter's own units. The begin and end calls bracket the change, so
// that a host can record it as one complete edit.
void ValueMenus::setPlain(juce::RangedAudioParameter& param, float plain)
{
    param.beginChangeGesture();
    param.setValueNotifyingHost(param.convertTo0to1(plain));
    param.endChangeGesture();
}

void ValueMenus::choose(const juce::String& paramId, int item, juce::Component& control)
{
    auto* param = apvts.getParameter(paramId);
    const int row = talmo::paramIndex(paramId.toRawUTF8());
    if (param == nullptr || row < 0)
        return;
    switch (item)
    {
        case enterValueItem: openEntry(paramId, control); break;
        case resetToPresetItem: setPlain(*param, presetValue(paramId)); break;
        // The default comes normalised and is made plain here, because setPlain converts it back.
        case resetToDefaultItem: setPlain(*param, param->convertFrom0to1(param->getDefaultValue())); break;
        case midiLearnItem: learn.arm(row); break;
        case cancelLearnItem: learn.disarm(); break;
        case forgetControllerItem: learn.forget(row); break;
        default: break;
    }
}

// The returned text becomes the entry box's message: an empty string means the value was set and
// lets the box close, anything else keeps it open with the parameter unchanged.
juce::String ValueMenus::setTyped(const juce::String& paramId, const juce::String& text)
{
    const auto* row = talmo::findParam(paramId.toRawUTF8());
    auto* param = apvts.getParameter(paramId);
    if (row == nullptr || param == nullptr)
        return "No such control";
    const auto typed = parseTypedValue(*row, text);
    if (!typed.plain)
        return typed.message;
    setPlain(*param, *typed.plain);
    return {};
}

void ValueMenus::openEntry(const juce::String& paramId, juce::Component& control)
{
    auto* param = apvts.getParameter(paramId);
    if (param == nullptr)
        return;
    // Only one box exists at a time; an open one leaves the panel before its replacement takes
    // over the pointer.
    if (valueEntry != nullptr)
        panel.removeChildComponent(valueEntry.get());
    valueEntry = std::make_unique<ValueEntry>(param->getName(kMaxTitleChars).toUpperCase(),
                                              param->getCurrentValueAsText(),
                                              [this, paramId](const juce::String& text) { return setTyped(paramId, text); });
    auto* entry = valueEntry.get();
    // The pointer comparison keeps a replaced box from closing its successor. The reset destroys
    // the box along with this callback, so nothing may follow it.
    entry->onClose = [this, alive = alive, entry] {
        if (*alive && valueEntry.get() == entry)
            valueEntry.reset();
    };

    // Where the value pop-up shows, kept on the panel.
    const auto b = panel.getLocalArea(control.getParentComponent(), control.getBounds());
    const auto placed = ui::layout::popupBounds(b.getX(), ui::layout::shownTop(paramId.toRawUTF8(), b.getY()),
                                                b.getWidth(), b.getHeight());
    // Centres the box on the pop-up's place, then pushes it inside the panel. For a pop-up 120
    // wide the box starts (120 - 200) / 2 = -40 from its left edge, which near the panel's left
    // side would fall outside.
    const auto bounds = juce::Rectangle<int>(placed.x + (placed.w - ValueEntry::kWidth) / 2, placed.y,
                                             ValueEntry::kWidth, ValueEntry::kHeight)
                            .constrainedWithin(panel.getLocalBounds());
    entry->setBounds(bounds);
    entry->setAlwaysOnTop(true);
    panel.addAndMakeVisible(entry);
    // Focus is requested only after the box is on the panel, as a component that is not showing
    // cannot take it.
    entry->field.setWantsKeyboardFocus(true);
    entry->field.grabKeyboardFocus();
}

} // namespace talmo::panel
