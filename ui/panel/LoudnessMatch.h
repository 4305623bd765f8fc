#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** Loudness-matched audition: every preset auditioned from the browser or the arrows is brought to one
    loudness by a gain on the output. The loudness is the one `talmo-render --analyze` reports for a kick,
    the loudest momentary (400 ms) window, measured on the preview's stereo render. */
namespace talmo::panel
{

inline constexpr double kMatchTargetLufs = -14.0;
/** A nearly silent sound is not raised without bound. */
inline constexpr float kMatchLargestGainDb = 24.0f;

/** The loudest momentary loudness of a stereo render at the preview rate, in LUFS; minus infinity for silence. */
double previewLoudness(const std::vector<float>& left, const std::vector<float>& right);

/** The gain that brings a sound of that loudness to the target, within +-kMatchLargestGainDb; none for silence. */
std::optional<float> matchGainDb(double loudnessLufs);

/** What the preset display shows while a gain is matched: "MATCH -3.2 dB". */
juce::String matchText(float gainDb);

/** The preset display's first line with the matched gain in place of its "PRESET" caption. */
juce::String matchedLine(const juce::String& line1, float gainDb);

} // namespace talmo::panel
