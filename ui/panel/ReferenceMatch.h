#pragma once

// "Match kick...": a recorded kick chosen in the load menu or dropped on the main screen becomes the sound
// whose render is closest to it, as talmo-render --match finds it.

#include "state/EditHistory.h"
#include "state/PresetManager.h"
#include "ui/panel/MatchNotice.h"
#include "ui/panel/MatchRun.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace talmo::panel
{

/** Starts a search for a chosen or dropped file, shows its progress and end through its notice, stops it on
    Escape, and plays the match as one undo step that keeps the sound before it as the other A/B sound. The
    user bank is never written. A second file while a search runs is refused (the notice says so). Message
    thread. */
class ReferenceMatch
{
public:
    /** The chooser's patterns: the formats talmo-render --match reads. */
    static constexpr const char* kPatterns = "*.wav;*.wave;*.aif;*.aiff;*.flac";

    ReferenceMatch(PresetManager& presets, EditHistory& history);

    /** Launches the open chooser into holder, as the load menu's imports do (the desktop's chooser where
        installed, else the framework's inside parent); the chosen file is matched. */
    void choose(std::unique_ptr<juce::FileChooser>& holder, juce::Component& parent);

    /** Matches the first of the files (the main screen takes one kick at a time). */
    void dropped(const juce::StringArray& files);

    /** Matches a file; refused while a search runs. */
    void start(const juce::File& reference);

    /** Escape while a search runs stops it; true when the key was used. */
    bool keyPressed(const juce::KeyPress& key);

    /** Takes the running search's progress into the notice; true when the lines shown changed since the last
        tick (a step of the bar, a scroll step, a message ending). */
    bool tick(double nowMs);

    const MatchNotice& notice() const { return shown; }
    MatchNotice& notice() { return shown; }
    MatchRun& run() { return search; }

    /** After the match is played (the panel renders its preview). */
    std::function<void()> onPlayed;

private:
    void ended(const MatchRun::Outcome& outcome);

    PresetManager& presets;
    EditHistory& history;
    MatchNotice shown;
    std::optional<std::pair<juce::String, juce::String>> lastLines; // as the last tick found them
    juce::File chooserFolder; // of the last reference
    MatchRun search { [this](const MatchRun::Outcome& outcome) { ended(outcome); } };

    JUCE_DECLARE_NON_COPYABLE(ReferenceMatch)
};

} // namespace talmo::panel
