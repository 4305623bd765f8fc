/*
 * Builds the glowing trace when the samples, the trace style or the size change, so that painting
 * only draws the stored glow through the face mask.
 */
#include "ui/LayerScope.h"

namespace talmo::ui
{
namespace
{
constexpr float kCurvature = 0.12f;
// The trace lies between 0.1 and 0.1 + 0.8 = 0.9 of the height, leaving a tenth free above and
// below.
constexpr float kBandTop = 0.1f;
constexpr float kBandSpan = 0.8f;
constexpr float kLineDensity = 2.0f;
constexpr float kBandDensity = 1.2f;
constexpr float kLineWidth = 1.2f;
constexpr float kBandWidth = 0.7f;
} // namespace

LayerScope::LayerScope()
    : Screen(kCurvature)
{
    setInterceptsMouseClicks(false, false);
}

void LayerScope::setSingleTrace(bool single)
{
    singleTrace = single;
    rebuild();
}

bool LayerScope::setSamples(std::vector<float> layerSamples)
{
    // A sound change downstream of the voices leaves the layers as they were: their scopes keep their pictures.
    if (layerSamples == samples)
        return false;
    // Moved only after the comparison above has read it; a NaN sample never compares equal, so it
    // forces a rebuild.
    samples = std::move(layerSamples);
    rebuild();
    return true;
}

void LayerScope::rebuild()
{
    wavePathInto(trace, samples, kBandTop, kBandSpan, singleTrace ? kLineDensity : kBandDensity, singleTrace);
    if (trace.isEmpty())
        glow.clear();
    else
        glow.set(trace, singleTrace ? kLineWidth : kBandWidth);
}

ScreenPicture::Key LayerScope::prepareDrawing()
{
    return { flash, static_cast<float>(glow.revision()) };
}

void LayerScope::paintDrawing(juce::Graphics& g)
{
    paintGlow(g, glow, faceMask(g));
}

} // namespace talmo::ui
