/*
 * Plays one kick for each factory preset at every listed rate and block size, in stereo and in
 * mono, and checks the sound and the real-time behaviour. The rate is the test's parameter; one
 * processor per block size serves all presets, so each preset has to be applied in full and the
 * processor prepared again before a render. renderKick asserts nothing: it gathers its findings
 * over all blocks in an Outcome, which the test then judges.
 */
#include "../processor/ProcessorTestSupport.h"
#include "../realtime/Interpose.h"
#include "FactoryPresets.h"
#include "ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talmo::test;

namespace
{
constexpr int kBlockSizes[] = { 1, 7, 64, 441, 512, 1024, 4096, 8192 };
constexpr double kRates[] = { 22050, 44100, 48000, 88200, 96000, 176400, 192000 };
constexpr double kListenSeconds = 0.12;
constexpr int kMaxSamplesForTinyBlocks = 2048; // blocks of 1 and 7 samples listen to the attack only
constexpr float kAudible = 1e-3f;
constexpr float kCeilingSlack = 1e-6f;

void applyPreset(TalmoAudioProcessor& p, const talmo::PresetData& preset)
{
    // Walks the parameter table, not the preset, so that a parameter the preset leaves out returns
    // to its default and doesn't keep the previous preset's value.
    for (const auto& row : talmo::allParams())
    {
        const auto it = preset.values.find(row.id);
        setPlain(p, row.id, it != preset.values.end() ? it->second : row.defaultValue);
    }
}

float dbToGain(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

struct Outcome
{
    bool finite = true, normal = true;
    float peak = 0;
    RealTimeCounts counts;
};

Outcome renderKick(TalmoAudioProcessor& p, int channels, int block, int samples)
{
    Outcome o;
    juce::AudioBuffer<float> audio(channels, block);
    juce::MidiBuffer midi;
    // Renders whole blocks, so the length is rounded up: 2048 samples in blocks of 7 take 293
    // calls and give 2051.
    for (int done = 0; done < samples; done += block)
    {
        midi.clear();
        if (done == 0)
            midi.addEvent(noteOn(1, 36), 0);
        {
            // The inner scope ends the watch before the sample checks, and adding the note happens
            // before it starts.
            const Watch w;
            p.processBlock(audio, midi);
            o.counts.allocations += w.counts().allocations;
            o.counts.locks += w.counts().locks;
        }
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const float v = audio.getSample(ch, i);
                o.finite = o.finite && std::isfinite(v);
                o.normal = o.normal && std::fpclassify(v) != FP_SUBNORMAL;
                // A NaN compares false and leaves the peak as it was, so only the finite flag
                // reports it.
                o.peak = std::max(o.peak, std::fabs(v));
            }
    }
    return o;
}
} // namespace

class EveryRate : public ::testing::TestWithParam<double>
{
};

TEST_P(EveryRate, EveryFactoryPresetAtEveryBlockSizeIsFiniteAudibleUnderTheCeilingAndRealTimeSafe)
{
    const double rate = GetParam();
    const auto presets = talmo::buildFactoryPresets();
    for (const int block : kBlockSizes)
    {
        auto p = preparedProcessor(rate, block);
        const int listen = static_cast<int>(rate * kListenSeconds);
        // At 48000 Hz the listening time is 5760 samples, which blocks of 1 and 7 cut to 2048.
        const int samples = block < 64 ? std::min(listen, kMaxSamplesForTinyBlocks) : listen;
        for (const auto& preset : presets)
        {
            applyPreset(*p, preset);
            // Decibels add where gains multiply: a ceiling of -1 and a master of -6 allow a peak
            // of about 0.447.
            const float limit = dbToGain(preset.values.at("lm_ceiling")) * dbToGain(preset.values.at("master"));
            for (const int channels : { 2, 1 })
            {
                p->prepareToPlay(rate, block); // a fresh start: no tail of the previous preset
                const auto o = renderKick(*p, channels, block, samples);
                const auto where = preset.displayName() + " block " + std::to_string(block) + " channels " +
                                   std::to_string(channels);
                ASSERT_TRUE(o.finite) << where;
                ASSERT_TRUE(o.normal) << where;
                ASSERT_LE(o.peak, limit + kCeilingSlack) << where;
                ASSERT_GT(o.peak, kAudible) << where;
                ASSERT_EQ(o.counts.allocations, 0) << where;
                ASSERT_EQ(o.counts.locks, 0) << where;
            }
        }
    }
}

// Test names can't contain a decimal point, so the rate is turned into an integer first.
INSTANTIATE_TEST_SUITE_P(Rates, EveryRate, ::testing::ValuesIn(kRates),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });
