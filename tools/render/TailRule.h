#pragma once

#include <cstdint>

namespace talmo::cli
{

/** Where a render without a fixed length ends: once the output has stayed below -90 dBFS for 50 ms
    after the last hit, and never later than 10 s after the last hit. Fed with the output as it comes. */
class TailRule
{
public:
    static constexpr float kSilenceDbfs = -90.0f;
    static constexpr double kQuietSeconds = 0.05;
    static constexpr double kMaxTailSeconds = 10.0;

    TailRule(int sampleRate, int64_t lastHitSample);

    void feed(const float* left, const float* right, int numSamples);

    bool done() const { return fed >= length(); }

    /** The length the render has, given what was fed so far. */
    int64_t length() const;

private:
    float threshold;
    int64_t lastHit;
    int64_t quietSamples;
    int64_t maxLength;
    int64_t fed = 0;
    int64_t lastLoud = -1; // index of the last sample at or above the threshold
};

} // namespace talmo::cli
