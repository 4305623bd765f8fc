#pragma once

// Typed values: text in a parameter's units (as its pop-up shows them) to a plain value, checked.

#include "ParamTable.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace talmo::panel
{

/** What a typed text gives: a plain value in range, or a one-line message saying why there is none. */
struct TypedValue
{
    std::optional<float> plain;
    juce::String message;
};

/** Reads a typed value for a parameter row. A number may carry the unit the pop-up shows or a larger or
    smaller one of its kind ("0.12 kHz", "250 ms" or "0.25 s"); a bare number is in the unit the pop-up
    shows most (Hz, ms, %, dB, st, degrees, bits, the ratio's first term, pan in steps of L100 ... R100).
    A comma is a decimal point as a dot is. A choice is typed by its name, a switch as on/off. A value
    outside the range is refused, not limited, with the range in the message: a typed value is meant
    exactly, and another one in its place would be silently wrong. */
TypedValue parseTypedValue(const talmo::ParamDef& row, const juce::String& text);

/** A decimal number with an optional sign and one decimal point or comma, no exponent; nothing else.
    None for anything else, or a number too large for a double. */
std::optional<double> parseDecimal(const juce::String& text);

} // namespace talmo::panel
