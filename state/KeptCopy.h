#pragma once

#include <juce_core/juce_core.h>

namespace talmo
{

/** Where a file that cannot be used is kept instead of being overwritten: beside it, "<name> unreadable<.ext>",
    or with " 2", " 3" ... before the extension when that is taken. */
juce::File nextKeptCopy(const juce::File& file);

} // namespace talmo
