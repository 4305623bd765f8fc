// The stand-alone app's JACK device against a real JACK server (tests/jack/with_server.sh starts one): one
// client carrying the audio outputs and the MIDI input, open exactly while the device is, and each note heard
// at its frame in the cycle it arrives in.

#include "standalone/JackDeviceType.h"
#include "tests/processor/ProcessorTestSupport.h"
#include "tests/realtime/Interpose.h"

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr int kNote = 36;
constexpr float kOnsetLevel = 1.0e-4f;
const std::vector<std::string> kAppPorts = { "TALMO:out_1", "TALMO:out_2", "TALMO:midi_in" };

/** Delivers the device manager's change messages (which the app's message loop would) and waits until the
    condition holds. */
bool pumpUntil(juce::AudioDeviceManager& devices, const std::function<bool()>& condition, int milliseconds = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        devices.dispatchPendingMessages();
        juce::Thread::sleep(10);
    }
    return true;
}

/** The test's own JACK client, with MIDI ports only: counts the clients that register, lists ports, and
    plays a note-on at a chosen offset of its next cycle. */
class TestClient
{
public:
    TestClient()
    {
        client = jack_client_open("talmo-test", JackNoStartServer, nullptr);
        if (client == nullptr)
            return;
        out = jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_port_register(client, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client, process, this);
        jack_set_client_registration_callback(client, registered, this);
        jack_activate(client);
    }
    ~TestClient()
    {
        if (client != nullptr)
            jack_client_close(client);
    }

    bool ready() const { return client != nullptr && out != nullptr; }
    jack_client_t* handle() const { return client; }

    /** The full names of a client's ports, in the server's order. */
    std::vector<std::string> portsOf(const std::string& owner) const
    {
        std::vector<std::string> names;
        if (const char** ports = jack_get_ports(client, ("^" + owner + ":").c_str(), nullptr, 0))
        {
            for (const char** port = ports; *port != nullptr; ++port)
                names.emplace_back(*port);
            jack_free(ports);
        }
        return names;
    }
    bool connectTo(const std::string& port) { return jack_connect(client, jack_port_name(out), port.c_str()) == 0; }
    int registrations() const { return registered_.load(); }
    int unregistrations() const { return unregistered_.load(); }

    /** The note goes out at OFFSET of the next cycle; noteFrame() is then its frame on the server's clock. */
    void sendNoteAt(int offset)
    {
        sent.store(-1);
        requested.store(offset);
    }
    int64_t noteFrame() const { return sent.load(); }

private:
    static int process(jack_nframes_t frames, void* arg)
    {
        auto& self = *static_cast<TestClient*>(arg);
        void* buffer = jack_port_get_buffer(self.out, frames);
        jack_midi_clear_buffer(buffer);
        const int offset = self.requested.load();
        if (offset >= 0 && offset < int(frames))
        {
            const jack_midi_data_t noteOn[3] = { 0x90, kNote, 100 };
            jack_midi_event_write(buffer, jack_nframes_t(offset), noteOn, 3);
            self.requested.store(-1);
            self.sent.store(int64_t(jack_last_frame_time(self.client)) + offset);
        }
        return 0;
    }
    static void registered(const char*, int isRegistered, void* arg)
    {
        auto& self = *static_cast<TestClient*>(arg);
        ++(isRegistered != 0 ? self.registered_ : self.unregistered_);
    }

    jack_client_t* client = nullptr;
    jack_port_t* out = nullptr;
    std::atomic<int> requested { -1 };
    std::atomic<int64_t> sent { -1 };
    std::atomic<int> registered_ { 0 };
    std::atomic<int> unregistered_ { 0 };
};

/** Plays the processor as the app's player does, its MIDI from the JACK device's cycle buffer, and records
    the left output from where it is armed, with the server's frame of the first recorded sample. It also counts
    what the JACK thread allocates and locks from the first cycle after arming to the end of the recording. */
class Recorder : public juce::AudioIODeviceCallback
{
public:
    static constexpr int kFrames = 8192;

    explicit Recorder(const JackDeviceType& type)
    {
        processor.cycleMidi.store(&type.cycleMidi());
        recording.resize(kFrames);
    }

    void arm()
    {
        recorded.store(0);
        armed.store(true);
    }
    bool started() const { return armed.load() && recorded.load() > 0; }
    bool done() const { return ! armed.load() && recorded.load() == kFrames; }
    int64_t firstFrame() const { return startFrame.load(); }
    std::optional<int> onset() const
    {
        for (int i = 0; i < kFrames; ++i)
            if (std::abs(recording[size_t(i)]) > kOnsetLevel)
                return i;
        return std::nullopt;
    }
    talmo::test::RealTimeCounts seen() const { return counts; }
    int startsWithBlock() const { return startedWith.load(); }

