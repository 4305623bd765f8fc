#pragma once

// The right-click menu of a control: typing a value, the two resets, MIDI learn, and items other parts add.

#include "state/MidiLearn.h"
#include "state/PresetManager.h"
#include "ui/panel/MenuIds.h"
#include "ui/panel/ValueEntry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace talmo::panel
{

/** Adds items (with their own actions) to one control's menu, each time it opens. */
using MenuExtension = std::function<void(juce::PopupMenu&)>;

/** Builds the menus, carries out their items and owns the value field. Every change is one gesture of the
    parameter (begin, set with host notification, end). Message thread only. */
class ValueMenus
{
public:
    ValueMenus(juce::AudioProcessorValueTreeState& apvts, const PresetManager& presets, MidiLearn& learn,
               juce::Component& panel, juce::LookAndFeel& lookAndFeel);
    ~ValueMenus();

    void extend(const juce::String& paramId, MenuExtension extension);

    /** The menu of a control as it would open now; empty for an unknown parameter. */
    juce::PopupMenu menuFor(const juce::String& paramId) const;

    /** Opens a control's menu at the pointer; returns at once. */
    void show(const juce::String& paramId, juce::Component& control);

    /** Carries out a chosen item of a control's menu (0: none). */
    void choose(const juce::String& paramId, int item, juce::Component& control);

    /** Takes a typed value for a parameter: sets it and returns empty, or returns why it is no value. */
    juce::String setTyped(const juce::String& paramId, const juce::String& text);

    /** The plain value the current program stores for a parameter (its table default when it stores none). */
    float presetValue(const juce::String& paramId) const;

    ValueEntry* entry() const { return valueEntry.get(); }
    bool menuShowing() const { return showing; }

private:
    void setPlain(juce::RangedAudioParameter& param, float plain);
    void openEntry(const juce::String& paramId, juce::Component& control);

    juce::AudioProcessorValueTreeState& apvts;
    const PresetManager& presets;
    MidiLearn& learn;
    juce::Component& panel;
    juce::LookAndFeel& lookAndFeel;
    std::map<juce::String, std::vector<MenuExtension>> extensions;
    std::unique_ptr<ValueEntry> valueEntry;
    bool showing = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace talmo::panel
