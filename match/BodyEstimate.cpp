/*
 * Estimates a drum body's settled pitch, its downward pitch sweep and its decay time from a signal
 * that starts at the onset. The settled pitch comes first, because the sweep is measured as
 * octaves above it and the decay from the bands around and below it. The sweep is a straight-line
 * fit to logarithms of short-window pitches; the decay is read from 10 ms band levels.
 */
#include "BodyEstimate.h"

#include "BandLevels.h"
#include "Onset.h"
#include "PitchEstimator.h"

#include <algorithm>
#include <cmath>

namespace talmo::match
{

namespace
{
constexpr double kTrajectoryWindowSeconds = 0.015;
constexpr double kTrajectoryStepSeconds = 0.004;
constexpr double kLeastSweepOctaves = 0.03;
constexpr int kLeastSweepPoints = 3;
constexpr double kBodyDecayDropDb = -26.06; // e^-3
constexpr double kLowBandsOverPitch = 2.0;
} // namespace

SettledPitchWindow SettledPitchWindow::of(const std::vector<float>& fromOnset, int sampleRate)
{
    const double length =
        static_cast<double>(lengthWithin(fromOnset.data(), fromOnset.size(), kLengthDropDb)) / sampleRate;
    SettledPitchWindow w;
    w.startSeconds = kStartShare * length;
    // The lower bound keeps a short sound from getting a window too small for its pitch.
    w.lengthSeconds = std::max(kMinWindowSeconds, kWindowShare * length);
    return w;
}

std::optional<double> settledPitch(const std::vector<float>& fromOnset, int sampleRate, const SettledPitchWindow& window)
{
    const cli::PitchEstimator pitch(fromOnset, sampleRate);
    return pitch.fundamental(window.startSeconds, window.lengthSeconds);
}

BodyEstimate estimateBody(const std::vector<float>& fromOnset, int sampleRate)
{
    BodyEstimate body;
    const auto window = SettledPitchWindow::of(fromOnset, sampleRate);
    const cli::PitchEstimator pitch(fromOnset, sampleRate);
    body.settledHz = pitch.fundamental(window.startSeconds, window.lengthSeconds);
    // Without a settled pitch there is no reference for the sweep or the low bands, so the other
    // fields keep their initial values.
    if (!body.settledHz)
        return body;
    const double f0 = *body.settledHz;

    // ln(log2(f / f0)) = ln d - t / T: a line through the points still above the settled pitch.
    double n = 0, st = 0, sy = 0, stt = 0, sty = 0;
    // Windows overlap, 15 ms long every 4 ms, and end before the settled window begins.
    for (double t = 0; t + kTrajectoryWindowSeconds < window.startSeconds; t += kTrajectoryStepSeconds)
    {
        const auto hz = pitch.fundamental(t, kTrajectoryWindowSeconds);
        // At or below f0 the octave distance is not positive and has no logarithm; such a window
        // is skipped without ending the sweep.
        if (!hz || *hz <= f0)
            continue;
        const double octaves = std::log2(*hz / f0);
        // 0.03 octave is 0.36 semitone. Nearer to f0, small pitch errors would become large swings
        // in the logarithm and tilt the line, so the sweep ends here.
        if (octaves < kLeastSweepOctaves)
            break;
        const double centre = t + 0.5 * kTrajectoryWindowSeconds;
        const double y = std::log(octaves);
        n += 1;
        st += centre;
        sy += y;
        stt += centre * centre;
        sty += centre * y;
    }
    if (n >= kLeastSweepPoints)
    {
        const double slope = (n * sty - st * sy) / (n * stt - st * st);
        const double intercept = (sy - slope * st) / n;
        // Only a falling line describes a sweep that dies away; otherwise both sweep fields stay
        // as they were.
        if (slope < 0)
        {
            // The slope is -1 / T per second, so -20 gives 50 ms. The intercept is ln of the
            // octaves at the onset, so 0 gives one octave, 12 semitones.
            body.ptimeMs = -1000.0 / slope;
            body.penvSemitones = 12.0 * std::exp(intercept);
        }
    }

    const int frames = static_cast<int>(static_cast<double>(fromOnset.size()) / sampleRate / BandLevels::kFrameSeconds);
    const auto levels = BandLevels::of(fromOnset.data(), static_cast<int>(fromOnset.size()), sampleRate, frames);
    std::vector<double> low(static_cast<size_t>(frames), 0.0);
    // Adds up power, not dB, over bands centred up to twice f0: for 50 Hz the last is the one at
    // 99.2 Hz. Absent bands hold a marker, not a level.
    for (int f = 0; f < frames; ++f)
        for (int b = 0; b < BandLevels::kBands && BandLevels::centreHz(b) <= kLowBandsOverPitch * f0; ++b)
            if (levels.at(f, b) != BandLevels::kAbsent)
                low[static_cast<size_t>(f)] += std::pow(10.0, levels.at(f, b) / 10.0);
    const auto loudest = std::max_element(low.begin(), low.end());
    if (loudest != low.end() && *loudest > 0)
    {
        const double limit = *loudest * std::pow(10.0, kBodyDecayDropDb / 10.0);
        // Searching from the loudest frame passes over a quiet attack, but the time counts from
        // the onset: a peak in frame 2 and a first frame below the limit at 30 give 0.30 s.
        const auto below = std::find_if(loudest, low.end(), [&](double e) { return e < limit; });
        if (below != low.end())
            body.decaySeconds = static_cast<double>(below - low.begin()) * BandLevels::kFrameSeconds;
    }
    return body;
}

} // namespace talmo::match