    void audioDeviceAboutToStart(juce::AudioIODevice* device) override
    {
        jack = dynamic_cast<JackDevice*>(device);
        processor.prepareToPlay(device->getCurrentSampleRate(), device->getCurrentBufferSizeSamples());
        startedWith.store(device->getCurrentBufferSizeSamples());
    }
    void audioDeviceStopped() override {}

    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs,
                                          int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        juce::AudioBuffer<float> buffer(outputs, numOutputs, numSamples);
        juce::MidiBuffer hostMidi;
        processor.processBlock(buffer, hostMidi);
        if (! armed.load())
            return;
        int at = recorded.load();
        if (at == 0)
        {
            startFrame = int64_t(jack_last_frame_time(jack->jackClient()));
            watch.emplace();
        }
        for (int i = 0; i < numSamples && at < kFrames; ++i)
            recording[size_t(at++)] = outputs[0][i];
        if (at == kFrames)
        {
            counts = watch->counts();
            watch.reset();
            armed.store(false);
        }
        recorded.store(at);
    }

private:
    TalmoAudioProcessor processor;
    JackDevice* jack = nullptr;
    std::vector<float> recording;
    std::atomic<bool> armed { false };
    std::atomic<int> recorded { 0 };
    std::atomic<int> startedWith { 0 };
    std::atomic<int64_t> startFrame { 0 };
    std::optional<talmo::test::Watch> watch;
    talmo::test::RealTimeCounts counts;
};

/** The recorder plays from the device for its lifetime, in place of the device manager. */
class Playing
{
public:
    Playing(juce::AudioIODevice& playedBy, Recorder& recorder) : device(playedBy)
    {
        device.stop();
        device.start(&recorder);
    }
    ~Playing() { device.stop(); }
    Playing(const Playing&) = delete;
    Playing& operator=(const Playing&) = delete;

private:
    juce::AudioIODevice& device;
};

/** Where the kick starts in a fresh processor's output for a note at the first sample, blocks of BLOCK. */
int referenceOnset(double rate, int block)
{
    auto processor = talmo::test::preparedProcessor(rate, block);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < Recorder::kFrames; start += block)
    {
        midi.clear();
        if (start == 0)
            midi.addEvent(talmo::test::noteOn(1, kNote), 0);
        processor->processBlock(buffer, midi);
        for (int i = 0; i < block; ++i)
            if (std::abs(buffer.getSample(0, i)) > kOnsetLevel)
                return start + i;
    }
    return -1;
}

class JackDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(other.ready()) << "no JACK server";
        JackDeviceType::install();
        devices.initialise(0, 2, nullptr, false);
    }

    bool choose(const char* type)
    {
        devices.setCurrentAudioDeviceType(type, true);
        auto* device = devices.getCurrentAudioDevice();
        return device != nullptr && device->isOpen();
    }

    JackDeviceType& jackType()
    {
        for (auto* type : devices.getAvailableDeviceTypes())
            if (auto* jack = dynamic_cast<JackDeviceType*>(type))
                return *jack;
        throw std::runtime_error("no JACK device type");
    }

    bool appPortsAre(const std::vector<std::string>& expected)
    {
        return pumpUntil(devices, [&] { return other.portsOf("TALMO") == expected; });
    }

    TestClient other;
    juce::AudioDeviceManager devices;
};

TEST_F(JackDeviceTest, OneClientCarriesTheOutputsAndTheMidiInputExactlyWhileTheDeviceIsOpen)
{
    ASSERT_TRUE(choose("JACK"));
    EXPECT_TRUE(appPortsAre(kAppPorts)) << "JACK open";
    EXPECT_TRUE(other.portsOf("TALMO MIDI").empty());

    choose("ALSA");
    EXPECT_TRUE(appPortsAre({})) << "after switching to ALSA";

    ASSERT_TRUE(choose("JACK"));
    EXPECT_TRUE(appPortsAre(kAppPorts)) << "after switching back to JACK";

    devices.closeAudioDevice();
    EXPECT_TRUE(appPortsAre({})) << "after closing the device";
}

TEST_F(JackDeviceTest, NoClientWhileAnotherDeviceTypeIsCurrent)
{
    choose("ALSA");
    pumpUntil(devices, [] { return false; }, 200);
    EXPECT_TRUE(other.portsOf("TALMO").empty());
}

TEST_F(JackDeviceTest, ListsTheClientsWithAudioPortsOnly)
{
    ASSERT_TRUE(choose("JACK"));
    auto& type = jackType();
    type.scanForDevices();
    for (const bool inputs : { false, true })
    {
        const auto names = type.getDeviceNames(inputs);
        EXPECT_TRUE(names.contains("system")) << (inputs ? "inputs" : "outputs");
        EXPECT_FALSE(names.contains("talmo-test")) << "a client with MIDI ports only, " << (inputs ? "inputs" : "outputs");
        EXPECT_FALSE(names.contains("TALMO")) << "the app's own client, " << (inputs ? "inputs" : "outputs");
    }
    EXPECT_EQ(type.getDeviceNames(false)[type.getDefaultDeviceIndex(false)], juce::String("system"));
}

