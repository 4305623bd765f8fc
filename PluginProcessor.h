#pragma once

#include "AuditionGain.h"
#include "HostControllers.h"
#include "KickEngine.h"
#include "Meters.h"
#include "Params.h"
#include "state/EditHistory.h"
#include "state/MidiLearn.h"
#include "state/MidiLearnState.h"
#include "state/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <vector>

/** The host boundary: parameters, the audio callback, programs and saved state. */
class TalmoAudioProcessor : public juce::AudioProcessor, public talmo::HostControllers
{
public:
    TalmoAudioProcessor();
    ~TalmoAudioProcessor() override = default;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    void prepareToPlay(double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    /** Current plain value of a parameter by identifier, read from its atomic; unknown identifiers give 0. */
    std::function<float(const char*)> currentParams() const;

    /** Every parameter's current value as a sound setting, read by table row: no names, no allocation. */
    talmo::Params snapshot() const;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "TALMO"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 2.5; }
    bool readsController(int controller) const override { return midiLearn.readsController(controller); }
    uint32_t controllerChanges() const override { return midiLearn.changes(); }

    /** 0-99 the factory presets, 100-199 the user slots. The LV2 format publishes its programs as the bundle's
        preset list, written once at build time, when no user's bank is known: there the factory programs only. */
    int getNumPrograms() override
    {
        return wrapperType == wrapperType_LV2 ? PresetManager::kNumFactory : PresetManager::kNumPrograms;
    }
    int getCurrentProgram() override { return presetManager.currentIndex; }
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    juce::AudioProcessorValueTreeState apvts;
    PresetManager presetManager;
    talmo::EditHistory history;
    /** The scale the editor was last shown at; 0 before it first opened. Kept in the saved state. */
    float editorScale = 0.0f;
    talmo::Meters meters;
    std::atomic<bool> triggerRequested { false };
    /** MIDI events of the block being processed that reach the processor beside the host's buffer, at their
        offsets in the block: the stand-alone app's JACK input fills this on the audio thread before each cycle. */
    std::atomic<const juce::MidiBuffer*> cycleMidi { nullptr };
    talmo::KickEngine engine;
    /** Learnt controllers; their values reach the host through midiLearnDelivery. */
    talmo::MidiLearn midiLearn;
    talmo::AuditionGain auditionGain;

private:
    static constexpr int kMaxHitsPerBlock = 64;
    static constexpr int kMaxControllerChangesPerBlock = 64;

    struct ControllerChange
    {
        int offset;
        int row;
        float normalised;
    };

    /** Renders samples start ... end - 1 of the block with the hits that fall there (from hits[firstHit] on,
        in time order); firstHit moves past them. */
    void renderSpan(float* left, float* right, int start, int end, const talmo::Params& params,
                    talmo::MidiHit* hits, int numHits, int& firstHit);

    /** Tells every listener (the host's wrapper) the current value of every parameter. Message thread. */
    void announceParameterValues();

    std::vector<std::atomic<float>*> rawParams;
    std::vector<juce::RangedAudioParameter*> rangedParams; // by table row, for controller values
    talmo::midilearnstate::HostDelivery midiLearnDelivery { midiLearn, *this };
    std::vector<float> monoScratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TalmoAudioProcessor)
};
