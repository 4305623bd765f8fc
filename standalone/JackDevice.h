// The stand-alone app's JACK device: one client, "TALMO", with the two audio outputs and the MIDI input.
#pragma once

#include "JackGraph.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

class JackDevice;

/** What the JACK device type shares with the devices it makes, and keeps after them. */
struct JackDeviceShared
{
    JackDeviceShared();

    juce::MidiBuffer cycleMidi; // the MIDI events of the cycle being processed, at their frame offsets
    JackGraph graph;            // the server as the last scan saw it
    JackDevice* openDevice = nullptr; // the device whose client is open; message thread
    jack_client_t* spareClient = nullptr; // a scan's client, for the next device to open with; message thread
    std::atomic<bool> spareGone { false }; // the spare client's server has shut down
};

/** Plays through one JACK client, opened with the device (or taken over from the type's last scan) and closed
    with it on the message thread. Its MIDI input reaches the processor in the cycle the events arrive in:
    before each cycle's callback the port's events go into the shared cycle buffer at their frame offsets,
    and the buffer is empty again when the callback returns. A server that shuts down leaves the device closed (isOpen() is false) with its client,
    which only close() releases: libjack forbids closing a client in its shutdown notice, and a client
    opened while a dead one is left makes libjack cancel the dead one's threads wherever they are. The JACK
    thread allocates nothing and never waits for a lock. */
class JackDevice : public juce::AudioIODevice
{
public:
    static constexpr const char* kTypeName = "JACK";
    static constexpr const char* kClientName = JackLibrary::kClientName;
    static constexpr const char* kMidiPort = "midi_in";
    static constexpr int kNumOutputs = 2;
    static constexpr int kMaxEventsPerCycle = 256;
    static constexpr int kMaxMessageBytes = 3; // longer messages (system exclusive) mean nothing to a kick

    /** Plays to the audio inputs of the client OUTPUT; INPUT only names the source the set-up chose. */
    JackDevice(const JackLibrary& jack, JackDeviceShared& shared, const juce::String& output,
               const juce::String& input);
    ~JackDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override { return getCurrentBufferSizeSamples(); }

    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                      double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return client != nullptr && ! serverGone.load(); }
    void start(juce::AudioIODeviceCallback* callback) override;
    void stop() override { start(nullptr); }
    bool isPlaying() override;
    juce::String getLastError() override { return lastError; }

    int getCurrentBufferSizeSamples() override;
    double getCurrentSampleRate() override;
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override;
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override;
    int getInputLatencyInSamples() override { return 0; }
    int getXRunCount() const noexcept override { return xruns.load(); }

    /** Whether the server this device plays to has shut down (its client is left for close()). */
    bool serverIsGone() const { return serverGone.load(); }
    /** The open client, or nullptr. Message thread. */
    jack_client_t* jackClient() const { return client; }

    const juce::String outputName, inputName;

private:
    bool openClient();
    void connectOutputs(const juce::BigInteger& channels);
    void readMidi(jack_nframes_t frames);

    static int process(jack_nframes_t frames, void* device);
    static int bufferSizeChanged(jack_nframes_t frames, void* device);
    static int xrun(void* device);
    static void serverShutDown(void* device);

    const JackLibrary& jack;
    JackDeviceShared& shared;
    jack_client_t* client = nullptr;
    jack_port_t* outputs[kNumOutputs] = {};
    jack_port_t* midiInput = nullptr;
    juce::String lastError;

    std::atomic<bool> serverGone { false };
    std::atomic<int> activeOutputs { 0 }; // a bit per output port
    std::atomic<int> bufferSize { 0 };
    std::atomic<int> xruns { 0 };
    double sampleRate = 0.0;

    juce::CriticalSection startStopLock;  // message thread and JACK's notification thread
    juce::SpinLock callbackLock;          // the JACK thread only tries it
    juce::AudioIODeviceCallback* callback = nullptr;
};
