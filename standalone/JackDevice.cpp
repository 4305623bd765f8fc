/*
 * Runs one JACK client as a JUCE audio device. open() takes over or makes the client, registers
 * its ports and connects the outputs to the chosen client's inputs; start() then installs the
 * callback that the process cycles run. Within a cycle the JACK thread fills the shared MIDI
 * buffer, calls the callback and clears the buffer. Threads meet through atomics, a lock around
 * start and stop, and a spin lock over the callback pointer. A server shutdown only raises a flag,
 * so close() has to come before the device can open again.
 */
#include "JackDevice.h"

#include <cstring>

namespace
{

// Each event in a juce::MidiBuffer takes its bytes, a 32-bit position and a 16-bit size.
constexpr size_t kBytesPerEvent = size_t(JackDevice::kMaxMessageBytes) + sizeof(int32_t) + sizeof(uint16_t);

// Ports are numbered from 1: index 0 gives "out_1" and index 1 gives "out_2".
juce::String outputPortName(int index)
{
    return "out_" + juce::String(index + 1);
}

void silence(float* buffer, jack_nframes_t frames)
{
    std::memset(buffer, 0, sizeof(float) * frames);
}

} // namespace

JackDeviceShared::JackDeviceShared()
{
    // Reserves 256 events of 3 + 4 + 2 = 9 bytes, 2304 bytes in all, so that addEvent() on the
    // JACK thread finds its room already there.
    cycleMidi.ensureSize(size_t(JackDevice::kMaxEventsPerCycle) * kBytesPerEvent);
}

JackDevice::JackDevice(const JackLibrary& library, JackDeviceShared& sharedState, const juce::String& output,
                       const juce::String& input)
    : juce::AudioIODevice(output.isEmpty() ? input : output, kTypeName), outputName(output), inputName(input),
      jack(library), shared(sharedState)
{
}

JackDevice::~JackDevice()
{
    // JACK's callbacks hold a raw pointer to this object, so the client has to go before the
    // members do.
    close();
}

juce::StringArray JackDevice::getOutputChannelNames()
{
    juce::StringArray names;
    for (int i = 0; i < kNumOutputs; ++i)
        names.add(outputPortName(i));
    return names;
}

juce::Array<double> JackDevice::getAvailableSampleRates()
{
    // A rate of 0 means that neither a client nor a scan has supplied one, and the list stays
    // empty.
    if (const double rate = getCurrentSampleRate(); rate > 0.0)
        return { rate };
    return {};
}

juce::Array<int> JackDevice::getAvailableBufferSizes()
{
    if (const int size = getCurrentBufferSizeSamples(); size > 0)
        return { size };
    return {};
}

int JackDevice::getCurrentBufferSizeSamples()
{
    // Until a client is open the last scan answers; from then on it is the size read in
    // openClient() and kept current by bufferSizeChanged().
    return client != nullptr ? bufferSize.load() : shared.graph.bufferSize;
}

double JackDevice::getCurrentSampleRate()
{
    return client != nullptr ? sampleRate : shared.graph.sampleRate;
}

juce::BigInteger JackDevice::getActiveOutputChannels() const
{
    juce::BigInteger channels;
    // Bit i stands for outputs[i]: a value of 3 means both ports, 2 means only "out_2".
    channels.setBitRangeAsInt(0, kNumOutputs, uint32_t(activeOutputs.load()));
    return channels;
}

int JackDevice::getOutputLatencyInSamples()
{
    if (! isOpen())
        return 0;
    jack_latency_range_t range {};
    jack.portGetLatencyRange(outputs[0], JackPlaybackLatency, &range);
    return int(range.max);
}

// The requested rate and period are the server's to choose: a client takes them as they are.
juce::String JackDevice::open(const juce::BigInteger&, const juce::BigInteger& outputChannels, double, int)
{
    // An empty lastError is the sign of success below, so an old message must go first.
    lastError.clear();
    // The dead client is still held until close(), so a new one is refused here rather than opened
    // beside it.
    if (serverGone.load())
        lastError = "The JACK server has shut down";
    else if (client == nullptr && openClient())
        shared.openDevice = this;
    // A client that was already open also gets past this point, and has just its channel mask and
    // connections set again.
    if (lastError.isNotEmpty())
        return lastError;
    activeOutputs.store(outputChannels.getBitRangeAsInt(0, kNumOutputs));
    connectOutputs(outputChannels);
    return {};
}

