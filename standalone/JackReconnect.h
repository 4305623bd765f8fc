// Opens the JACK audio device and MIDI port again once a JACK server that went away is back.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <optional>

class JackMidiInput;

/** Watches the JACK device from the message thread. A server that shuts down leaves the device closed
    (its shutdown notice closes it); the watcher then releases it and tries every kRetryMs to open the same
    set-up again, which succeeds once the server is back. The MIDI port follows the device. A device the
    user closes or changes meanwhile is left as chosen. */
class JackReconnect : private juce::Timer
{
public:
    static constexpr int kRetryMs = 1000;

    JackReconnect(juce::AudioDeviceManager& devices, JackMidiInput& midi);
    ~JackReconnect() override;

    JackReconnect(const JackReconnect&) = delete;
    JackReconnect& operator=(const JackReconnect&) = delete;

private:
    using Setup = juce::AudioDeviceManager::AudioDeviceSetup;

    void timerCallback() override;
    bool serverIsLost() const;
    bool reopen(const Setup& setup);

    juce::AudioDeviceManager& devices;
    JackMidiInput& midi;
    std::optional<Setup> lostSetup;
};
