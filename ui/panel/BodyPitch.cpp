#include "ui/panel/BodyPitch.h"

#include "ParamTable.h"
#include "tools/render/NoteNames.h"
#include "tools/render/PitchEstimator.h"
#include "ui/panel/PreviewRender.h"

#include <cmath>

namespace talmo::panel
{

cli::BodyShape previewBodyShape(const Params& p)
{
    const auto* tune = findParam("l1_tune");
    cli::BodyShape body;
    body.tuneMin = tune->minValue;
    body.tuneMax = tune->maxValue;
    body.pitchRatio = 1.0;
    body.penvSemitones = p.layers[0].penv;
    body.ptimeMs = p.layers[0].ptime;
    body.decaySeconds = p.layers[0].decay;
    return body;
}

juce::String pitchText(double hz)
{
    const auto at = cli::nearestNote(hz);
    const int cents = static_cast<int>(std::lround(at.cents));
    return juce::String(cli::noteName(at.midi)) + " " + (cents < 0 ? "-" : "+") + juce::String(std::abs(cents))
           + " c";
}

void BodyPitch::previewed(const std::vector<float>& bodyLayer, const Params& p)
{
    samples = bodyLayer;
    shape = previewBodyShape(p);
    tunedHz = p.layers[0].tune;
    measured = false;
}

const juce::String& BodyPitch::text()
{
    if (!measured)
    {
        measured = true;
        shown.clear();
        if (!samples.empty() && tunedHz > 0)
        {
            const auto window = cli::SettledWindow::of(shape, tunedHz);
            const auto hz = cli::PitchEstimator(samples, static_cast<int>(kPreviewRate))
                                .fundamental(window.startSeconds, window.lengthSeconds);
            if (hz)
                shown = pitchText(*hz);
        }
    }
    return shown;
}

} // namespace talmo::panel
