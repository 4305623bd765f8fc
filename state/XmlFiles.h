#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace talmo
{

/** Parses a document; null when it does not parse to a root element, is refused by isSafeToParse, or repeats
    an attribute name within one element (not well-formed XML). */
std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text);

/** Reads a whole file (UTF-8, or Windows-1252 when it is not valid UTF-8) and parses it as parseXmlText does.
    External entities are never resolved. */
std::unique_ptr<juce::XmlElement> loadXmlFile(const juce::File& file);

/** Writes a document in the default text format (UTF-8 declaration, CR LF, 60-column attribute wrapping)
    to a temporary file beside the target, which then replaces the target: an interrupted write leaves the
    old file whole. False when the file could not be written. */
bool writeXmlFile(const juce::XmlElement& xml, const juce::File& target);

} // namespace talmo
