/*
 * Measures the pitch of a preview's body layer in the background and words it as a note with
 * cents. Taking a preview only stores it; each request for the text collects a finished job,
 * starts one if a preview waits and none is running, and returns the last text. A result therefore
 * appears only on a later request. A newer preview replaces one still waiting.
 */
#include "ui/panel/BodyPitch.h"

#include "ParamTable.h"
#include "tools/render/NoteNames.h"
#include "tools/render/PitchEstimator.h"
#include "ui/panel/PreviewRender.h"

#include <algorithm>
#include <chrono>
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
    // The sign follows the rounded value, so -0.3 cents reads "+0 c".
    return juce::String(cli::noteName(at.midi)) + " " + (cents < 0 ? "-" : "+") + juce::String(std::abs(cents))
           + " c";
}

namespace
{
/** The estimator's reading in the settled window; as much of the body as the tuner renders to measure it,
    so that the reading is the tuner's (and the estimator's cost, which grows with the length, stays low). */
std::optional<double> settledHz(std::vector<float> body, const cli::BodyShape& shape, double tunedHz)
{
    // Written as a negation so that a NaN frequency is refused too.
    if (body.empty() || !(tunedHz > 0))
        return std::nullopt;
    const auto window = cli::SettledWindow::of(shape, tunedHz);
    const double seconds = window.startSeconds + window.lengthSeconds;
    // The minimum stops resize from padding a short body with silence.
    body.resize(std::min(body.size(), static_cast<size_t>(std::ceil(seconds * kPreviewRate))));
    return cli::PitchEstimator(body, static_cast<int>(kPreviewRate))
        .fundamental(window.startSeconds, window.lengthSeconds);
}
} // namespace

BodyPitch::~BodyPitch()
{
    // A running measurement cannot be cancelled, so destruction may wait for it.
    if (job.valid())
        job.wait();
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
    if (job.valid() && job.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    {
        // Taking the result leaves the future invalid, which lets the next measurement start
        // below. No pitch clears the text.
        const auto hz = job.get();
        shown = hz ? pitchText(*hz) : juce::String();
    }
    if (!measured && !job.valid())
    {
        measured = true;
        // The job gets its own copies and the moved samples, so it shares no member with this
        // thread.
        job = std::async(std::launch::async, settledHz, std::move(samples), shape, tunedHz);
        samples.clear();
    }
    return shown;
}

} // namespace talmo::panel
