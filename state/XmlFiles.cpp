#include "XmlFiles.h"

#include "XmlGuard.h"

namespace talmo
{

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text)
{
    if (!isSafeToParse(text))
        return nullptr;
    juce::XmlDocument document(text); // made from text, so it has no source for external entities
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> loadXmlFile(const juce::File& file)
{
    return parseXmlText(file.loadFileAsString());
}

bool writeXmlFile(const juce::XmlElement& xml, const juce::File& target)
{
    // XmlElement::writeTo(File) writes through a juce::TemporaryFile and moves it over the target.
    return xml.writeTo(target, juce::XmlElement::TextFormat());
}

} // namespace talmo
