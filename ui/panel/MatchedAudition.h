#pragma once

#include "AuditionGain.h"
#include "state/BrowserSettings.h"
#include "ui/panel/PreviewRender.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The panel's side of a loudness-matched audition: the gain set for the preset just auditioned while the
    browser's switch is on, and its end at the next change of the sound. The gain never outlives this object. */
namespace talmo::panel
{

class MatchedAudition
{
public:
    MatchedAudition(talmo::AuditionGain& outputGain, const talmo::BrowserSettings& browserSettings);
    ~MatchedAudition();

    /** With the switch on, sets the gain that brings the sound of the preview just rendered to the target
        (unity for silence); true when it did. */
    bool matchPreview(const PreviewScratch& rendered);

    /** Back to unity; true when a match ended. */
    bool end();

    /** The gain in force, none when there is no match. */
    std::optional<float> gainDb() const { return matched; }

    /** The preset display's first line, with the gain in force in place of its caption. */
    juce::String firstLine(const juce::String& line1) const;

private:
    talmo::AuditionGain& gain;
    const talmo::BrowserSettings& settings;
    std::optional<float> matched;

    JUCE_DECLARE_NON_COPYABLE(MatchedAudition)
};

} // namespace talmo::panel
