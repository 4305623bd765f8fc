#pragma once

// The EQ screen: the summed equaliser response as a glowing curve over a log-frequency axis, a dot at
// each band's centre, and vertical drags that set a band's gain.

#include "ui/GlowTrace.h"
#include "ui/Screen.h"

#include <array>
#include <functional>

namespace talmo::ui
{

class EqDisplay : public Screen
{
public:
    static constexpr int kBands = 4;
    static constexpr float kMaxGainDb = 12.0f;

    EqDisplay();

    /** Summed response in dB at a frequency; nothing is drawn while it is empty. */
    std::function<float(double hz)> response;
    /** Asks for band 0 … 3 to be set to a gain in dB. */
    std::function<void(int band, float gainDb)> onBandChange;
    /** A press that chose a band starts a drag of it, its release ends it. */
    std::function<void(int band, bool starting)> onBandGesture;

    std::array<float, kBands> bandHz;
    int dragBand = -1; // chosen by the last press

    /** Repaints, with the curve rebuilt, when the response at a band centre moved since the curve was
        built; otherwise nothing. A paint also rebuilds by itself when the response at a band centre
        moved, so a plain repaint after a gain change is enough. */
    void responseChanged();

    /** Frequency and level to the straight (unbent) screen fractions. */
    static float fractionOfFrequency(double hz);
    static float fractionOfLevel(float db);

    /** The band whose centre lies nearest a pointer x (the lower on a tie). */
    int bandNearest(float x) const;
    /** The gain a pointer height asks for, limited to ±12 dB. */
    float gainAtHeight(float y) const;
    /** Where the curve's point of a frequency and level is drawn. */
    juce::Point<float> curvePoint(double hz, float db) const;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    void sizeChanged() override { curveValid = false; }
    ScreenPicture::Key prepareDrawing() override;
    void paintDrawing(juce::Graphics& g) override;
    std::array<float, kBands> bandLevels() const;
    void rebuildCurve();

    bool curveValid = false;
    std::array<float, kBands> curveBandDb {}; // the response at the band centres when the curve was built
    juce::Path curve, fill;
    GlowTrace glow; // with the fill beneath and the band dots above

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EqDisplay)
};

} // namespace talmo::ui
