/*
 * Supplies the geometry and paint sequence that derived screens build on. A paint first lets the
 * derived class update itself and return a key, then either draws directly or hands the drawing to
 * ScreenPicture, which calls back only when it needs the content. During that callback
 * pictureBeingMade tells paintGlow which image it may write to.
 */
#include "ui/Screen.h"

#include "ui/GlowTrace.h"

#include <algorithm>
#include <cmath>

namespace talmo::ui
{
namespace
{
constexpr int kFacePoints = 240;
constexpr double kFaceRoot = 1.0 / 3.0; // |cos|^(2/n) with exponent n = 6
constexpr int kMinColumns = 8;
constexpr float kTraceLeft = 0.02f;  // the trace spans 2 % … 98 % of the width
constexpr float kTraceWidth = 0.96f;
constexpr float kPeakHeight = 0.46f; // ±peak lands 4 % inside the band
constexpr float kPeakFloor = 0.0001f;

double signedRoot(double x)
{
    return (x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0)) * std::pow(std::abs(x), kFaceRoot);
}
} // namespace

Screen::Screen(float curvatureAmount)
    : curvature(curvatureAmount)
{
}

void Screen::setSurroundings(ScreenPicture::Backdrop behind, Strip glass)
{
    surroundings.setSurroundings(std::move(behind), std::move(glass));
    setOpaque(true);
    repaint();
}

void Screen::paint(juce::Graphics& g)
{
    // Runs at every paint, even one that reuses the kept picture, because the key decides whether
    // it can be reused.
    const auto key = prepareDrawing();
    if (!surroundings.hasSurroundings())
    {
        paintDrawing(g);
        return;
    }
    surroundings.paint(g, *this, key, [this](juce::Graphics& pg, juce::Image* onto) {
        // Set only while the callback runs, as the image belongs to ScreenPicture; it is null when
        // the drawing goes straight to the component.
        pictureBeingMade = onto;
        paintDrawing(pg);
        pictureBeingMade = nullptr;
    });
}

void Screen::paintGlow(juce::Graphics& g, GlowTrace& glow, const juce::Image& cut)
{
    const juce::Point<int> size { getWidth(), getHeight() };
    if (pictureBeingMade != nullptr)
        glow.paint(g, flash, size, cut, *pictureBeingMade);
    else
        glow.paint(g, flash, size, cut);
}

void Screen::resized()
{
    // The outline comes first so that sizeChanged can already use it; emptying the mask makes
    // faceMask rebuild even at an unchanged scale.
    cachedFace = face();
    mask = {};
    sizeChanged();
}

juce::Path Screen::face() const
{
    const double a = getWidth() / 2.0;
    const double b = getHeight() / 2.0;
    juce::Path path;
    path.preallocateSpace(3 * kFacePoints + 1);
    path.startNewSubPath(static_cast<float>(getWidth()), static_cast<float>(b));
    // Point 0 is the start at the right edge. The cube root pushes points towards the corners: at
    // i = 30 (45°) the cosine 0.707 becomes 0.891 of the half width.
    for (int i = 1; i < kFacePoints; ++i)
    {
        const double theta = i * juce::MathConstants<double>::twoPi / kFacePoints;
        path.lineTo(static_cast<float>(signedRoot(std::cos(theta)) * a + a),
                    static_cast<float>(signedRoot(std::sin(theta)) * b + b));
    }
    path.closeSubPath();
    return path;
}

const juce::Image& Screen::faceMask(juce::Graphics& g) const
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (mask.isValid() && scale == maskScale)
        return mask;
    maskScale = scale;
    // Rounded up to cover a partial last pixel, and at least 1 so that the image stays valid at
    // zero size.
    mask = juce::Image(juce::Image::SingleChannel,
                       juce::jmax(1, static_cast<int>(std::ceil(static_cast<float>(getWidth()) * scale))),
                       juce::jmax(1, static_cast<int>(std::ceil(static_cast<float>(getHeight()) * scale))), true);
    juce::Graphics mg(mask);
    mg.addTransform(juce::AffineTransform::scale(scale));
    mg.setColour(juce::Colours::white);
    mg.fillPath(cachedFace);
    return mask;
}

juce::Point<float> Screen::bend(float u, float v) const
{
    // The centre stays put and the shift grows with the squared distance: with curvature 0.1, (1,
    // 0) lands at 1.05 widths and the corner (1, 1) at 1.1.
    const float d = 1.0f + curvature * (u * u + v * v);
    return { (u * d + 1.0f) * static_cast<float>(getWidth()) / 2.0f,
             (v * d + 1.0f) * static_cast<float>(getHeight()) / 2.0f };
}

juce::Path Screen::wavePath(const std::vector<float>& samples, float yTop, float ySpan, float density,
                            bool singleTrace) const
{
    juce::Path path;
    wavePathInto(path, samples, yTop, ySpan, density, singleTrace);
    return path;
}

void Screen::wavePathInto(juce::Path& out, const std::vector<float>& samples, float yTop, float ySpan, float density,
                          bool singleTrace) const
{
    out.clear();
    const auto n = static_cast<long long>(samples.size());
    if (n < 2)
        return;

    // The floor avoids a division by zero, so a silent buffer gives a flat trace in mid-band.
    float peak = kPeakFloor;
    for (const float s : samples)
        peak = std::max(peak, std::abs(s));

    const int columns = std::max(kMinColumns, static_cast<int>(density * static_cast<float>(getWidth())));
    out.preallocateSpace((singleTrace ? 3 : 6) * columns + 3);
    const auto v = [&](float s) { return (yTop + ySpan * (0.5f - kPeakHeight * s / peak)) * 2.0f - 1.0f; };

    for (int i = 0; i < columns; ++i)
    {
        // With fewer samples than columns, samples repeat: for n = 3 and 8 columns, i = 1 gives
        // first = 0, and last is raised from 0 to 1. The range is thus never empty and
        // minmax_element can be dereferenced.
        const long long first = i * n / columns;
        const long long last = std::min(n, std::max(first + 1, (i + 1) * n / columns));
        const auto [lo, hi] = std::minmax_element(samples.begin() + first, samples.begin() + last);
        const float u = (static_cast<float>(i) * kTraceWidth / static_cast<float>(columns - 1) + kTraceLeft) * 2.0f - 1.0f;

        const auto top = bend(u, v(*hi));
        if (i == 0)
            out.startNewSubPath(top);
        out.lineTo(top);
        if (!singleTrace)
            out.lineTo(bend(u, v(*lo)));
    }
}

void Screen::glowStroke(juce::Graphics& g, const juce::Path& path, float width) const
{
    // The trace is local, so nothing is kept between calls.
    GlowTrace glow;
    glow.set(path, width);
    glow.paint(g, flash, { getWidth(), getHeight() });
}

} // namespace talmo::ui
