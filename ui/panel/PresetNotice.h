#pragma once

#include <juce_core/juce_core.h>

#include <utility>

/** A failure the preset display shows in place of the current program, for a few seconds or until the next
    preset action. */
namespace talmo::panel
{

inline constexpr const char* kSaveFailed = "SAVE FAILED";
inline constexpr const char* kDeleteFailed = "DELETE FAILED";
inline constexpr const char* kBankNotWritten = "USER BANK NOT WRITTEN";

struct PresetNotice
{
    static constexpr double kShowMs = 4000.0;

    void show(const juce::String& what, double nowMs);

    /** Ends the notice once its time is up; true when it ended now. */
    bool expire(double nowMs);

    bool showing() const { return headline.isNotEmpty(); }
    void clear() { headline.clear(); }

    /** The headline over kBankNotWritten. */
    std::pair<juce::String, juce::String> lines() const { return { headline, kBankNotWritten }; }

    juce::String headline; // empty when no notice shows
    double untilMs = 0;
};

} // namespace talmo::panel
