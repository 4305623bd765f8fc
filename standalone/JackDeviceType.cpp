/*
 * Scans the JACK server for clients to list and makes devices from those names. The scan result
 * and the spare client live in the shared state, where the devices it creates read them and take
 * the client over. A scan has to come before createDevice(), which accepts only names from the
 * last result. A spare client that no device takes is closed by the timer.
 */
#include "JackDeviceType.h"

JackDeviceType::JackDeviceType() : juce::AudioIODeviceType(JackDevice::kTypeName) {}

JackDeviceType::~JackDeviceType()
{
    closeSpare();
}

void JackDeviceType::install()
{
    // Works only for device lists built afterwards, so it has to run before a device manager
    // creates its types.
    juce::createJackAudioIODeviceType = []() -> juce::AudioIODeviceType* { return new JackDeviceType(); };
}

std::unique_ptr<juce::XmlElement> JackDeviceType::firstStartSetup()
{
    // A temporary type: its destructor closes the client the scan opened.
    JackDeviceType type;
    type.scanForDevices();
    const auto& graph = type.shared.graph;
    // Also covers a missing libjack or server, since the graph is then still empty.
    if (graph.destinations.isEmpty())
        return nullptr;
    auto setup = std::make_unique<juce::XmlElement>("DEVICESETUP");
    setup->setAttribute("deviceType", JackDevice::kTypeName);
    setup->setAttribute("audioOutputDeviceName", graph.destinations[graph.defaultDestination]);
    return setup;
}

void JackDeviceType::scanForDevices()
{
    const auto* jack = JackLibrary::get();
    if (jack == nullptr)
        return;
    if (auto* device = shared.openDevice)
    {
        // A client opened beside one whose server is gone would have libjack cancel that one's threads: the last
        // scan stands until the device has closed.
        if (! device->serverIsGone())
            shared.graph = JackGraph::read(*jack, device->jackClient());
        return;
    }
    // Cleared first, so that a scan that finds no server lists nothing instead of old names.
    shared.graph = {};
    if (shared.spareGone.load())
        closeSpare();
    if (shared.spareClient == nullptr)
    {
        shared.spareClient = jack->openClient();
        if (shared.spareClient == nullptr)
            return;
        // The notice gets the flag's address and does nothing but set it; closing the client is
        // left to the next scan, the timer or the device that takes it over.
        jack->onShutdown(shared.spareClient, [](void* gone) { static_cast<std::atomic<bool>*>(gone)->store(true); },
                         &shared.spareGone);
    }
    shared.graph = JackGraph::read(*jack, shared.spareClient);
    // Each scan that reads through the spare client starts the countdown afresh.
    startTimer(kSpareMs);
}

void JackDeviceType::timerCallback()
{
    closeSpare();
}

void JackDeviceType::closeSpare()
{
    stopTimer();
    // A spare client exists only if the library loaded, so get() is not null here.
    if (shared.spareClient != nullptr)
        JackLibrary::get()->closeClient(std::exchange(shared.spareClient, nullptr));
    shared.spareGone.store(false);
}

juce::StringArray JackDeviceType::getDeviceNames(bool wantInputNames) const
{
    return wantInputNames ? shared.graph.sources : shared.graph.destinations;
}

int JackDeviceType::getDefaultDeviceIndex(bool forInput) const
{
    return forInput ? 0 : shared.graph.defaultDestination;
}

int JackDeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    if (auto* jackDevice = dynamic_cast<JackDevice*>(device))
        return asInput ? shared.graph.sources.indexOf(jackDevice->inputName)
                       : shared.graph.destinations.indexOf(jackDevice->outputName);
    return -1;
}

juce::AudioIODevice* JackDeviceType::createDevice(const juce::String& outputDeviceName,
                                                  const juce::String& inputDeviceName)
{
    const auto* jack = JackLibrary::get();
    // One known name is enough: an unknown output is accepted beside a known input, and the other
    // way round.
    if (jack == nullptr
        || (! shared.graph.destinations.contains(outputDeviceName) && ! shared.graph.sources.contains(inputDeviceName)))
        return nullptr;
    return new JackDevice(*jack, shared, outputDeviceName, inputDeviceName);
}
