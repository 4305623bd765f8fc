#pragma once

// The plug-in's own VST3 process call, made the way a VST3 host makes it, with no framework host code inside it.

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>

namespace talmo::test
{

/** The VST3 component of a hosted instance, or null. */
Steinberg::Vst::IComponent* componentOf(juce::AudioPluginInstance& plugin);

/** Note-ons for one call, in a fixed array. */
struct FixedEventList : Steinberg::Vst::IEventList
{
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::int32 PLUGIN_API getEventCount() override { return count; }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

    std::array<Steinberg::Vst::Event, 16> events {};
    Steinberg::int32 count = 0;
};

/** At most one parameter change of one point for one call, at its offset. */
struct OneParameterChange : Steinberg::Vst::IParameterChanges, Steinberg::Vst::IParamValueQueue
{
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return used ? 1 : 0; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                 Steinberg::int32&) override { return nullptr; }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return used ? 1 : 0; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                           Steinberg::Vst::ParamValue& v) override;
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue,
                                           Steinberg::int32&) override { return Steinberg::kResultFalse; }

    bool used = false;
    Steinberg::Vst::ParamID id = 0;
    Steinberg::Vst::ParamValue value = 0.0;
    Steinberg::int32 offset = 0;
};

/** Calls IAudioProcessor::process of a hosted instance (prepared by its host) with stereo buffers of kBlock. */
class DirectProcess
{
public:
    explicit DirectProcess(juce::AudioPluginInstance& plugin);
    ~DirectProcess();
    DirectProcess(const DirectProcess&) = delete;
    DirectProcess& operator=(const DirectProcess&) = delete;

    bool ok() const { return processor != nullptr; }

    void noteOn(int offset, int pitch);
    void setParameter(juce::AudioProcessorParameter& hosted, double normalised);
    /** A change of the identifier at an offset of the next call, as a host sends a mapped controller's value. */
    void setParameterId(Steinberg::Vst::ParamID id, double normalised, int offset);
    Steinberg::tresult process();
    /** A call for samples start ... start + count - 1 of the block. */
    Steinberg::tresult process(int start, int count);
    /** The largest magnitude in the last call's output. */
    float peak() const;
    /** The left channel of the block. */
    const std::array<float, 256>& left() const { return channels[0]; }

private:
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    std::array<std::array<float, 256>, 2> channels {};
    std::array<float*, 2> channelPointers { channels[0].data(), channels[1].data() };
    Steinberg::Vst::AudioBusBuffers output {};
    FixedEventList events;
    OneParameterChange change;
    Steinberg::Vst::ProcessContext context {};
    Steinberg::Vst::ProcessData data {};
};

} // namespace talmo::test
