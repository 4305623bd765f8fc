/*
 * Measures how far a candidate kick lies from a fixed reference as a weighted mean of band level
 * differences. The constructor finds the reference's onset, settles the number of frames and
 * stores the levels and weights; each call of to() puts a candidate through the same onset, span
 * and loudness steps and compares it with them. Both sides go through normalisedLevels, so a
 * change there moves reference and candidates alike.
 */
#include "KickDistance.h"

#include "Onset.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace talmo::match
{

namespace
{
/** The candidate's or reference's band levels moved to kLoudnessLufs. */
BandLevels normalisedLevels(const float* mono, size_t length, int rate, int frames)
{
    // Loudness is taken over the compared span only, so that sound after it cannot shift the
    // levels.
    const size_t spanLength = std::min(length, static_cast<size_t>(frames) *
                                                   static_cast<size_t>(std::lround(BandLevels::kFrameSeconds * rate)));
    auto levels = BandLevels::of(mono, static_cast<int>(spanLength), rate, frames);
    const double loudness = loudnessOf(mono, spanLength, rate);
    // A silent signal has a loudness of -inf and stays unshifted.
    const float shift = std::isfinite(loudness) ? static_cast<float>(KickDistance::kLoudnessLufs - loudness) : 0.0f;
    // Absent entries keep their marker, which a shift would turn into an ordinary level.
    for (auto& db : levels.db)
        if (db != BandLevels::kAbsent)
            db = std::max(db + shift, BandLevels::kFloorDb);
    return levels;
}
} // namespace

double loudnessOf(const float* mono, size_t length, int sampleRate)
{
    const std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
        ebur128_init(1, static_cast<unsigned long>(sampleRate), EBUR128_MODE_I),
        [](ebur128_state* s) { ebur128_destroy(&s); });
    if (!state)
        return -std::numeric_limits<double>::infinity();
    ebur128_add_frames_float(state.get(), mono, length);
    // One sample more than the block, in case the product is cut down: 19201 at 48 kHz.
    const auto block = static_cast<size_t>(KickDistance::kMinLoudnessSeconds * sampleRate) + 1;
    if (length < block)
    {
        const std::vector<float> silence(block - length, 0.0f);
        ebur128_add_frames_float(state.get(), silence.data(), silence.size());
    }
    double lufs = 0;
    if (ebur128_loudness_global(state.get(), &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs))
        return -std::numeric_limits<double>::infinity();
    return lufs;
}

KickDistance::KickDistance(const std::vector<float>& reference, int sampleRate, std::optional<double> spanSeconds)
    : rate(sampleRate)
{
    const size_t onset = Onset::of(reference.data(), reference.size(), rate);
    const float* from = reference.data() + onset;
    const size_t length = reference.size() - onset;
    double seconds = 0;
    if (spanSeconds)
        seconds = *spanSeconds;
    else
        seconds = std::min(kMaxDefaultSpanSeconds, static_cast<double>(lengthWithin(from, length, kSpanDropDb)) / rate);
    // The small subtraction keeps a quotient that rounding left just above a whole number, such as
    // 25 frames, from becoming 26.
    frames = std::max(1, static_cast<int>(std::ceil(seconds / BandLevels::kFrameSeconds - 1e-9)));

    levels = normalisedLevels(from, length, rate, frames);
    weights.assign(levels.db.size(), 0.0f);
    for (size_t i = 0; i < levels.db.size(); ++i)
    {
        // A level of -20 dB weighs 40; at -60 dB or below the weight stays 0.
        const float above = levels.db[i] - static_cast<float>(kFloorDbfs);
        if (levels.db[i] != BandLevels::kAbsent && above > 0)
        {
            weights[i] = above;
            weightSum += above;
        }
    }
}

size_t KickDistance::spanSamples() const
{
    return static_cast<size_t>(frames) * static_cast<size_t>(std::lround(BandLevels::kFrameSeconds * rate));
}

double KickDistance::to(const std::vector<float>& candidate) const
{
    return to(candidate.data(), candidate.size());
}

double KickDistance::to(const float* candidate, size_t length) const
{
    // A reference with nothing above the floor is at distance 0 from any candidate, which also
    // avoids dividing by zero.
    if (weightSum <= 0)
        return 0;
    const size_t onset = Onset::of(candidate, length, rate);
    const auto other = normalisedLevels(candidate + onset, length - onset, rate, frames);
    double sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        if (weights[i] > 0)
            sum += weights[i] * std::fabs(static_cast<double>(levels.db[i]) - other.db[i]);
    // Misses of 3 dB at weight 40 and 8 dB at weight 10 give (120 + 80) / 50 = 4 dB.
    return sum / weightSum;
}

} // namespace talmo::match
