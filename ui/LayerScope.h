#pragma once

// A layer's scope: the layer's preview samples as one line or as a min/max band.

#include "ui/GlowTrace.h"
#include "ui/Screen.h"

namespace talmo::ui
{

class LayerScope : public Screen
{
public:
    LayerScope();

    /** One line of column maxima instead of a min/max band. */
    void setSingleTrace(bool single);
    bool isSingleTrace() const { return singleTrace; }

    /** Preview samples of one layer; the trace is rebuilt here, not at paint, and only when they differ from
        the ones shown. True when they differ: the owner then repaints. */
    bool setSamples(std::vector<float> layerSamples);
    const std::vector<float>& getSamples() const { return samples; }

private:
    void sizeChanged() override { rebuild(); }
    ScreenPicture::Key prepareDrawing() override;
    void paintDrawing(juce::Graphics& g) override;
    void rebuild();

    bool singleTrace = false;
    std::vector<float> samples;
    juce::Path trace; // reused storage
    GlowTrace glow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LayerScope)
};

} // namespace talmo::ui
