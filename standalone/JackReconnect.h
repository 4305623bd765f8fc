// Opens the JACK device again once a JACK server that went away is back.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <optional>

/** Watches the JACK device from the message thread. A server that shuts down leaves the device closed;
    the watcher then releases it, which closes its client, and tries every kRetryMs to open the same set-up
    again, which succeeds once the server is back. A device the user closes or changes meanwhile is left as
    chosen. */
class JackReconnect : private juce::Timer
{
public:
    static constexpr int kRetryMs = 1000;

    explicit JackReconnect(juce::AudioDeviceManager& devices);
    ~JackReconnect() override;

    JackReconnect(const JackReconnect&) = delete;
    JackReconnect& operator=(const JackReconnect&) = delete;

private:
    using Setup = juce::AudioDeviceManager::AudioDeviceSetup;

    void timerCallback() override;
    bool serverIsLost() const;
    bool reopen(const Setup& setup);

    juce::AudioDeviceManager& devices;
    std::optional<Setup> lostSetup;
};
