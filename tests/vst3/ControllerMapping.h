#pragma once

// A host's side of the VST3 MIDI mapping: an edit controller of the hosted instance's component, asked which
// parameter each MIDI controller drives, and the requests to read the mapping again that it makes.

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

namespace talmo::test
{

/** A second edit controller of the bundle's factory, connected to a hosted instance's component as a host
    connects its one: it sees the same processor. */
class ControllerMapping : public Steinberg::Vst::IComponentHandler
{
public:
    explicit ControllerMapping(juce::AudioPluginInstance& plugin);
    ~ControllerMapping();
    ControllerMapping(const ControllerMapping&) = delete;
    ControllerMapping& operator=(const ControllerMapping&) = delete;

    bool ok() const { return mapping != nullptr; }

    /** The identifier the plug-in maps a controller on a channel (0-15) to, or kNoParamId for none. */
    Steinberg::Vst::ParamID parameterFor(int channel, int controller) const;

    /** How often the plug-in asked this host to read the mapping again (from the plug-in's message thread). */
    std::atomic<int> mappingRestarts { 0 };

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

private:
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IMidiMapping* mapping = nullptr;
};

/** Gives the hosted instance's component a saved state of the plug-in's own form, as a host restores one. */
bool setComponentState(juce::AudioPluginInstance& plugin, const juce::XmlElement& state);

/** The identifiers of every parameter the host lists. */
std::vector<Steinberg::Vst::ParamID> listedIds(juce::AudioPluginInstance& plugin);

} // namespace talmo::test
