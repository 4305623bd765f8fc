/*
 * Turns the server's flat list of audio ports into the clients that own them. Port names carry
 * their owner before the first colon, so read() groups ports by that prefix and audioPorts()
 * filters by it. Both ask the server anew each time through the client they are given.
 */
#include "JackGraph.h"

namespace
{

/** The full names of the ports jack_get_ports lists for these flags, freed as libjack asks. */
juce::StringArray listPorts(const JackLibrary& jack, jack_client_t* client, unsigned long flags)
{
    juce::StringArray names;
    // libjack gives null, not an empty array, when no port matches; otherwise the array ends with
    // a null entry.
    if (const char** ports = jack.getPorts(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, flags))
    {
        for (const char** port = ports; *port != nullptr; ++port)
            names.add(juce::String::fromUTF8(*port));
        jack.free(ports);
    }
    return names;
}

juce::String ownerOf(const juce::String& port)
{
    // "system:playback_1" gives "system".
    return port.upToFirstOccurrenceOf(":", false, false);
}

/** The clients owning these ports, each once, in order of their first port; the client that looks left out. */
juce::StringArray owners(const juce::StringArray& ports, const juce::String& self)
{
    juce::StringArray clients;
    // Ports "a:1", "a:2", "b:1" give "a", "b".
    for (const auto& port : ports)
        if (const auto owner = ownerOf(port); owner != self)
            clients.addIfNotAlreadyThere(owner);
    return clients;
}

} // namespace

JackGraph JackGraph::read(const JackLibrary& jack, jack_client_t* client)
{
    JackGraph graph;
    const auto self = juce::String::fromUTF8(jack.getClientName(client));
    graph.destinations = owners(listPorts(jack, client, JackPortIsInput), self);
    graph.sources = owners(listPorts(jack, client, JackPortIsOutput), self);
    const auto playback = listPorts(jack, client, JackPortIsInput | JackPortIsPhysical);
    // indexOf() gives -1 when the owner is not in the list, and max() turns that into the first
    // entry.
    if (! playback.isEmpty())
        graph.defaultDestination = std::max(0, graph.destinations.indexOf(ownerOf(playback[0])));
    graph.sampleRate = double(jack.getSampleRate(client));
    graph.bufferSize = int(jack.getBufferSize(client));
    return graph;
}

juce::StringArray JackGraph::audioPorts(const JackLibrary& jack, jack_client_t* client, const juce::String& owner,
                                        bool inputs)
{
    juce::StringArray ports;
    for (const auto& port : listPorts(jack, client, inputs ? JackPortIsInput : JackPortIsOutput))
        if (ownerOf(port) == owner)
            ports.add(port);
    return ports;
}
