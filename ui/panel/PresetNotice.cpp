/*
 * Sets a notice's headline and end time, and clears it once the caller's clock reaches that time.
 */
#include "PresetNotice.h"

namespace talmo::panel
{

void PresetNotice::show(const juce::String& what, double nowMs)
{
    headline = what;
    untilMs = nowMs + kShowMs;
}

bool PresetNotice::expire(double nowMs)
{
    if (!showing() || nowMs < untilMs)
        return false;
    clear();
    return true;
}

} // namespace talmo::panel
