// The stand-alone app's JACK device type, listed where the framework's own would be.
#pragma once

#include "JackDevice.h"

#include <memory>

namespace juce
{
// The framework's device list asks this for its JACK type (see cmake/JuceJackDevice.cmake).
extern AudioIODeviceType* (*createJackAudioIODeviceType)();
} // namespace juce

/** Lists the server's clients that can take (outputs) or give (inputs) audio, and makes JackDevices that play
    to them. A scan reads the server through the open device's client; only when none is open does it open a
    client of its own, for as long as the reading takes. Without libjack or a server it lists nothing. */
class JackDeviceType : public juce::AudioIODeviceType
{
public:
    JackDeviceType();

    /** Makes the framework's device lists hold this type (one for each device manager). */
    static void install();

    /** The set-up a first start plays through when a JACK server answers (none is started): this type, to the
        client that owns the physical playback ports; nullptr where no server answers. */
    static std::unique_ptr<juce::XmlElement> firstStartSetup();

    void scanForDevices() override;
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool forInput) const override;
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputDeviceName,
                                      const juce::String& inputDeviceName) override;

    /** The MIDI events of the cycle being processed, at their frame offsets: filled on the JACK thread before
        each cycle's callback, empty again after it and whenever no JACK device plays. It outlives the devices. */
    const juce::MidiBuffer& cycleMidi() const { return shared.cycleMidi; }

private:
    JackDeviceShared shared;
};
