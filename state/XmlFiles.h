#pragma once

#include "FileRead.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace talmo
{

/** Parses a document; null when it does not parse to a root element, is refused by isSafeToParse, or repeats
    an attribute name within one element (not well-formed XML). */
std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text);

/** Decodes bytes read from a file (textFromBytes) and parses them as parseXmlText does. */
std::unique_ptr<juce::XmlElement> parseXmlBytes(const std::string& bytes);

/** Reads a regular file of at most maxBytes (readRegularFile), decodes it (textFromBytes) and parses it as
    parseXmlText does. External entities are never resolved. Null when the file cannot be read or parsed;
    failure, when given, receives why the file was not read (none when it was read but did not parse). */
std::unique_ptr<juce::XmlElement> loadXmlFile(const juce::File& file, size_t maxBytes,
                                             ReadFailure* failure = nullptr);

/** Writes a document in the default text format (UTF-8 declaration, CR LF, 60-column attribute wrapping)
    to a temporary file beside the target, which then replaces the target: an interrupted write leaves the
    old file whole. False when the document could not be written whole (a full disk): the target is then
    left as it was. */
bool writeXmlFile(const juce::XmlElement& xml, const juce::File& target);

} // namespace talmo
