/*
 * Writes the parameter tree to a host's blob and restores it. read() checks the header, text and
 * root before it touches the tree, then lets takeChildren remove its children, repairs the
 * parameter values and replaces the whole state at once. write() goes the other way, with
 * addChildren running last before the XML is packed.
 */
#include "HostState.h"

#include "AttributeNumbers.h"
#include "FileRead.h"
#include "XmlFiles.h"

namespace talmo::hoststate
{

namespace
{
constexpr juce::uint32 kMagic = 0x21324356; // the framework's XML-in-binary marker
constexpr int kHeaderBytes = 8;
const juce::Identifier presetIndexId { "presetIndex" };
const juce::Identifier stateVersionId { "stateVersion" };
} // namespace

void write(juce::AudioProcessorValueTreeState& apvts, int presetIndex, juce::MemoryBlock& dest,
           const ChildElements& addChildren)
{
    auto state = apvts.copyState();
    state.setProperty(presetIndexId, presetIndex, nullptr);
    state.setProperty(stateVersionId, kStateVersion, nullptr);
    if (const auto xml = state.createXml())
    {
        if (addChildren)
            addChildren(*xml);
        juce::AudioProcessor::copyXmlToBinary(*xml, dest);
    }
}

std::unique_ptr<juce::XmlElement> readXml(const void* data, int sizeInBytes)
{
    // More than the header must be there before the magic number and length are read; this also
    // keeps the subtraction below positive.
    if (data == nullptr || sizeInBytes <= kHeaderBytes || juce::ByteOrder::littleEndianInt(data) != kMagic)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    const auto length = juce::ByteOrder::littleEndianInt(bytes + 4);
    // A 20-byte blob has room for 12 bytes of text, so a length of 13 is refused.
    if (length == 0 || length > static_cast<juce::uint32>(sizeInBytes - kHeaderBytes))
        return nullptr;
    return parseXmlText(textFromBytes(bytes + kHeaderBytes, length));
}

void dropNonFiniteValues(juce::XmlElement& root)
{
    // The parameter tree takes a parameter's value from any child whose "id" matches, whatever its tag.
    for (auto* child : root.getChildIterator())
        if (child->hasAttribute("value") && !readFiniteFloat(child->getStringAttribute("value")))
            child->removeAttribute("value");
}

void keepParametersWithoutChild(juce::AudioProcessorValueTreeState& apvts, juce::XmlElement& root)
{
    for (auto* p : apvts.processor.getParameters())
    {
        const auto* param = dynamic_cast<const juce::RangedAudioParameter*>(p);
        if (param == nullptr || root.getChildByAttribute("id", param->paramID) != nullptr)
            continue;
        auto* child = root.createNewChildElement("PARAM");
        child->setAttribute("id", param->paramID);
        // getValue() is normalised to 0..1 while the tree stores plain values: on a linear range
        // of 0 to 200, 0.25 is written as 50.
        child->setAttribute("value", static_cast<double>(param->convertFrom0to1(param->getValue())));
    }
}

bool read(juce::AudioProcessorValueTreeState& apvts, const void* data, int sizeInBytes, int maxIndex,
          int& presetIndex, const ChildElements& takeChildren)
{
    const auto xml = readXml(data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(apvts.state.getType().toString()))
        return false;

    if (takeChildren)
        takeChildren(*xml);
    // The order matters: a child stripped of its value still counts as present, so it is not
    // filled with the current value and the parameter falls to its default.
    dropNonFiniteValues(*xml);
    keepParametersWithoutChild(apvts, *xml);
    const auto tree = juce::ValueTree::fromXml(*xml);
    apvts.replaceState(tree);
    presetIndex = juce::jlimit(0, maxIndex, readLeadingInt(tree.getProperty(presetIndexId).toString()));
    return true;
}

} // namespace talmo::hoststate
