// The stand-alone app's JACK MIDI port against a real JACK server (tests/jack/with_server.sh starts
// one): it exists exactly while the JACK audio device is open, and its notes reach the collector.

#include "standalone/JackMidiInput.h"

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <functional>
#include <string>

namespace
{

// Each test opens a device type through the device manager, constructs a JackMidiInput over that
// manager and the collector, and observes the result from outside through a separate JACK client.
// Port changes are polled by name while pending device messages are pumped on the test thread. A
// note crosses threads: the test stores it in an atomic, the sender's process callback writes it
// to its MIDI port, and the test polls the collector until it arrives.
const std::string kPort = std::string(JackMidiInput::clientName) + ":midi_in";

/** Delivers the device manager's change messages (which the app's message loop would) and waits
    until the condition holds. */
bool pumpUntil(juce::AudioDeviceManager& devices, const std::function<bool()>& condition, int milliseconds = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    // The condition is tested before the deadline and before any dispatch, so one that already
    // holds returns at once. It may run many times, and may have side effects.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        devices.dispatchPendingMessages();
        juce::Thread::sleep(10);
    }
    return true;
}

/** The test's own JACK client: looks ports up and plays one note-on into a port. */
class NoteSender
{
public:
    NoteSender()
    {
        // JackNoStartServer makes the open fail when no server runs, leaving client null for
        // ready() to report.
        client = jack_client_open("talmo-sender", JackNoStartServer, nullptr);
        if (client == nullptr)
            return;
        out = jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        // The callback uses the output port, so registration and callback setup both come before
        // activation.
        jack_set_process_callback(client, process, this);
        jack_activate(client);
    }
    ~NoteSender()
    {
        if (client != nullptr)
            jack_client_close(client);
    }

    bool ready() const { return client != nullptr && out != nullptr; }
    bool portExists(const std::string& name) const { return jack_port_by_name(client, name.c_str()) != nullptr; }
    bool connectTo(const std::string& name) { return jack_connect(client, jack_port_name(out), name.c_str()) == 0; }
    // There is one slot: a second note stored before the next cycle replaces the first.
    void sendNoteOn(int note) { pendingNote.store(note); }

private:
    // Runs on JACK's real-time thread, hence the atomic exchange instead of a lock.
    static int process(jack_nframes_t frames, void* arg)
    {
        auto& self = *static_cast<NoteSender*>(arg);
        void* buffer = jack_port_get_buffer(self.out, frames);
        // JACK requires clearing a MIDI output buffer every cycle, even when no note follows.
        jack_midi_clear_buffer(buffer);
        // Taking the note and resetting to -1 in one step sends it only once.
        const int note = self.pendingNote.exchange(-1);
        if (note >= 0)
        {
            const jack_midi_data_t noteOn[3] = {0x90, static_cast<jack_midi_data_t>(note), 100};
            // The event lands mid-cycle: with 256 frames, at offset 128.
            jack_midi_event_write(buffer, frames / 2, noteOn, 3);
        }
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* out = nullptr;
    std::atomic<int> pendingNote{-1};
};

class JackMidiInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running with a null client.
        ASSERT_TRUE(sender.ready()) << "no JACK server";
        devices.initialise(0, 2, nullptr, false);
        collector.reset(48000.0);
    }

    bool choose(const char* type)
    {
        devices.setCurrentAudioDeviceType(type, true);
        auto* device = devices.getCurrentAudioDevice();
        return device != nullptr && device->isOpen();
    }

    NoteSender sender;
    juce::AudioDeviceManager devices;
    juce::MidiMessageCollector collector;
};

TEST_F(JackMidiInputTest, ThePortLivesExactlyWhileTheJackDeviceIsOpen)
{
    ASSERT_TRUE(choose("JACK"));
    const JackMidiInput input(devices, collector);
    EXPECT_TRUE(pumpUntil(devices, [&] { return sender.portExists(kPort); })) << "JACK open at start";

    choose("ALSA");
    EXPECT_TRUE(pumpUntil(devices, [&] { return ! sender.portExists(kPort); })) << "after switching to ALSA";

    ASSERT_TRUE(choose("JACK"));
    EXPECT_TRUE(pumpUntil(devices, [&] { return sender.portExists(kPort); })) << "after switching back to JACK";

    devices.closeAudioDevice();
    EXPECT_TRUE(pumpUntil(devices, [&] { return ! sender.portExists(kPort); })) << "after closing the device";
}

TEST_F(JackMidiInputTest, NoPortWhileAnotherDeviceTypeIsCurrent)
{
    choose("ALSA");
    const JackMidiInput input(devices, collector);
    // The condition never holds, so this pumps for the full 200 ms, giving a wrongly created port
    // time to appear.
    pumpUntil(devices, [] { return false; }, 200);
    EXPECT_FALSE(sender.portExists(kPort));
}

TEST_F(JackMidiInputTest, ANoteOnReachesTheCollector)
{
    ASSERT_TRUE(choose("JACK"));
    const JackMidiInput input(devices, collector);
    ASSERT_TRUE(pumpUntil(devices, [&] { return sender.portExists(kPort); }));
    ASSERT_TRUE(sender.connectTo(kPort));
    pumpUntil(devices, [] { return false; }, 100); // the connection takes effect at a cycle boundary
    sender.sendNoteOn(36);

    juce::MidiBuffer received;
    ASSERT_TRUE(pumpUntil(devices, [&] {
        collector.removeNextBlockOfMessages(received, 256);
        return ! received.isEmpty();
    }));
    const auto message = (*received.begin()).getMessage();
    EXPECT_TRUE(message.isNoteOn());
    EXPECT_EQ(message.getNoteNumber(), 36);
    EXPECT_EQ(message.getVelocity(), 100);
}

} // namespace
