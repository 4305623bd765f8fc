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
    static constexpr double kGlideSeconds = 0.02;
    /** Within this share of the target the glide lands on it (and at unity the output is left untouched). The
        glide runs in double precision: in single precision its steps near the end fall below the resolution
        of the gain and it would stall short of the target. */
    static constexpr double kLandingShare = 1.0e-6;

    /** Message thread: the gain to glide to, in dB; 0 is off. */
    void setDb(float gainDb) { target.store(std::pow(10.0f, gainDb / 20.0f), std::memory_order_relaxed); }
    float targetGain() const { return target.load(std::memory_order_relaxed); }
    float currentGain() const { return static_cast<float>(current); }

    void prepare(double sampleRate)
    {
        coef = 1.0 - std::exp(-1.0 / (kGlideSeconds * sampleRate));
        current = targetGain();
    }

    /** Audio thread: scales every channel in place. */
    void process(float* const* channels, int numChannels, int numSamples)
    {
        const double goal = targetGain();
        if (current == goal && goal == 1.0)
            return;
        for (int i = 0; i < numSamples; ++i)
        {
            current += (goal - current) * coef;
            if (std::abs(goal - current) < kLandingShare * goal)
                current = goal;
            const auto g = static_cast<float>(current);
            for (int c = 0; c < numChannels; ++c)
                channels[c][i] *= g;
        }
    }

private:
    std::atomic<float> target { 1.0f };
    double current = 1.0;
    double coef = 1.0;
};

} // namespace talmo
