/*
 * Stores a positive editor scale in a child element of the state's root and, on the way back,
 * reads it, limits it and strips the element.
 */
#include "EditorScale.h"

#include "AttributeNumbers.h"

namespace talmo::editorscale
{

namespace
{
const juce::String kTag = "TalmoEditor";
const juce::Identifier scaleId { "scale" };
} // namespace

void writeTo(juce::XmlElement& root, float scale)
{
    if (scale > 0.0f)
        root.createNewChildElement(kTag)->setAttribute(scaleId, static_cast<double>(scale));
}

float takeFrom(juce::XmlElement& root, float smallest, float largest)
{
    float scale = 0.0f;
    if (const auto* element = root.getChildByName(kTag))
        if (const auto read = readFiniteFloat(element->getStringAttribute(scaleId)); read && *read > 0.0f)
            scale = juce::jlimit(smallest, largest, *read);
    // Removes duplicates too, and an element whose value was rejected; only the first one was
    // read.
    while (auto* child = root.getChildByName(kTag))
        root.removeChildElement(child, true);
    return scale;
}

} // namespace talmo::editorscale
