#include "JackMidiInput.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <dlfcn.h>

namespace
{

/** The few libjack functions the port needs, loaded at run time as JUCE's JACK device loads its
    own, so that the app starts where JACK is not installed. */
struct JackLibrary
{
    decltype(&::jack_client_open) clientOpen = nullptr;
    decltype(&::jack_client_close) clientClose = nullptr;
    decltype(&::jack_activate) activate = nullptr;
    decltype(&::jack_port_register) portRegister = nullptr;
    decltype(&::jack_port_get_buffer) portGetBuffer = nullptr;
    decltype(&::jack_set_process_callback) setProcessCallback = nullptr;
    decltype(&::jack_on_shutdown) onShutdown = nullptr;
    decltype(&::jack_get_sample_rate) getSampleRate = nullptr;
    decltype(&::jack_midi_get_event_count) midiGetEventCount = nullptr;
    decltype(&::jack_midi_event_get) midiEventGet = nullptr;

    /** The loaded library, or nullptr when libjack or one of its functions is missing. */
    static const JackLibrary* get()
    {
        static const JackLibrary library;
        return library.complete ? &library : nullptr;
    }

private:
    JackLibrary()
    {
        void* handle = dlopen("libjack.so.0", RTLD_LAZY);
        if (handle == nullptr)
            handle = dlopen("libjack.so", RTLD_LAZY);
        if (handle == nullptr)
            return;
        complete = load(handle, clientOpen, "jack_client_open") && load(handle, clientClose, "jack_client_close")
                && load(handle, activate, "jack_activate") && load(handle, portRegister, "jack_port_register")
                && load(handle, portGetBuffer, "jack_port_get_buffer")
                && load(handle, setProcessCallback, "jack_set_process_callback")
                && load(handle, onShutdown, "jack_on_shutdown") && load(handle, getSampleRate, "jack_get_sample_rate")
                && load(handle, midiGetEventCount, "jack_midi_get_event_count")
                && load(handle, midiEventGet, "jack_midi_event_get");
    }

    template <typename Function>
    static bool load(void* handle, Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(dlsym(handle, name));
        return function != nullptr;
    }

    bool complete = false;
};

} // namespace

/** One open JACK client with its MIDI port. Its process callback runs on JACK's thread. */
struct JackMidiInput::Client
{
    static std::unique_ptr<Client> open(const JackLibrary& jack, juce::MidiMessageCollector& collector)
    {
        jack_status_t status{};
        jack_client_t* handle = jack.clientOpen(clientName, JackNoStartServer, &status);
        if (handle == nullptr)
            return nullptr;
        auto client = std::unique_ptr<Client>(new Client(jack, handle, collector));
        client->port = jack.portRegister(handle, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        if (client->port == nullptr || jack.setProcessCallback(handle, process, client.get()) != 0)
            return nullptr;
        jack.onShutdown(handle, serverShutDown, client.get());
        if (jack.activate(handle) != 0)
            return nullptr;
        return client;
    }

    ~Client() { jack.clientClose(handle); }

    bool serverIsGone() const { return serverGone.load(); }

private:
    Client(const JackLibrary& library, jack_client_t* client, juce::MidiMessageCollector& target)
        : jack(library), handle(client), collector(target), sampleRate(double(library.getSampleRate(client)))
    {
    }

    // Short messages only: a kick listens to note-ons, and longer ones would make MidiMessage allocate.
    static int process(jack_nframes_t frames, void* arg)
    {
        auto& self = *static_cast<Client*>(arg);
        void* buffer = self.jack.portGetBuffer(self.port, frames);
        const double cycleEnd = juce::Time::getMillisecondCounterHiRes() * 0.001;
        const uint32_t count = self.jack.midiGetEventCount(buffer);
        for (uint32_t i = 0; i < count; ++i)
        {
            jack_midi_event_t event;
            if (self.jack.midiEventGet(&event, buffer, i) != 0 || event.size == 0 || event.size > 3)
                continue;
            const double time = cycleEnd - double(frames - event.time) / self.sampleRate;
            self.collector.addMessageToQueue(juce::MidiMessage(event.buffer, int(event.size), time));
        }
        return 0;
    }

    static void serverShutDown(void* arg)
    {
        static_cast<Client*>(arg)->serverGone.store(true);
    }

    const JackLibrary& jack;
    jack_client_t* handle;
    jack_port_t* port = nullptr;
    juce::MidiMessageCollector& collector;
    double sampleRate;
    std::atomic<bool> serverGone{false};
};

JackMidiInput::JackMidiInput(juce::AudioDeviceManager& deviceManager, juce::MidiMessageCollector& messageCollector)
    : devices(deviceManager), collector(messageCollector)
{
    collector.ensureStorageAllocated(4096);
    devices.addChangeListener(this);
    follow();
}

JackMidiInput::~JackMidiInput()
{
    devices.removeChangeListener(this);
}

void JackMidiInput::changeListenerCallback(juce::ChangeBroadcaster*)
{
    follow();
}

void JackMidiInput::follow()
{
    auto* device = devices.getCurrentAudioDevice();
    const bool jackIsPlaying = device != nullptr && device->isOpen() && device->getTypeName() == "JACK";
    if (client != nullptr && client->serverIsGone())
    {
        client.reset();
        serverWasLost = true;
    }
    // The audio device learns of a lost server on a thread of JACK's, and reports itself open until that
    // thread has closed it. A client opened meanwhile would have libjack tear down every client of the old
    // server, that thread with them, so the port waits for the device to have closed first.
    if (! jackIsPlaying)
        serverWasLost = false;
    if (client != nullptr && ! jackIsPlaying)
        client.reset();
    if (client == nullptr && jackIsPlaying && ! serverWasLost)
        if (const auto* jack = JackLibrary::get())
            client = Client::open(*jack, collector);
}
