#include "PluginProcessor.h"

#include "HostParameters.h"
#include "ParamTable.h"
#include "PluginEditor.h"
#include "state/EditorScale.h"
#include "state/HostState.h"
#include "ui/PanelLayout.h"

#include <algorithm>
#include <array>
#include <dlfcn.h>

namespace
{
// The match search's resampler brings the OpenMP runtime into the module. A host that unloads the plug-in
// would unload it too, with its worker threads running or its start-up allocation left behind: it stays for
// the life of the process.
[[maybe_unused]] const bool openMpKept = dlopen("libgomp.so.1", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;

juce::NormalisableRange<float> rangeOf(const talmo::ParamDef& row)
{
    return { row.minValue, row.maxValue, 0.0f, row.skew, false };
}

/** Puts the first count events in time order, equal offsets in the order they came: the host's first. Each
    list arrives in time order, so the sort has little to do. */
template <class Event, size_t N>
void sortByOffset(std::array<Event, N>& events, int count)
{
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && events[static_cast<size_t>(j - 1)].offset > events[static_cast<size_t>(j)].offset; --j)
            std::swap(events[static_cast<size_t>(j - 1)], events[static_cast<size_t>(j)]);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout TalmoAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& row : talmo::allParams())
    {
        const juce::ParameterID id { row.id, 1 };
        switch (row.kind)
        {
            case talmo::ParamKind::Float:
                layout.add(std::make_unique<talmo::FloatParameter>(
                    id, row.name, rangeOf(row), row.defaultValue,
                    [&row](float value, int) { return juce::String(talmo::formatParamValue(row, value)); }));
                break;
            case talmo::ParamKind::Choice:
                layout.add(std::make_unique<talmo::ChoiceParameter>(
                    id, row.name, juce::StringArray::fromTokens(row.choices, "|", ""),
                    static_cast<int>(row.defaultValue)));
                break;
            case talmo::ParamKind::Bool:
                layout.add(std::make_unique<talmo::BoolParameter>(id, row.name, row.defaultValue > 0.5f));
                break;
        }
    }
    return layout;
}

TalmoAudioProcessor::TalmoAudioProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "PARAMETERS", createParameterLayout()),
      presetManager(apvts, PresetManager::presetFolder()),
      history(apvts, presetManager)
{
    engine.meters = &meters;
    for (const auto& row : talmo::allParams())
    {
        rawParams.push_back(apvts.getRawParameterValue(row.id));
        rangedParams.push_back(apvts.getParameter(row.id));
    }

    presetManager.history = &history;
    presetManager.selectProgram(0); // a new instance sounds like, and reports, factory program 0
    history.clear();                // which is not an edit
}

void TalmoAudioProcessor::prepareToPlay(double sampleRate, int maximumBlockSize)
{
    engine.prepare(sampleRate, maximumBlockSize);
    auditionGain.prepare(sampleRate);
    monoScratch.assign(static_cast<size_t>(std::max(maximumBlockSize, 512)), 0.0f);
    setLatencySamples(engine.latencySamples());
    if (wrapperType == wrapperType_LV2)
        announceParameterValues();
}

void TalmoAudioProcessor::announceParameterValues()
{
    // The values were set before the host's wrapper listened (construction, program 0); the LV2 wrapper tracks
    // parameters through notifications for its property messages and would otherwise never hear them. The VST3
    // wrapper reads the values itself, and would send notifications made here to its host with the next process
    // call, after the host may have restored a state: the host would then set program 0's values again.
    for (auto* param : getParameters())
        param->sendValueChangedMessageToListeners(param->getValue());
}

bool TalmoAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() || out == juce::AudioChannelSet::mono();
}

std::function<float(const char*)> TalmoAudioProcessor::currentParams() const
{
    return [this](const char* id) {
        const int row = talmo::paramIndex(id);
        return row < 0 ? 0.0f : rawParams[static_cast<size_t>(row)]->load(std::memory_order_relaxed);
    };
}

talmo::Params TalmoAudioProcessor::snapshot() const
{
    auto params = talmo::Params::withFallbacks();
    const auto& rows = talmo::allParams();
    for (size_t i = 0; i < rows.size(); ++i)
        params.set(rows[i], rawParams[i]->load(std::memory_order_relaxed));
    return params;
}

void TalmoAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();

    std::array<talmo::MidiHit, kMaxHitsPerBlock> hits;
    int numHits = 0;
    if (triggerRequested.exchange(false))
        hits[static_cast<size_t>(numHits++)] = { 0, 36 };

    const auto addNoteOns = [&](const juce::MidiBuffer& events) {
        for (const auto event : events)
        {
            if (numHits >= kMaxHitsPerBlock)
                break;
            const auto* bytes = event.data;
            if (event.numBytes < 3 || (bytes[0] & 0xF0) != 0x90 || bytes[2] == 0)
                continue;
            const int offset = std::clamp(event.samplePosition, 0, std::max(n - 1, 0));
            hits[static_cast<size_t>(numHits++)] = { offset, bytes[1] };
        }
    };
    addNoteOns(midi);
    if (const auto* extra = cycleMidi.load(std::memory_order_acquire); extra != nullptr && ! extra->isEmpty())
    {
        addNoteOns(*extra);
        sortByOffset(hits, numHits); // the engine takes one list
    }

    std::array<ControllerChange, kMaxControllerChangesPerBlock> changes;
    int numChanges = 0;
    const auto addControllers = [&](const juce::MidiBuffer& events) {
        for (const auto event : events)
        {
            if (numChanges >= kMaxControllerChangesPerBlock)
                break;
            const auto* bytes = event.data;
            if (event.numBytes < 3 || (bytes[0] & 0xF0) != 0xB0)
                continue;
            const int row = midiLearn.take(bytes[1]);
            if (row < 0 || static_cast<size_t>(row) >= rangedParams.size() || rangedParams[static_cast<size_t>(row)] == nullptr)
                continue;
            const int offset = std::clamp(event.samplePosition, 0, std::max(n - 1, 0));
            changes[static_cast<size_t>(numChanges++)] = { offset, row, static_cast<float>(bytes[2] & 0x7F) / 127.0f };
        }
    };
    addControllers(midi);
    if (const auto* extra = cycleMidi.load(std::memory_order_acquire); extra != nullptr && ! extra->isEmpty())
    {
        addControllers(*extra);
        sortByOffset(changes, numChanges);
    }

    auto params = snapshot();
    const auto& rows = talmo::allParams();
    // A controller's value the host has not been told yet stands in for the parameter's older one.
    if (midiLearn.anyUndelivered())
        for (size_t row = 0; row < rows.size(); ++row)
            if (float normalised = 0; midiLearn.undelivered(static_cast<int>(row), normalised) && rangedParams[row] != nullptr)
                params.set(rows[row], rangedParams[row]->convertFrom0to1(normalised));

    buffer.clear();
    const bool stereo = buffer.getNumChannels() >= 2;
    if (buffer.getNumChannels() == 1 && monoScratch.size() < static_cast<size_t>(n))
        monoScratch.resize(static_cast<size_t>(n), 0.0f); // only when the host exceeds its announced block
    if (buffer.getNumChannels() >= 1)
    {
        float* left = buffer.getWritePointer(0);
        float* right = stereo ? buffer.getWritePointer(1) : monoScratch.data();
        // The block is rendered in spans, each controller's value taking effect at its own sample.
        int start = 0, firstHit = 0;
        for (int c = 0; c <= numChanges; ++c)
        {
            const int end = c < numChanges ? changes[static_cast<size_t>(c)].offset : n;
            if (end > start || c == numChanges)
                renderSpan(left, right, start, end, params, hits.data(), numHits, firstHit);
            start = std::max(start, end);
            if (c < numChanges)
            {
                const auto& change = changes[static_cast<size_t>(c)];
                const auto row = static_cast<size_t>(change.row);
                params.set(rows[row], rangedParams[row]->convertFrom0to1(change.normalised));
                midiLearn.post(change.row, change.normalised);
            }
        }
        if (!stereo)
            for (int i = 0; i < n; ++i)
                left[i] = (left[i] + monoScratch[static_cast<size_t>(i)]) * 0.5f;
    }
    auditionGain.process(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);

    midi.clear();
}

void TalmoAudioProcessor::renderSpan(float* left, float* right, int start, int end, const talmo::Params& params,
                                     talmo::MidiHit* hits, int numHits, int& firstHit)
{
    const int first = firstHit;
    while (firstHit < numHits && (hits[firstHit].offset < end || end <= start))
        hits[firstHit++].offset -= start;
    engine.process(left + start, right + start, end - start, params, hits + first, firstHit - first, nullptr);
}

juce::AudioProcessorEditor* TalmoAudioProcessor::createEditor()
{
    return new TalmoAudioProcessorEditor(*this);
}

void TalmoAudioProcessor::setCurrentProgram(int index)
{
    presetManager.selectProgram(index);
    // A VST3 host learns the new values when it reads them all again, which this asks for.
    updateHostDisplay(ChangeDetails().withProgramChanged(true));
}

const juce::String TalmoAudioProcessor::getProgramName(int index)
{
    return juce::String::fromUTF8(presetManager.program(index).displayName().c_str());
}

void TalmoAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    talmo::hoststate::write(apvts, presetManager.currentIndex, destData, [this](juce::XmlElement& root) {
        history.ab().writeTo(root);
        talmo::editorscale::writeTo(root, editorScale);
        talmo::midilearnstate::write(midiLearn, root);
    });
}

void TalmoAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // The selected program is not applied again: the parameter values come from the state alone.
    int index = 0;
    talmo::AbSounds pair;
    float scale = 0.0f;
    const auto takeChildren = [&](juce::XmlElement& root) {
        pair = talmo::AbSounds::takeFrom(root, PresetManager::kNumPrograms - 1);
        const auto& sizing = talmo::ui::layout::editor;
        scale = talmo::editorscale::takeFrom(root, sizing.smallestScale, sizing.largestScale);
        talmo::midilearnstate::takeFrom(midiLearn, root);
    };
    if (talmo::hoststate::read(apvts, data, sizeInBytes, PresetManager::kNumPrograms - 1, index, takeChildren))
    {
        presetManager.currentIndex = index;
        // The steps describe the sound the state replaced.
        history.clear();
        history.setAb(std::move(pair));
        if (scale > 0.0f)
            editorScale = scale;
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TalmoAudioProcessor();
}
