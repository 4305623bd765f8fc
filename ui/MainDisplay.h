#pragma once

// The main screen: the previewed kick's waveform above its spectrum, and a playhead while it sounds.
// A press anywhere on it auditions the kick.

#include "ui/GlowTrace.h"
#include "ui/Screen.h"

#include <functional>
#include <optional>

namespace talmo::ui
{

class MainDisplay : public Screen
{
public:
    MainDisplay();

    /** Called on every press, whatever the button. */
    std::function<void()> onClick;

    /** −1 = none, else the position 0 … 1 along the waveform; drawn only strictly inside. */
    float playhead = -1.0f;

    /** Preview samples; the trace is rebuilt here, not at paint. The owner repaints. */
    void setWaveform(std::vector<float> samples);
    const std::vector<float>& getWaveform() const { return waveform; }

    /** One level in dB per display bin; fewer than 3 draw no spectrum. The owner repaints. */
    void setSpectrum(std::vector<float> levelsDb);
    const std::vector<float>& getSpectrum() const { return spectrum; }

    /** The point of bin j of n at a level, in component pixels. */
    juce::Point<float> spectrumPoint(int j, int n, float db) const;

    /** The playhead line for the current playhead, if one is drawn. */
    std::optional<juce::Line<float>> playheadLine() const;

    void mouseDown(const juce::MouseEvent&) override;

private:
    void sizeChanged() override;
    ScreenPicture::Key prepareDrawing() override;
    void paintDrawing(juce::Graphics& g) override;
    juce::Line<float> clippedToFace(juce::Line<float> vertical) const;
    void rebuildWaveform();
    void rebuildSpectrum();

    std::vector<float> waveform;
    std::vector<float> spectrum;

    juce::Path trace; // reused storage
    GlowTrace waveGlow;
    juce::Path spectrumLine, spectrumFill, spectrumEcho;
    GlowTrace spectrumGlow; // with the shaded fill beneath and the echo above

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainDisplay)
};

} // namespace talmo::ui
