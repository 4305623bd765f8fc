#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

/** A JACK MIDI input port for the stand-alone app, open while the JACK audio device is: JUCE's
    JACK device carries audio only, and on Linux its MIDI inputs are ALSA's. */
class JackMidiInput : private juce::ChangeListener
{
public:
    /** The client's name in the JACK graph; its one port is "midi_in". */
    static constexpr const char* clientName = "TALMO MIDI";

    /** Messages go to the collector that feeds the processor's MIDI buffer. */
    JackMidiInput(juce::AudioDeviceManager& devices, juce::MidiMessageCollector& collector);
    ~JackMidiInput() override;

    JackMidiInput(const JackMidiInput&) = delete;
    JackMidiInput& operator=(const JackMidiInput&) = delete;

    /** Opens the port while the JACK device is open and closes it otherwise; a port whose server has
        shut down is closed, and opened again once the device has closed and opened again. Runs on every
        change of the device. */
    void follow();

private:
    struct Client;

    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    juce::AudioDeviceManager& devices;
    juce::MidiMessageCollector& collector;
    std::unique_ptr<Client> client;
    bool serverWasLost = false;
};
