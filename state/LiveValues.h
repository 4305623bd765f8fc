#pragma once

// The parameters by table row as the audio thread reads them: captured, set back exactly, and compared with
// what a program sets.

#include "PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace talmo
{

class LiveValues
{
public:
    explicit LiveValues(juce::AudioProcessorValueTreeState& apvts);

    size_t size() const { return params.size(); }

    /** Every row's plain value as the tree holds it for the audio thread. */
    std::vector<float> capture() const;
    float plain(size_t row) const;

    /** Sets a row, as one gesture the host sees, to the normalised value after which it reads exactly plain
        (the nearest when the range cannot hold it). */
    void set(size_t row, float plain);

    const juce::RangedAudioParameter* parameter(size_t row) const { return params[row]; }

    /** The table row of a parameter of the processor's list, or -1. */
    int rowOf(int parameterIndex) const;

    /** The plain value a row reads after a program's values are applied (PresetManager::apply). */
    float applied(size_t row, const PresetManager::Values& values) const;

    /** Whether every row reads exactly what applying these values leaves. */
    bool matches(const PresetManager::Values& values) const;

    /** The plain value the tree reads after the parameter is set to a normalised value: the parameter kinds
        store the value in their own form and the tree reads it back through the normalised form. */
    static float plainAfterSetting(const juce::RangedAudioParameter& param, float normalised);

private:
    std::vector<juce::RangedAudioParameter*> params; // by table row; null where the tree lacks the ID
    std::vector<std::atomic<float>*> raw;
    std::vector<int> rowForIndex;
};

} // namespace talmo
