#include "ui/GlowTrace.h"

#include "ui/Colours.h"

namespace talmo::ui
{
namespace
{
constexpr float kFlashBoost = 0.6f;
} // namespace

juce::Colour GlowTrace::passColour(int pass, float flash)
{
    const auto& p = passes[static_cast<size_t>(pass)];
    if (p.core)
        return col::traceCore;
    const float k = 1.0f + kFlashBoost * flash;
    return col::traceHalo.withAlpha(juce::jmin(p.alpha * k, 1.0f));
}

void GlowTrace::set(const juce::Path& trace, float traceWidth)
{
    source = trace;
    width = traceWidth;
    strokedAtScale = 0;
}

void GlowTrace::clear()
{
    source.clear();
    strokedAtScale = 0;
    for (auto& s : strokes)
        s.clear();
}

void GlowTrace::stroke(float pixelScale)
{
    // Exactly what Graphics::strokePath would make: the curve accuracy follows the physical pixel scale.
    for (size_t i = 0; i < strokes.size(); ++i)
    {
        strokes[i].clear();
        const juce::PathStrokeType type(passes[i].thickness * width, juce::PathStrokeType::curved,
                                        juce::PathStrokeType::rounded);
        type.createStrokedPath(strokes[i], source, {}, pixelScale);
    }
    strokedAtScale = pixelScale;
}

void GlowTrace::paint(juce::Graphics& g, float flash)
{
    if (source.isEmpty())
        return;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale != strokedAtScale)
        stroke(scale);
    for (int i = 0; i < kPasses; ++i)
    {
        g.setColour(passColour(i, flash));
        g.fillPath(strokes[static_cast<size_t>(i)]);
    }
}

} // namespace talmo::ui
