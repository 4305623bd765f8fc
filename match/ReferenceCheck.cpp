/*
 * Rejects a reference recording that cannot be matched, by throwing an InputProblem whose message
 * starts with the quoted name. The tests run from cheap to costly: length, then peak, then the
 * decay after the onset. The decay test relies on the peak test before it, since the onset is
 * found relative to a peak above zero.
 */
#include "ReferenceCheck.h"

#include "InputProblem.h"
#include "Onset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace talmo::match
{

namespace
{
constexpr double kEnvelopeSeconds = 0.01;

[[noreturn]] void unusable(const std::string& name, const std::string& why)
{
    throw InputProblem(InputProblem::Kind::Unusable, "'" + name + "' " + why);
}

/** Whether the 10 ms mean-square level after the onset falls kHitDropDb below its largest value. */
bool decaysLikeAHit(const float* x, size_t length, int rate)
{
    // 480 samples at 48 kHz. The minimum of 1 keeps the loop advancing at very low rates; a
    // remainder shorter than a window is not measured.
    const auto window = std::max<size_t>(1, static_cast<size_t>(kEnvelopeSeconds * rate));
    double loudest = 0, quietestAfter = 0;
    bool seenLoudest = false;
    for (size_t start = 0; start + window <= length; start += window)
    {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i)
            sum += static_cast<double>(x[i]) * x[i];
        const double ms = sum / static_cast<double>(window);
        if (ms > loudest)
        {
            // A new loudest window restarts the minimum, so a quiet stretch before it does not
            // count as decay. With levels 0.001, 0.5, 0.004 the minimum ends at 0.004, under the
            // limit of 0.5 * 0.01 = 0.005, and the sound passes.
            loudest = ms;
            quietestAfter = ms;
            seenLoudest = true;
        }
        quietestAfter = std::min(quietestAfter, ms);
    }
    // A hit that ends with the file counts too: its last window is then its quietest.
    return seenLoudest && quietestAfter <= loudest * std::pow(10.0, kHitDropDb / 10.0);
}
} // namespace

void checkReference(const MonoAudio& audio, const std::string& name)
{
    const double seconds = static_cast<double>(audio.samples.size()) / audio.sampleRate;
    if (seconds > kMaxReferenceSeconds)
    {
        char text[96];
        std::snprintf(text, sizeof text, "is %.1f s long; a reference kick is at most %.0f s (cut it to one hit)",
                      seconds, kMaxReferenceSeconds);
        unusable(name, text);
    }
    const float peak = peakOf(audio.samples.data(), audio.samples.size());
    if (peak <= 0 || 20.0 * std::log10(peak) < kSilenceDbfs)
        unusable(name, "is silent (its peak is below -70 dBFS)");
    const size_t onset = Onset::of(audio.samples.data(), audio.samples.size(), audio.sampleRate);
    if (!decaysLikeAHit(audio.samples.data() + onset, audio.samples.size() - onset, audio.sampleRate))
        unusable(name, "holds no hit: no onset after which the sound falls 20 dB below its loudest (a held tone "
                       "or steady noise is no kick)");
}

} // namespace talmo::match