TEST_F(JackDeviceTest, OutputsPlayToTheChosenClient)
{
    ASSERT_TRUE(choose("JACK"));
    ASSERT_TRUE(appPortsAre(kAppPorts));
    const auto* out1 = jack_port_by_name(other.handle(), "TALMO:out_1");
    const auto* out2 = jack_port_by_name(other.handle(), "TALMO:out_2");
    EXPECT_TRUE(jack_port_connected_to(out1, "system:playback_1"));
    EXPECT_TRUE(jack_port_connected_to(out2, "system:playback_2"));
}

// A scan while the device plays reads through the device's own client: a second client of the process,
// opening and closing beside it, is what can stall the server.
TEST_F(JackDeviceTest, AScanOpensNoSecondClientWhileTheDeviceIsOpen)
{
    ASSERT_TRUE(choose("JACK"));
    ASSERT_TRUE(appPortsAre(kAppPorts));
    auto& type = jackType();
    const int open = other.registrations();
    for (int i = 0; i < 3; ++i)
        type.scanForDevices();
    pumpUntil(devices, [] { return false; }, 200);
    EXPECT_EQ(other.registrations(), open);
    EXPECT_TRUE(type.getDeviceNames(false).contains("system"));

    devices.closeAudioDevice();
    const int closed = other.registrations();
    type.scanForDevices();
    EXPECT_TRUE(pumpUntil(devices, [&] { return other.registrations() > closed; })) << "a scan with the device closed";
    EXPECT_TRUE(type.getDeviceNames(false).contains("system"));
}

// libjack can hang in a client's close while others come and go: a start through JACK opens one client, the
// scans' own, which the device then plays through, and closes none.
TEST_F(JackDeviceTest, AStartOpensOneClientAndClosesNone)
{
    const auto setup = JackDeviceType::firstStartSetup();
    ASSERT_NE(setup, nullptr);
    pumpUntil(devices, [] { return false; }, 200);
    const int opened = other.registrations(), closed = other.unregistrations();

    juce::AudioDeviceManager starting;
    EXPECT_EQ(starting.initialise(0, 2, setup.get(), false), juce::String());
    EXPECT_TRUE(appPortsAre(kAppPorts));
    EXPECT_EQ(other.registrations() - opened, 1);
    EXPECT_EQ(other.unregistrations() - closed, 0);
}

// Each row: the offset of the note in its cycle, played into a fresh processor. The kick must start where a
// fresh processor starts it for a note at the first sample, moved to the note's frame on the server's clock:
// not a period later, not moved within the cycle.
TEST_F(JackDeviceTest, ANoteIsHeardAtItsFrameInTheCycleItArrivesIn)
{
    ASSERT_TRUE(choose("JACK"));
    ASSERT_TRUE(appPortsAre(kAppPorts));
    auto* device = devices.getCurrentAudioDevice();
    const int block = device->getCurrentBufferSizeSamples();
    const int reference = referenceOnset(device->getCurrentSampleRate(), block);
    ASSERT_GE(reference, 0);

    ASSERT_TRUE(other.connectTo("TALMO:midi_in"));
    pumpUntil(devices, [] { return false; }, 100); // a connection takes effect at a cycle's start

    for (const int offset : { 0, 1, 77, block / 2, block - 1 })
    {
        Recorder recorder(jackType());
        const Playing playing(*device, recorder);
        recorder.arm();
        ASSERT_TRUE(pumpUntil(devices, [&] { return recorder.started(); }));
        other.sendNoteAt(offset);
        ASSERT_TRUE(pumpUntil(devices, [&] { return recorder.done(); })) << "offset " << offset;
        ASSERT_GE(other.noteFrame(), 0) << "offset " << offset;
        const auto onset = recorder.onset();
        ASSERT_TRUE(onset.has_value()) << "no kick for the note at offset " << offset;
        EXPECT_EQ(recorder.firstFrame() + *onset, other.noteFrame() + reference) << "offset " << offset;
        if (talmo::test::Watch::counting())
        {
            EXPECT_EQ(recorder.seen().allocations, 0) << "on the JACK thread, offset " << offset;
            EXPECT_EQ(recorder.seen().locks, 0) << "on the JACK thread, offset " << offset;
        }
    }
}

TEST_F(JackDeviceTest, ANewPeriodRestartsTheCallbackBeforeItsFirstCycle)
{
    ASSERT_TRUE(choose("JACK"));
    ASSERT_TRUE(appPortsAre(kAppPorts));
    auto* device = devices.getCurrentAudioDevice();
    const int block = device->getCurrentBufferSizeSamples();
    Recorder recorder(jackType());
    const Playing playing(*device, recorder);
    ASSERT_EQ(recorder.startsWithBlock(), block);

    ASSERT_EQ(jack_set_buffer_size(other.handle(), jack_nframes_t(block / 2)), 0);
    EXPECT_TRUE(pumpUntil(devices, [&] { return recorder.startsWithBlock() == block / 2; }));
    EXPECT_EQ(device->getCurrentBufferSizeSamples(), block / 2);
    jack_set_buffer_size(other.handle(), jack_nframes_t(block));
    EXPECT_TRUE(pumpUntil(devices, [&] { return recorder.startsWithBlock() == block; }));
}

} // namespace
