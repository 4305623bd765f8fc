#pragma once

// What the preset display shows of a reference-kick match: its progress, then how it ended.

#include "ui/PresetMatrix.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>

namespace talmo::panel
{

/** The two display lines of a match while it runs and for a while after it ended. A message longer than the
    second line scrolls through it: it stands for kScrollHoldMs, moves one character every kScrollStepMs and
    stands again at its end; the display returns to the preset once it has done so twice (a short message:
    after kShowMs). */
class MatchNotice
{
public:
    static constexpr int kLine1Chars = talmo::ui::PresetMatrix::kLine1Chars;
    static constexpr int kLine2Chars = talmo::ui::PresetMatrix::kLine2Chars;
    static constexpr int kBarChars = 14; // with the distance and the Escape hint: the second line's 33
    static constexpr double kShowMs = 4000.0;
    static constexpr double kRefusedMs = 2000.0;
    static constexpr double kScrollHoldMs = 1500.0;
    static constexpr double kScrollStepMs = 150.0;
    static constexpr int kScrollPasses = 2;

    void started(const juce::String& fileName);
    void progressed(double fraction, double bestDistanceDb);
    /** A second match asked for while one runs: said on the first line for kRefusedMs. */
    void refused(double nowMs);

    void matched(double distanceDb, double factoryDistanceDb, double nowMs);
    void cancelled(double nowMs);
    /** message: talmo-render's words, the reference named by its path, which the display names by file name. */
    void failed(const juce::String& message, const juce::String& path, double nowMs);

    /** The lines to show now; none when the display shows the preset. */
    std::optional<std::pair<juce::String, juce::String>> lines(double nowMs) const;



    /** Ends a message that shows after a match (not the progress of one running). */
    void dismiss() { endedAtMs.reset(); }

    bool running() const { return isRunning; }
    /** The whole second line of the message that shows, scrolled or not. */
    const juce::String& message() const { return second; }

private:
    void ended(const juce::String& firstLine, const juce::String& secondLine, double nowMs);
    double showsForMs() const;

    juce::String name, first, second;
    bool isRunning = false;
    double fraction = 0, bestDb = 0;
    std::optional<double> endedAtMs, refusedAtMs;
};

/** The reference's display text: the file name, at most width characters (its end kept, for the extension). */
juce::String shownFileName(const juce::String& fileName, int width);

} // namespace talmo::panel
