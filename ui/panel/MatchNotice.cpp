/*
 * Keeps the text of one match as a small state machine driven by times the caller passes in.
 * started opens the running state, progressed feeds the bar, and each way of ending goes through
 * ended, which stores two lines and a time. lines derives the display from that state and the time
 * passed without changing it, so it can be called at any rate. The times must all come from one
 * millisecond clock.
 */
#include "ui/panel/MatchNotice.h"

#include <algorithm>
#include <cmath>

namespace talmo::panel
{

namespace
{
// With one decimal the largest text is "999.9 DB", which just fills kDbChars; an infinite distance
// is capped to it as well.
constexpr double kShownDbLimit = 999.9;
constexpr int kDbChars = 8;
constexpr const char* kRunningPrefix = "MATCHING ";
constexpr const char* kMatchedPrefix = "MATCHED ";
constexpr const char* kCancelHint = " ESC STOPS";
constexpr const char* kRefusedLine = "ONE AT A TIME - ESC STOPS IT";

juce::String db(double value, int decimals)
{
    return juce::String(std::min(value, kShownDbLimit), decimals) + " DB";
}

/** The display's font has no semicolon; a comma reads the same there. */
juce::String displayable(const juce::String& text)
{
    return text.replaceCharacter(';', ',');
}
} // namespace

juce::String shownFileName(const juce::String& fileName, int width)
{
    // At width 10, "longkick.wav" becomes "..kick.wav": the two dots count towards the width.
    return fileName.length() <= width ? fileName : ".." + fileName.getLastCharacters(std::max(0, width - 2));
}

void MatchNotice::started(const juce::String& fileName)
{
    name = fileName;
    isRunning = true;
    fraction = 0;
    bestDb = 0;
    endedAtMs.reset();
    refusedAtMs.reset();
}

void MatchNotice::progressed(double f, double best)
{
    // Keeps the filled part within the bar, so that neither repeat count in lines goes negative.
    fraction = std::clamp(f, 0.0, 1.0);
    bestDb = best;
}

void MatchNotice::refused(double nowMs)
{
    refusedAtMs = nowMs;
}

void MatchNotice::matched(double distanceDb, double factoryDistanceDb, double nowMs)
{
    ended(kMatchedPrefix + shownFileName(name, kLine1Chars - juce::String(kMatchedPrefix).length()), db(distanceDb, 2) + ", BEST PRESET " + db(factoryDistanceDb, 2), nowMs);
}

void MatchNotice::cancelled(double nowMs)
{
    ended("MATCH STOPPED", "THE SOUND IS AS IT WAS", nowMs);
}

void MatchNotice::failed(const juce::String& message, const juce::String& path, double nowMs)
{
    ended("CANNOT MATCH", path.isEmpty() ? message : message.replace(path, name), nowMs);
}

void MatchNotice::ended(const juce::String& firstLine, const juce::String& secondLine, double nowMs)
{
    isRunning = false;
    first = firstLine;
    second = secondLine;
    endedAtMs = nowMs;
    refusedAtMs.reset();
}

double MatchNotice::showsForMs() const
{
    const int steps = second.length() - kLine2Chars;
    if (steps <= 0)
        return kShowMs;
    return kScrollPasses * (2 * kScrollHoldMs + steps * kScrollStepMs);
}

std::optional<std::pair<juce::String, juce::String>> MatchNotice::lines(double nowMs) const
{
    if (isRunning)
    {
        const bool refusing = refusedAtMs && nowMs - *refusedAtMs < kRefusedMs;
        // Rounding down keeps the bar from looking full early: 0.5 fills 7 of 14 places, 0.99
        // fills 13.
        const int filled = static_cast<int>(std::floor(fraction * kBarChars));
        const auto bar = juce::String::repeatedString("#", filled) + juce::String::repeatedString("-", kBarChars - filled);
        // No distance is shown before the first progress; the padding below keeps the hint in its
        // place.
        const auto best = fraction > 0 ? db(bestDb, 1) : juce::String();
        return std::pair { refusing ? juce::String(kRefusedLine)
                                    : kRunningPrefix + shownFileName(name, kLine1Chars - juce::String(kRunningPrefix).length()),
                           bar + " " + best.paddedRight(' ', kDbChars) + kCancelHint };
    }
    if (!endedAtMs || nowMs - *endedAtMs >= showsForMs())
        return std::nullopt;
    const int steps = second.length() - kLine2Chars;
    if (steps <= 0)
        return std::pair { first, displayable(second) };
    const double pass = 2 * kScrollHoldMs + steps * kScrollStepMs;
    const double into = std::fmod(nowMs - *endedAtMs, pass);
    // The clamp makes both holds: the step count is negative during the first hold and passes
    // steps during the last. With 10 steps, 2250 ms into a pass gives offset 5.
    const int offset = std::clamp(static_cast<int>((into - kScrollHoldMs) / kScrollStepMs), 0, steps);
    return std::pair { first, displayable(second.substring(offset, offset + kLine2Chars)) };
}

} // namespace talmo::panel
