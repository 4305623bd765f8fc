#include "XmlFiles.h"

#include "XmlGuard.h"

#include <set>

namespace talmo
{

namespace
{
/** Whether an element or any element inside it repeats an attribute name. XML forbids it, and the readers
    would disagree about which one counts: attribute lookups see the first, the parameter tree the last. */
bool repeatsAnAttribute(const juce::XmlElement& element)
{
    std::set<juce::String> names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (!names.insert(element.getAttributeName(i)).second)
            return true;
    for (const auto* child : element.getChildIterator())
        if (repeatsAnAttribute(*child))
            return true;
    return false;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text)
{
    if (!isSafeToParse(text))
        return nullptr;
    juce::XmlDocument document(text); // made from text, so it has no source for external entities
    auto root = document.getDocumentElement();
    if (root != nullptr && repeatsAnAttribute(*root))
        return nullptr;
    return root;
}

std::unique_ptr<juce::XmlElement> parseXmlBytes(const std::string& bytes)
{
    return parseXmlText(textFromBytes(bytes.data(), bytes.size()));
}

std::unique_ptr<juce::XmlElement> loadXmlFile(const juce::File& file, size_t maxBytes, ReadFailure* failure)
{
    const auto read = readRegularFile(file, maxBytes);
    if (failure != nullptr)
        *failure = read.failure;
    if (!read.ok())
        return nullptr;
    return parseXmlBytes(read.bytes);
}

bool writeXmlFile(const juce::XmlElement& xml, const juce::File& target)
{
    // XmlElement::writeTo(File) writes through a juce::TemporaryFile and moves it over the target.
    return xml.writeTo(target, juce::XmlElement::TextFormat());
}

} // namespace talmo
