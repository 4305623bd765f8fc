#pragma once

// The current sound rendered as talmo-render renders it: a fresh processor, one hit, the tail rule, a 24-bit WAV.

#include "state/PresetManager.h"
#include "tools/render/ProcessorRender.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class TalmoAudioProcessor;

namespace talmo::panel
{

/** A fresh processor (as a host or talmo-render makes one) playing the values, set through its preset
    manager as talmo-render applies a preset file. Message thread: the processor's parameter tree runs a timer. */
std::unique_ptr<TalmoAudioProcessor> kickProcessor(const PresetManager::Values& values);

/** talmo-render's default render of the fresh processor: one hit of note 36 at 48 kHz, the reported latency
    cut, as long as the tail rule says, 24-bit stereo, as a whole WAV file. Any thread; throws talmo-render's
    interruption error once cancel is true. */
juce::MemoryBlock kickWav(TalmoAudioProcessor& fresh, const std::atomic<bool>* cancel = nullptr);

/** "NAME.wav", the preset's name made safe for a file system. */
juce::String kickFileName(const juce::String& presetName);

/** The current program's name. */
juce::String presetName(const PresetManager& presets);

} // namespace talmo::panel
