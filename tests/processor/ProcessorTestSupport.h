/*
 * Gives the processor tests a processor prepared at 48 kHz with blocks of 256 unless told
 * otherwise, its parameters by id, and note-on messages. setPlain() finds the parameter with
 * param() and converts to the 0 to 1 value that the host call takes.
 */
#pragma once

#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace talmo::test
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

inline std::unique_ptr<TalmoAudioProcessor> preparedProcessor(double rate = kRate, int block = kBlock)
{
    auto p = std::make_unique<TalmoAudioProcessor>();
    p->prepareToPlay(rate, block);
    return p;
}

inline juce::RangedAudioParameter& param(TalmoAudioProcessor& p, const char* id)
{
    auto* r = p.apvts.getParameter(id);
    // The id must exist; jassert checks this in debug builds only.
    jassert(r != nullptr);
    return *r;
}

/** Sets a parameter to a plain value the way a host does. */
inline void setPlain(TalmoAudioProcessor& p, const char* id, float value)
{
    auto& r = param(p, id);
    r.setValueNotifyingHost(r.convertTo0to1(value));
}

inline juce::MidiMessage noteOn(int channel, int note, int velocity = 100)
{
    return juce::MidiMessage::noteOn(channel, note, static_cast<juce::uint8>(velocity));
}

} // namespace talmo::test
