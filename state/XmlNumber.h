#pragma once

#include <juce_core/juce_core.h>

namespace talmo
{

/** A number as the framework writes it into an XML attribute (XmlElement::setAttribute with a double, which
    uses juce::serialiseDouble): whole numbers with one decimal, others with 10 to 20 decimals by magnitude and
    the trailing zeros dropped. The magnitudes parameters take are formatted here without the framework's
    stream formatting, which dominates the cost of writing a bank; all others are passed to the framework. */
juce::String xmlNumber(double value);

} // namespace talmo
