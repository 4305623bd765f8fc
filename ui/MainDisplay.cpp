#include "ui/MainDisplay.h"

#include "ui/Colours.h"

#include <algorithm>
#include <cmath>

namespace talmo::ui
{
namespace
{
constexpr float kCurvature = 0.10f;

// Waveform band: the upper part of the screen.
constexpr float kWaveTop = 0.03f;
constexpr float kWaveSpan = 0.58f;
constexpr float kWaveDensity = 0.9f;
constexpr float kWaveWidth = 0.55f;

// Spectrum: bins across 1.2 % … 98.8 % of the width; 0 dB at 44 %, −75 dB and below at 96 % of the height.
constexpr int kMinSpectrumBins = 3;
constexpr float kBinLeft = 0.012f;
constexpr float kBinSpan = 0.976f;
constexpr float kFloorDb = -75.0f;
constexpr float kTopFraction = 0.44f;
constexpr float kLevelSpan = 0.52f;
constexpr float kSpectrumWidth = 1.0f;
constexpr float kShadeTop = 0.45f;
constexpr juce::uint8 kShadeTopAlpha = 0x33;
constexpr juce::uint8 kShadeBottomAlpha = 0x05;
constexpr float kEchoThickness = 0.6f;
constexpr float kEchoDrop = 3.5f;
constexpr juce::uint8 kEchoAlpha = 0x59;

// Playhead on the waveform's horizontal scale: a bright core in a halo, so that it stands out from the grid
// lines it crosses at any scale.
constexpr float kPlayheadLeft = 0.02f;
constexpr float kPlayheadSpan = 0.96f;
constexpr float kPlayheadCoreWidth = 1.2f;
constexpr float kPlayheadHaloWidth = 4.0f;
constexpr juce::uint8 kPlayheadHaloAlpha = 0x80;

// A hit washes the whole screen in the halo colour, fading with the flash.
constexpr float kFlashWashAlpha = 0.24f;
} // namespace

MainDisplay::MainDisplay()
    : Screen(kCurvature)
{
}

void MainDisplay::setWaveform(std::vector<float> samples)
{
    waveform = std::move(samples);
    rebuildWaveform();
}

void MainDisplay::setSpectrum(std::vector<float> levelsDb)
{
    spectrum = std::move(levelsDb);
    rebuildSpectrum();
}

void MainDisplay::sizeChanged()
{
    rebuildWaveform();
    rebuildSpectrum();
}

void MainDisplay::rebuildWaveform()
{
    wavePathInto(trace, waveform, kWaveTop, kWaveSpan, kWaveDensity, false);
    if (trace.isEmpty())
        waveGlow.clear();
    else
        waveGlow.set(trace, kWaveWidth);
}

juce::Point<float> MainDisplay::spectrumPoint(int j, int n, float db) const
{
    const float u = (static_cast<float>(j) * kBinSpan / static_cast<float>(n - 1) + kBinLeft) * 2.0f - 1.0f;
    const float a = (db - kFloorDb) / -kFloorDb;
    const float v = a < 0.0f ? (kTopFraction + kLevelSpan) * 2.0f - 1.0f
                             : ((1.0f - std::min(a, 1.0f)) * kLevelSpan + kTopFraction) * 2.0f - 1.0f;
    return bend(u, v);
}

void MainDisplay::rebuildSpectrum()
{
    spectrumLine.clear();
    spectrumFill.clear();
    spectrumEcho.clear();
    spectrumGlow.clear();
    const int n = static_cast<int>(spectrum.size());
    if (n < kMinSpectrumBins)
        return;

    spectrumLine.preallocateSpace(3 * n);
    spectrumFill.preallocateSpace(3 * n + 9);
    spectrumFill.startNewSubPath(bend(kBinLeft * 2.0f - 1.0f, 1.0f));
    for (int j = 0; j < n; ++j)
    {
        const auto p = spectrumPoint(j, n, spectrum[static_cast<size_t>(j)]);
        if (j == 0)
            spectrumLine.startNewSubPath(p);
        else
            spectrumLine.lineTo(p);
        spectrumFill.lineTo(p);
    }
    spectrumFill.lineTo(bend(kBinSpan, 1.0f));
    spectrumFill.closeSubPath();

    juce::PathStrokeType(kEchoThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath(spectrumEcho, spectrumLine, juce::AffineTransform::translation(0, kEchoDrop));

    // The shaded fill goes beneath the spectrum's glow, its echo above it.
    const auto h = static_cast<float>(getHeight());
    spectrumGlow.set(spectrumLine, kSpectrumWidth);
    spectrumGlow.setUnderShade(spectrumFill, juce::ColourGradient(col::traceHalo.withAlpha(kShadeTopAlpha), 0, kShadeTop * h,
                                                                  col::traceHalo.withAlpha(kShadeBottomAlpha), 0, h, false));
    spectrumGlow.setOver(
        [this](juce::Graphics& g) {
            g.setColour(col::traceHalo.withAlpha(kEchoAlpha));
            g.fillPath(spectrumEcho);
        },
        spectrumEcho.getBounds().expanded(1));
}

std::optional<juce::Line<float>> MainDisplay::playheadLine() const
{
    if (!(playhead > 0.0f && playhead < 1.0f))
        return std::nullopt;
    const float u = (playhead * kPlayheadSpan + kPlayheadLeft) * 2.0f - 1.0f;
    const float d = 1.0f + curvature * (u * u + 1.0f);
    const float x = (u * d + 1.0f) * static_cast<float>(getWidth()) / 2.0f;
    const auto h = static_cast<float>(getHeight());
    return juce::Line<float>(x, (1.0f - d) * h / 2.0f, x, (1.0f + d) * h / 2.0f);
}

juce::Line<float> MainDisplay::clippedToFace(juce::Line<float> vertical) const
{
    // The outline |X / a|⁶ + |Y / b|⁶ = 1 is 2b(1 − |X / a|⁶)^(1/6) high at X from the centre.
    const float a = static_cast<float>(getWidth()) / 2, b = static_cast<float>(getHeight()) / 2;
    const float across = std::abs(vertical.getStartX() - a) / a;
    const float half = across >= 1.0f ? 0.0f : b * std::pow(1.0f - std::pow(across, 6.0f), 1.0f / 6.0f);
    const float top = std::max(std::min(vertical.getStartY(), vertical.getEndY()), b - half);
    const float bottom = std::min(std::max(vertical.getStartY(), vertical.getEndY()), b + half);
    return { vertical.getStartX(), top, vertical.getStartX(), std::max(top, bottom) };
}

void MainDisplay::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

ScreenPicture::Key MainDisplay::prepareDrawing()
{
    const auto line = playheadLine();
    return { flash, line ? line->getStartX() : -1.0f, static_cast<float>(waveGlow.revision()),
             static_cast<float>(spectrumGlow.revision()) };
}

void MainDisplay::paintDrawing(juce::Graphics& g)
{
    // The traces and fills are cut to the screen outline when they are made, the playhead as it is drawn.
    const auto& cut = faceMask(g);
    if (flash > 0.0f)
    {
        // In its own state: the pictures drawn next take the context's opacity.
        const juce::Graphics::ScopedSaveState state(g);
        g.setColour(col::traceHalo.withAlpha(juce::jmin(1.0f, kFlashWashAlpha * flash)));
        g.fillPath(facePath());
    }
    paintGlow(g, waveGlow, cut);

    paintGlow(g, spectrumGlow, cut);

    if (const auto line = playheadLine())
    {
        const auto shown = clippedToFace(*line);
        g.setColour(col::traceHalo.withAlpha(kPlayheadHaloAlpha));
        g.drawLine(shown, kPlayheadHaloWidth);
        g.setColour(col::traceCore);
        g.drawLine(shown, kPlayheadCoreWidth);
    }
}

} // namespace talmo::ui
