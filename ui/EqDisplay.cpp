#include "ui/EqDisplay.h"

#include "ui/Colours.h"

#include "stages/Equaliser.h"

#include <cmath>

namespace talmo::ui
{
namespace
{
constexpr float kCurvature = 0.08f;
// Three decades from 20 Hz across the width; ±15 dB at 8 % and 92 % of the height.
constexpr double kLowestHz = 20.0;
constexpr double kDecades = 3.0;
constexpr float kLevelSpan = 0.42f;
constexpr float kFullScaleDb = 15.0f;
constexpr int kMinColumns = 40;
constexpr float kCurveWidth = 1.1f;
constexpr juce::uint8 kFillAlpha = 0x1a;
constexpr float kDotHalo = 10.0f;
constexpr float kDotCore = 4.4f;
constexpr juce::uint8 kDotHaloAlpha = 0x4c;
} // namespace

EqDisplay::EqDisplay()
    : Screen(kCurvature)
{
    for (size_t k = 0; k < bandHz.size(); ++k)
        bandHz[k] = static_cast<float>(stages::Equaliser::frequencies[k]);
}

float EqDisplay::fractionOfFrequency(double hz)
{
    return static_cast<float>(std::log10(hz / kLowestHz) / kDecades);
}

float EqDisplay::fractionOfLevel(float db)
{
    return 0.5f - kLevelSpan * db / kFullScaleDb;
}

juce::Point<float> EqDisplay::curvePoint(double hz, float db) const
{
    return bend(2.0f * fractionOfFrequency(hz) - 1.0f, 2.0f * fractionOfLevel(db) - 1.0f);
}

int EqDisplay::bandNearest(float x) const
{
    int best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int k = 0; k < kBands; ++k)
    {
        const float distance = std::abs(x - fractionOfFrequency(bandHz[static_cast<size_t>(k)]) * static_cast<float>(getWidth()));
        if (distance < bestDistance)
        {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

float EqDisplay::gainAtHeight(float y) const
{
    const auto h = static_cast<float>(getHeight());
    const float gain = (0.5f * h - y) / (kLevelSpan * h) * kFullScaleDb;
    return juce::jlimit(-kMaxGainDb, kMaxGainDb, gain);
}

void EqDisplay::mouseDown(const juce::MouseEvent& e)
{
    dragBand = bandNearest(e.position.x);
    if (dragBand >= 0 && onBandGesture)
        onBandGesture(dragBand, true);
}

void EqDisplay::mouseUp(const juce::MouseEvent&)
{
    if (dragBand >= 0 && onBandGesture)
        onBandGesture(dragBand, false);
}

void EqDisplay::mouseDrag(const juce::MouseEvent& e)
{
    if (dragBand < 0 || !onBandChange)
        return;
    onBandChange(dragBand, gainAtHeight(e.position.y));
}

void EqDisplay::responseChanged()
{
    // Each band moves the level at its own centre far more than the other bands move it there, so the
    // levels at the four centres fix the four gains: equal levels, the same curve.
    if (curveValid && response && bandLevels() == curveBandDb)
        return;
    curveValid = false;
    repaint();
}

std::array<float, EqDisplay::kBands> EqDisplay::bandLevels() const
{
    std::array<float, kBands> levels {};
    for (size_t k = 0; k < levels.size(); ++k)
        levels[k] = response(bandHz[k]);
    return levels;
}

void EqDisplay::rebuildCurve()
{
    const int columns = std::max(getWidth(), kMinColumns);
    curve.clear();
    fill.clear();
    curve.preallocateSpace(3 * (columns + 1));
    fill.preallocateSpace(3 * (columns + 3) + 1);
    fill.startNewSubPath(bend(-1.0f, 1.0f));
    for (int i = 0; i <= columns; ++i)
    {
        const double t = static_cast<double>(i) / columns;
        const double hz = kLowestHz * std::pow(10.0, kDecades * t);
        const auto p = curvePoint(hz, response(hz));
        if (i == 0)
            curve.startNewSubPath(p);
        else
            curve.lineTo(p);
        fill.lineTo(p);
    }
    fill.lineTo(bend(1.0f, 1.0f));
    fill.closeSubPath();
    glow.set(curve, kCurveWidth);
    glow.setUnder(
        [this](juce::Graphics& g) {
            g.setColour(col::traceHalo.withAlpha(kFillAlpha));
            g.fillPath(fill);
        },
        fill.getBounds());
    glow.setOver(
        [this](juce::Graphics& g) {
            for (size_t k = 0; k < bandHz.size(); ++k)
            {
                // On the summed curve at the band's frequency, not at the band's own gain.
                const auto p = curvePoint(bandHz[k], curveBandDb[k]);
                g.setColour(col::traceHalo.withAlpha(kDotHaloAlpha));
                g.fillEllipse(p.x - kDotHalo / 2, p.y - kDotHalo / 2, kDotHalo, kDotHalo);
                g.setColour(col::traceCore);
                g.fillEllipse(p.x - kDotCore / 2, p.y - kDotCore / 2, kDotCore, kDotCore);
            }
        },
        getLocalBounds().toFloat());
    curveValid = true;
}

ScreenPicture::Key EqDisplay::prepareDrawing()
{
    if (!response)
        return { -1.0f };

    // The response at the band centres places the dots and tells whether the curve is still current.
    const auto dotDb = bandLevels();
    if (!curveValid || dotDb != curveBandDb)
    {
        curveBandDb = dotDb;
        rebuildCurve();
    }
    return { flash, static_cast<float>(glow.revision()) };
}

void EqDisplay::paintDrawing(juce::Graphics& g)
{
    if (!response)
        return;

    // Everything is cut to the screen outline when it is made.
    paintGlow(g, glow, faceMask(g)); // with the fill beneath and the dots above
}

} // namespace talmo::ui
