#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace talmo
{

/** The leading decimal integer of a text: leading white space and a sign accepted, digits up to the first
    non-digit, no digits gives 0. Saturates instead of wrapping, so an enormous number stays out of range. */
int readLeadingInt(const juce::String& text);

/** The text read as a decimal number and narrowed to 32 bits (text that is not a number reads as 0);
    nothing when the result is NaN or infinite. */
std::optional<float> readFiniteFloat(const juce::String& text);

/** Whether readFiniteFloat reads the whole text as one number: apart from white space around it, nothing is
    left over ("46,5" reads as 46 and "banana" as 0, neither whole). Says nothing about finiteness. */
bool readsWholeNumber(const juce::String& text);

} // namespace talmo
