#pragma once

// The settled body pitch of the preview, as the L1 TUNE pop-up shows it: note and cents.

#include "Params.h"
#include "tools/render/BodyTuner.h"

#include <juce_core/juce_core.h>

#include <future>
#include <optional>
#include <vector>

namespace talmo::panel
{

/** The body's shape in a preview: the l1_tune range of the parameter table, note 36 (no transposition). */
cli::BodyShape previewBodyShape(const Params& p);

/** "A1 +12 c": the nearest note and the deviation from it in whole cents. */
juce::String pitchText(double hz);

/** The settled pitch of the preview's body layer, measured with talmo-render's estimator in the tuner's
    settled window: once per preview, off the message thread (it takes a few milliseconds), and only once
    asked for (when the pop-up of L1 TUNE shows). Message thread. */
class BodyPitch
{
public:
    ~BodyPitch();

    /** Takes a preview: the body layer alone from the hit on, at the preview rate, and the sound. */
    void previewed(const std::vector<float>& bodyLayer, const Params& p);

    /** pitchText of the latest settled pitch measured: of an earlier preview while the latest one is being
        measured, empty when none was measured yet or the preview holds none (a silent or too short body).
        A call starts the measurement of a preview not yet measured. */
    const juce::String& text();

    /** True when text() is of the latest preview. */
    bool current() const { return measured && !job.valid(); }

private:
    std::vector<float> samples;
    cli::BodyShape shape;
    double tunedHz = 0;
    bool measured = true;
    std::future<std::optional<double>> job;
    juce::String shown;
};

} // namespace talmo::panel
