#include "SettingsFile.h"

#include "state/Base64Block.h"
#include "state/FileRead.h"
#include "state/KeptCopy.h"
#include "state/XmlFiles.h"
#include "state/XmlGuard.h"

#include <cstdio>

namespace talmo::settingsfile
{

namespace
{
// The framework's PropertiesFile format and the stand-alone holder's key for the plug-in's state.
constexpr const char* kRootTag = "PROPERTIES";
constexpr const char* kValueTag = "VALUE";
constexpr const char* kNameAttribute = "name";
constexpr const char* kValueAttribute = "val";
constexpr const char* kPluginStateKey = "filterState";

/** Whether an element anywhere inside follows text directly. The framework writes a value held as an element
    out on one line, yet gives such an element the line breaks of an indented layout (a null pointer), which its
    attribute wrapping and its children then write: it crashes. */
bool hasElementAfterText(const juce::XmlElement& element)
{
    bool afterText = false;
    for (const auto* child : element.getChildIterator())
    {
        if (!child->isTextElement() && (afterText || hasElementAfterText(*child)))
            return true;
        afterText = child->isTextElement();
    }
    return false;
}

/** A value as the framework reads it: its first child element written out as text, else its "val" text. */
juce::String valueText(const juce::XmlElement& value)
{
    if (const auto* child = value.getFirstChildElement())
        return child->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
    return value.getStringAttribute(kValueAttribute);
}

/** Whether the framework's parser may be given the value. It finds no element in a text that does not start
    with '<' and stops at once; any other text goes through the guard. */
bool isSafeValue(const juce::String& name, const juce::String& text)
{
    if (text.trimStart().startsWithChar('<') && !isSafeToParse(text))
        return false;
    juce::MemoryBlock state;
    return name != kPluginStateKey || text.isEmpty() || decodeBase64Block(text, state, kMaxSettingsFileBytes);
}
} // namespace

bool isUsable(const juce::File& file)
{
    const auto read = readRegularFile(file, kMaxSettingsFileBytes);
    if (read.failure == ReadFailure::missing)
        return true;
    if (!read.ok())
        return false;
    // The framework parses the file's own bytes as UTF-8: text decoded otherwise is not the text it reads.
    if (encodingOf(read.bytes.data(), read.bytes.size()) == TextEncoding::windows1252)
        return false;
    const auto root = parseXmlBytes(read.bytes);
    if (root == nullptr || !root->hasTagName(kRootTag))
        return false;
    for (const auto* value : root->getChildWithTagNameIterator(kValueTag))
    {
        const auto* element = value->getFirstChildElement();
        if (element != nullptr && hasElementAfterText(*element))
            return false;
        if (!isSafeValue(value->getStringAttribute(kNameAttribute), valueText(*value)))
            return false;
    }
    return true;
}

juce::File setAsideIfUnusable(const juce::File& file)
{
    if (isUsable(file))
        return {};
    // rename() moves whatever stands at the path (a FIFO, a folder, a link) without opening it.
    const auto kept = nextKeptCopy(file);
    if (std::rename(file.getFullPathName().toRawUTF8(), kept.getFullPathName().toRawUTF8()) != 0)
        return {};
    return kept;
}

juce::String setAsideMessage(const juce::File& kept)
{
    return "The settings file could not be read, so TALMO starts with its default settings and sound.\n"
           "The old file was kept as:\n"
           + kept.getFullPathName();
}

} // namespace talmo::settingsfile
