#include "MidiLearnState.h"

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

void takeFrom(MidiLearn& learn, juce::XmlElement& root)
{
    read(learn, root);
    root.deleteAllChildElementsWithTagName(kTag);
}

HostDelivery::HostDelivery(MidiLearn& l, juce::AudioProcessor& p) : learn(l), processor(p), changesTold(l.changes())
{
    startTimer(kIntervalMs);
}

void HostDelivery::deliver()
{
    if (const auto changes = learn.changes(); changes != changesTold)
    {
        changesTold = changes;
        // A notice without details: a VST3 wrapper compares the count itself and has its host read again which
        // controllers reach the audio; nothing marks the state changed, as a restored state would not be.
        processor.updateHostDisplay(juce::AudioProcessor::ChangeDetails {});
    }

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
