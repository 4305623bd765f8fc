#include "MidiLearnState.h"

#include "HostState.h"
#include "ParamTable.h"

namespace talmo::midilearnstate
{

namespace
{
constexpr const char* kEntryTag = "CC";
constexpr const char* kNumberAttribute = "number";
constexpr const char* kParamAttribute = "param";
} // namespace

void write(const MidiLearn& learn, juce::XmlElement& root)
{
    const auto& rows = talmo::allParams();
    juce::XmlElement* element = nullptr;
    for (size_t row = 0; row < rows.size(); ++row)
    {
        const int cc = learn.controllerFor(static_cast<int>(row));
        if (cc == MidiLearn::kNone)
            continue;
        if (element == nullptr)
            element = root.createNewChildElement(kTag);
        auto* entry = element->createNewChildElement(kEntryTag);
        entry->setAttribute(kNumberAttribute, cc);
        entry->setAttribute(kParamAttribute, rows[row].id);
    }
}

void read(MidiLearn& learn, const juce::XmlElement& root)
{
    learn.clear();
    const auto* element = root.getChildByName(kTag);
    if (element == nullptr)
        return;
    for (const auto* entry : element->getChildWithTagNameIterator(kEntryTag))
    {
        const auto number = entry->getStringAttribute(kNumberAttribute).trim();
        const int row = talmo::paramIndex(entry->getStringAttribute(kParamAttribute).toRawUTF8());
        if (!number.containsOnly("0123456789") || number.isEmpty() || number.length() > 3)
            continue;
        learn.assign(number.getIntValue(), row);
    }
}

void addToBlob(const MidiLearn& learn, juce::MemoryBlock& blob)
{
    auto xml = talmo::hoststate::readXml(blob.getData(), static_cast<int>(blob.getSize()));
    if (xml == nullptr)
        return;
    xml->deleteAllChildElementsWithTagName(kTag);
    write(learn, *xml);
    blob.reset();
    juce::AudioProcessor::copyXmlToBinary(*xml, blob);
}

void readFromBlob(MidiLearn& learn, juce::ValueTree& parameterTree, const void* data, int sizeInBytes)
{
    const auto xml = talmo::hoststate::readXml(data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(parameterTree.getType().toString()))
        return;
    read(learn, *xml);
    for (auto child = parameterTree.getChildWithName(kTag); child.isValid(); child = parameterTree.getChildWithName(kTag))
        parameterTree.removeChild(child, nullptr);
}

HostDelivery::HostDelivery(MidiLearn& l, juce::AudioProcessor& p) : learn(l), processor(p)
{
    startTimer(kIntervalMs);
}

void HostDelivery::deliver()
{
    const auto& params = processor.getParameters();
    learn.deliver([&params](int row, float normalised) {
        if (row >= params.size())
            return;
        // A switch or a choice is told the step the audio plays, not the controller's raw share.
        auto* param = params[row];
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(param); ranged != nullptr && ranged->isDiscrete())
            normalised = ranged->convertTo0to1(ranged->convertFrom0to1(normalised));
        param->setValueNotifyingHost(normalised);
    });
}

} // namespace talmo::midilearnstate