bool JackDevice::openClient()
{
    // One client per process: libjack keeps one table of the server's clients for the whole process, and two
    // clients updating it as others come and go can leave a real-time thread waiting for ever.
    if (shared.openDevice != nullptr && shared.openDevice != this)
    {
        lastError = "Another JACK device of this application is open";
        return false;
    }
    // Taking the pointer out of the shared state passes ownership here: the type's timer then
    // finds no spare client to close.
    client = std::exchange(shared.spareClient, nullptr);
    // A spare client whose server has shut down is of no use: it is closed, its flag is reset for
    // the next spare, and a fresh client is opened below.
    if (client != nullptr && shared.spareGone.exchange(false))
        jack.closeClient(std::exchange(client, nullptr));
    if (client == nullptr)
        client = jack.openClient();
    if (client == nullptr)
    {
        lastError = "No JACK server answers";
        return false;
    }
    for (int i = 0; i < kNumOutputs; ++i)
        outputs[i] = jack.portRegister(client, outputPortName(i).toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE,
                                       JackPortIsOutput, 0);
    midiInput = jack.portRegister(client, kMidiPort, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    // Rate and size are stored before activation, so they are in place before the first cycle can
    // run.
    sampleRate = double(jack.getSampleRate(client));
    bufferSize.store(int(jack.getBufferSize(client)));
    const bool registered = outputs[0] != nullptr && outputs[1] != nullptr && midiInput != nullptr;
    // libjack accepts callbacks only on an inactive client, so all of them are set before
    // activate().
    if (registered && jack.setProcessCallback(client, process, this) == 0
        && jack.setBufferSizeCallback(client, bufferSizeChanged, this) == 0
        && jack.setXrunCallback(client, xrun, this) == 0)
    {
        // On a client taken over from a scan this replaces the notice that pointed at the shared
        // spareGone flag.
        jack.onShutdown(client, serverShutDown, this);
        if (jack.activate(client) == 0)
            return true;
    }
    lastError = "The JACK client could not register its ports";
    // Closing the client gives back the ports that did register, and the null pointer lets a later
    // open() try again from the start.
    jack.closeClient(client);
    client = nullptr;
    return false;
}

void JackDevice::connectOutputs(const juce::BigInteger& channels)
{
    // Needs an active client, which openClient() has seen to: JACK does not connect the ports of
    // an inactive one.
    const auto destinations = JackGraph::audioPorts(jack, client, outputName, true);
    // Ports pair up by index, whichever channels are on: with only channel 1 chosen, "out_2" goes
    // to the second destination port. A destination with one input gets "out_1" alone.
    for (int i = 0; i < kNumOutputs && i < destinations.size(); ++i)
        if (channels[i])
            jack.connect(client, jack.portName(outputs[i]), destinations[i].toRawUTF8());
}

void JackDevice::close()
{
    // Stopping first lets the callback hear audioDeviceStopped() while the client still exists.
    stop();
    if (client == nullptr)
        return;
    if (shared.openDevice == this)
        shared.openDevice = nullptr;
    if (! serverGone.load())
        jack.deactivate(client);
    jack.closeClient(client);
    client = nullptr;
    // Reset only once the client pointer is null; the other way round, isOpen() would briefly
    // report a dead client as open.
    serverGone.store(false);
    activeOutputs.store(0);
}

void JackDevice::start(juce::AudioIODeviceCallback* newCallback)
{
    // Keeps starts and stops from the message thread and from bufferSizeChanged() apart. The lock
    // is re-entrant, which bufferSizeChanged() relies on when it calls stop() and start() while
    // holding it.
    const juce::ScopedLock startStop(startStopLock);
    // Makes a repeated start, or a stop() with nothing playing, do nothing. A new callback needs
    // an open device, but removing one works even after the server has gone.
    if (newCallback == callback || (newCallback != nullptr && ! isOpen()))
        return;
    // The callback prepares itself before the swap, since a cycle may call it as soon as the
    // pointer is in place.
    if (newCallback != nullptr)
        newCallback->audioDeviceAboutToStart(this);
    juce::AudioIODeviceCallback* previous = nullptr;
    {
        // Taking the lock waits for a cycle that is inside the old callback, so
        // audioDeviceStopped() below cannot overlap with it.
        const juce::SpinLock::ScopedLockType swap(callbackLock);
        previous = std::exchange(callback, newCallback);
    }
    if (previous != nullptr)
        previous->audioDeviceStopped();
}

bool JackDevice::isPlaying()
{
    const juce::ScopedLock startStop(startStopLock);
    return callback != nullptr && isOpen();
}

int JackDevice::process(jack_nframes_t frames, void* device)
{
    auto& self = *static_cast<JackDevice*>(device);
    float* active[kNumOutputs] = {};
    int numActive = 0;
    const int activeBits = self.activeOutputs.load(std::memory_order_relaxed);
    for (int i = 0; i < kNumOutputs; ++i)
    {
        auto* buffer = static_cast<float*>(self.jack.portGetBuffer(self.outputs[i], frames));
        // Each port is cleared, active or not, because JACK does not promise an empty buffer and
        // the early return below would otherwise play what was left there.
        silence(buffer, frames);
        // Active buffers are packed to the front: with bits 2, active[0] is the buffer of "out_2"
        // and numActive is 1.
        if ((activeBits >> i) & 1)
            active[numActive++] = buffer;
    }
    // A failed try means start() is swapping the callback; this cycle stays silent instead of
    // waiting. Returning 0 keeps the client running.
    const juce::SpinLock::ScopedTryLockType lock(self.callbackLock);
    if (! lock.isLocked() || self.callback == nullptr || numActive == 0)
        return 0;
    self.readMidi(frames);
    self.callback->audioDeviceIOCallbackWithContext(nullptr, 0, active, numActive, int(frames), {});
    // Empties the buffer but keeps its storage, so the next cycle can fill it without allocating.
    self.shared.cycleMidi.clear();
    return 0;
}

void JackDevice::readMidi(jack_nframes_t frames)
{
    void* buffer = jack.portGetBuffer(midiInput, frames);
    // The cap and the size limit below together keep a cycle within the storage reserved for the
    // buffer; events past the first 256 are dropped.
    const uint32_t count = std::min(jack.midiGetEventCount(buffer), uint32_t(kMaxEventsPerCycle));
    for (uint32_t i = 0; i < count; ++i)
    {
        jack_midi_event_t event;
        if (jack.midiEventGet(&event, buffer, i) == 0 && event.size > 0 && event.size <= size_t(kMaxMessageBytes))
            shared.cycleMidi.addEvent(event.buffer, int(event.size), int(event.time));
    }
}

// The callback hears of a new period before the first cycle of that length, as it would from a new start.
int JackDevice::bufferSizeChanged(jack_nframes_t frames, void* device)
{
    auto& self = *static_cast<JackDevice*>(device);
    // The new size is stored before the restart, so a callback that asks for it in
    // audioDeviceAboutToStart() gets the new value. A notice that repeats the current size, say
    // 256 after 256, restarts nothing.
    if (self.bufferSize.exchange(int(frames)) == int(frames))
        return 0;
    const juce::ScopedLock startStop(self.startStopLock);
    // The pointer is kept in a local because stop() sets the member to null before start() needs
    // it.
    if (auto* playing = self.callback)
    {
        self.stop();
        self.start(playing);
    }
    return 0;
}

int JackDevice::xrun(void* device)
{
    ++static_cast<JackDevice*>(device)->xruns;
    return 0;
}

void JackDevice::serverShutDown(void* device)
{
    static_cast<JackDevice*>(device)->serverGone.store(true);
}
