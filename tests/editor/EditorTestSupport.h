#pragma once

#include "PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace talmo::test
{

/** A fresh processor (its user bank in the temporary HOME's preset folder) and a look-and-feel. */
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override { processor = std::make_unique<TalmoAudioProcessor>(); }

    /** Fills exactly these user slots, named "SLOT n" with the current sound, and rewrites the bank file. */
    void fillSlots(const std::vector<int>& slots)
    {
        auto& presets = processor->presetManager;
        for (int s = 0; s < PresetManager::kNumUserSlots; ++s)
            presets.userSlots[static_cast<size_t>(s)] = PresetManager::emptyUser(s);
        for (const int s : slots)
            presets.userSlots[static_cast<size_t>(s)] = { "USER", "SLOT " + std::to_string(s), presets.snapshot(), true };
        presets.saveUserBank();
    }

    /** The name of a slot as the bank file on disk holds it. */
    juce::String bankSlotName(int slot) const
    {
        const PresetManager reread(processor->apvts, processor->presetManager.folder());
        return juce::String(reread.userSlots[static_cast<size_t>(slot)].name);
    }

    float plainValue(const char* id) const
    {
        auto* p = processor->apvts.getParameter(id);
        return p == nullptr ? 0.0f : p->convertFrom0to1(p->getValue());
    }

    void setPlain(const char* id, float value)
    {
        auto* p = processor->apvts.getParameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(value));
    }

    std::unique_ptr<TalmoAudioProcessor> processor;
    juce::LookAndFeel_V4 lookAndFeel;
};

} // namespace talmo::test
