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
    to them. A scan reads the server through the open device's client; when none is open it opens one, which
    the next device to open takes over, and which is closed after kSpareMs when none does: the app starts with
    one client opened and none closed, since every close is a chance for libjack to hang. Without libjack or
    a server it lists nothing. */
class JackDeviceType : public juce::AudioIODeviceType, private juce::Timer
{
public:
    static constexpr int kSpareMs = 2000;

    JackDeviceType();
    ~JackDeviceType() override;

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
    void timerCallback() override;
    void closeSpare();

    JackDeviceShared shared;
};
