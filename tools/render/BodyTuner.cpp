/*
 * Finds the l1_tune value that puts the settled body on a requested note by rendering, measuring
 * and correcting in a loop. The note is first checked against the reachable range, so a hopeless
 * request costs no render. One window, worked out from the envelope shape, is then measured in
 * every render, and the best result is returned or refused by its error in cents.
 */
#include "BodyTuner.h"

#include "ChannelAverage.h"
#include "CliError.h"
#include "NoteNames.h"
#include "PitchEstimator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace talmo::cli
{

namespace
{
constexpr int kHighestMidi = 127;

std::string hzText(double hz)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f Hz", hz);
    return text;
}

std::string centsText(double cents)
{
    char text[32];
    std::snprintf(text, sizeof text, "%+.1f cents", cents);
    return text;
}

// Three cents is a factor of about 1.0017.
double toleranceFactor()
{
    return std::exp2(BodyTuner::kToleranceCents / 1200.0);
}
} // namespace

SettledWindow SettledWindow::of(const BodyShape& body, double targetHz)
{
    // The sweep is taken as an exponential decay, so the time to fall to one cent is ptime *
    // ln(penv / 0.01). For 24 semitones and 32 ms that is 0.032 * ln(2400), about 0.249 s. A sweep
    // that starts within a cent needs no wait.
    const double settleSemitones = kSettledCents / 100.0;
    const double settled = body.penvSemitones > settleSemitones
                               ? body.ptimeMs / 1000.0 * std::log(body.penvSemitones / settleSemitones)
                               : 0.0;
    // Low notes get longer windows: four periods at 30 Hz take 0.133 s, more than the 0.1 s
    // minimum.
    const double length = std::max(kMinWindowSeconds, kMinPeriods / targetHz);
    const double bodyEnd = kTailFadeStart * body.decaySeconds;

    SettledWindow w;
    // Capping the length at bodyEnd keeps the upper bound of the clamp below from going negative,
    // which std::clamp does not allow.
    w.lengthSeconds = std::min(length, bodyEnd);
    w.startSeconds = std::clamp(settled, 0.0, bodyEnd - w.lengthSeconds);
    return w;
}

std::pair<int, int> BodyTuner::reachableNotes(const BodyShape& body)
{
    // The range is widened by the tolerance at both ends. If no note falls inside it, first ends
    // up above last and tune refuses every target.
    const double lo = body.tuneMin * body.pitchRatio / toleranceFactor();
    const double hi = body.tuneMax * body.pitchRatio * toleranceFactor();
    int first = 0;
    while (first <= kHighestMidi && noteFrequency(first) < lo)
        ++first;
    int last = kHighestMidi;
    while (last >= 0 && noteFrequency(last) > hi)
        --last;
    return { first, last };
}

TuneResult BodyTuner::tune(int targetMidi, const BodyShape& body, int sampleRate, const TunedRender& render)
{
    const double target = noteFrequency(targetMidi);
    const std::string asked = "--tune-to " + noteName(targetMidi) + " (" + hzText(target) + ")";
    const auto [first, last] = reachableNotes(body);
    if (targetMidi < first || targetMidi > last)
        throw usageError(asked + ": out of the body's range " + hzText(body.tuneMin * body.pitchRatio) + " to " +
                         hzText(body.tuneMax * body.pitchRatio) + " for this note; reachable notes are " +
                         noteName(first) + " to " + noteName(last));

    const auto window = SettledWindow::of(body, target);
    TuneResult best;
    bool haveBest = false;
    // The clamp matters for notes accepted only through the tolerance, whose exact tuning lies
    // just outside the parameter's range.
    float tune = static_cast<float>(std::clamp(target / body.pitchRatio, static_cast<double>(body.tuneMin),
                                               static_cast<double>(body.tuneMax)));

    for (int i = 1; i <= kMaxRenders; ++i)
    {
        // The render callback replaces held with what the parameter really stored, and the result
        // and the next correction both build on that value.
        float held = tune;
        const auto rendered = render(tune, held);
        const auto hz = PitchEstimator(monoOf({ rendered.left, rendered.right }), sampleRate)
                            .fundamental(window.startSeconds, window.lengthSeconds);
        if (!hz)
            throw usageError(asked + ": no body fundamental in the render (is layer 1 muted or silent?)");

        const double cents = centsBetween(*hz, target);
        if (!haveBest || std::fabs(cents) < std::fabs(best.cents))
        {
            best = { held, *hz, cents, i };
            haveBest = true;
        }
        // Counts every render made, even when an earlier one stays the best.
        best.renders = i;
        if (std::fabs(cents) <= kGoalCents)
            break;

        // Pitch is treated as proportional to the tuning: held at 50 Hz but measured at 51 against
        // a target of 50, the next try is about 49.02.
        const float next = static_cast<float>(std::clamp(static_cast<double>(held) * target / *hz,
                                                         static_cast<double>(body.tuneMin),
                                                         static_cast<double>(body.tuneMax)));
        if (next == held)
            break; // at the end of the range, or no finer step exists
        tune = next;
    }

    if (std::fabs(best.cents) > kToleranceCents)
        throw usageError(asked + ": the settled body reached only " + centsText(best.cents) + " (l1_tune " +
                      hzText(best.l1Tune) + ") after " + std::to_string(best.renders) + " renders");
    return best;
}

} // namespace talmo::cli
