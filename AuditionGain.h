#pragma once

#include <atomic>
#include <cmath>

namespace talmo
{

/** A gain on the output that the panel sets while it auditions presets at matched loudness: one atomic
    target written on the message thread, followed on the audio thread by a one-pole glide, so that a change
    never clicks. Unity when unset; never part of a preset or the saved state. */
class AuditionGain
{
public:
    static constexpr float kGlideSeconds = 0.02f;
    /** Within this of the target the glide lands on it, and at unity the output is left untouched. */
    static constexpr float kLandingDistance = 1.0e-5f;

    /** Message thread: the gain to glide to, in dB; 0 is off. */
    void setDb(float gainDb) { target.store(std::pow(10.0f, gainDb / 20.0f), std::memory_order_relaxed); }
    float targetGain() const { return target.load(std::memory_order_relaxed); }
    float currentGain() const { return current; }

    void prepare(double sampleRate)
    {
        coef = 1.0f - std::exp(-1.0f / (kGlideSeconds * static_cast<float>(sampleRate)));
        current = targetGain();
    }

    /** Audio thread: scales every channel in place. */
    void process(float* const* channels, int numChannels, int numSamples)
    {
        const float goal = targetGain();
        if (current == goal && goal == 1.0f)
            return;
        for (int i = 0; i < numSamples; ++i)
        {
            current += (goal - current) * coef;
            if (std::abs(goal - current) < kLandingDistance)
                current = goal;
            for (int c = 0; c < numChannels; ++c)
                channels[c][i] *= current;
        }
    }

private:
    std::atomic<float> target { 1.0f };
    float current = 1.0f;
    float coef = 1.0f;
};

} // namespace talmo
