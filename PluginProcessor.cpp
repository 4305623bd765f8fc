#include "PluginProcessor.h"

#include "HostParameters.h"
#include "ParamTable.h"
#include "PluginEditor.h"
#include "state/EditorScale.h"
#include "state/HostState.h"
#include "ui/PanelLayout.h"

#include <algorithm>
#include <array>

namespace
{
juce::NormalisableRange<float> rangeOf(const talmo::ParamDef& row)
{
    return { row.minValue, row.maxValue, 0.0f, row.skew, false };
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
        rawParams.push_back(apvts.getRawParameterValue(row.id));

    presetManager.history = &history;
    presetManager.selectProgram(0); // a new instance sounds like, and reports, factory program 0
    history.clear();                // which is not an edit
}

void TalmoAudioProcessor::prepareToPlay(double sampleRate, int maximumBlockSize)
{
    engine.prepare(sampleRate, maximumBlockSize);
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
        // Each list is in time order, the engine takes one: equal offsets keep the host's first.
        for (int i = 1; i < numHits; ++i)
            for (int j = i; j > 0 && hits[static_cast<size_t>(j - 1)].offset > hits[static_cast<size_t>(j)].offset; --j)
                std::swap(hits[static_cast<size_t>(j - 1)], hits[static_cast<size_t>(j)]);
    }

    const auto params = snapshot();

    buffer.clear();
    if (buffer.getNumChannels() >= 2)
    {
        engine.process(buffer.getWritePointer(0), buffer.getWritePointer(1), n, params, hits.data(), numHits,
                       nullptr);
    }
    else if (buffer.getNumChannels() == 1)
    {
        if (monoScratch.size() < static_cast<size_t>(n))
            monoScratch.resize(static_cast<size_t>(n), 0.0f); // only when the host exceeds its announced block
        float* left = buffer.getWritePointer(0);
        engine.process(left, monoScratch.data(), n, params, hits.data(), numHits, nullptr);
        for (int i = 0; i < n; ++i)
            left[i] = (left[i] + monoScratch[static_cast<size_t>(i)]) * 0.5f;
    }

    midi.clear();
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
        scale = talmo::editorscale::takeFrom(root, talmo::panel::editor.smallestScale, talmo::panel::editor.largestScale);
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
