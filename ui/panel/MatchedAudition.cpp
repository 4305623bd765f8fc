/*
 * Keeps the matched gain and the output gain in step: matchPreview sets both, end clears both, and
 * the destructor returns the output to 0 dB.
 */
#include "MatchedAudition.h"

#include "LoudnessMatch.h"

namespace talmo::panel
{

MatchedAudition::MatchedAudition(talmo::AuditionGain& outputGain, const talmo::BrowserSettings& browserSettings)
    : gain(outputGain), settings(browserSettings)
{
}

MatchedAudition::~MatchedAudition()
{
    gain.setDb(0.0f);
}

bool MatchedAudition::matchPreview(const PreviewScratch& rendered)
{
    if (!settings.matchLoudness())
        return false;
    matched = matchGainDb(previewLoudness(rendered.left, rendered.right));
    // A silent preview has no match, so the output returns to 0 dB instead of keeping the last
    // preset's gain.
    gain.setDb(matched.value_or(0.0f));
    return true;
}

bool MatchedAudition::end()
{
    if (!matched)
        return false;
    matched.reset();
    gain.setDb(0.0f);
    return true;
}

juce::String MatchedAudition::firstLine(const juce::String& line1) const
{
    return matched ? matchedLine(line1, *matched) : line1;
}

} // namespace talmo::panel
