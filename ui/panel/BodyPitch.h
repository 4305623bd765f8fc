#pragma once

// The settled body pitch of the preview, as the L1 TUNE pop-up shows it: note and cents.

#include "Params.h"
#include "tools/render/BodyTuner.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace talmo::panel
{

/** The body's shape in a preview: the l1_tune range of the parameter table, note 36 (no transposition). */
cli::BodyShape previewBodyShape(const Params& p);

/** "A1 +12 c": the nearest note and the deviation from it in whole cents. */
juce::String pitchText(double hz);

/** Measures the settled pitch of the preview's body layer with talmo-render's estimator, in the tuner's
    settled window, once per preview and only when asked (the pop-up of L1 TUNE is showing). */
class BodyPitch
{
public:
    /** Takes a preview: the body layer alone from the hit on, at the preview rate, and the sound. */
    void previewed(const std::vector<float>& bodyLayer, const Params& p);

    /** pitchText of the settled pitch; empty when the preview holds none (a silent or too short body). */
    const juce::String& text();

private:
    std::vector<float> samples;
    cli::BodyShape shape;
    double tunedHz = 0;
    bool measured = true;
    juce::String shown;
};

} // namespace talmo::panel
