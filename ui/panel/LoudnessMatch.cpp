/*
 * Measures a preview's loudest moment and turns it into a bounded gain and the text that shows it.
 */
#include "LoudnessMatch.h"

#include "PreviewRender.h"
#include "tools/render/MomentaryLoudness.h"

#include <algorithm>
#include <cmath>

namespace talmo::panel
{

double previewLoudness(const std::vector<float>& left, const std::vector<float>& right)
{
    return talmo::cli::maxMomentaryLoudness({ left, right }, static_cast<int>(kPreviewRate));
}

std::optional<float> matchGainDb(double loudnessLufs)
{
    // Minus infinity would otherwise clamp to the largest boost.
    if (!std::isfinite(loudnessLufs))
        return std::nullopt;
    // A sound at -20 LUFS gets +6 dB; one at -50 would need 36 and gets 24.
    return std::clamp(static_cast<float>(kMatchTargetLufs - loudnessLufs), -kMatchLargestGainDb, kMatchLargestGainDb);
}

juce::String matchText(float gainDb)
{
    // Without this, 0.04 would read "+0.0".
    const float shown = std::abs(gainDb) < 0.05f ? 0.0f : gainDb;
    return "MATCH " + juce::String(shown > 0 ? "+" : "") + juce::String(shown, 1) + " dB";
}

juce::String matchedLine(const juce::String& line1, float gainDb)
{
    constexpr const char* kCaption = "PRESET  ";
    const auto rest = line1.startsWith(kCaption) ? line1.substring(juce::String(kCaption).length()) : line1;
    return matchText(gainDb) + "  " + rest;
}

} // namespace talmo::panel
