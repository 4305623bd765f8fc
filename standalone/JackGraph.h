// What a JACK server offers the app's device: the clients it can play to, its sample rate and period.
#pragma once

#include "JackLibrary.h"

#include <juce_core/juce_core.h>

/** The server as one client sees it. Clients count by their audio ports only, and the client that looks is
    left out: a client with MIDI ports alone is no place for sound to go. */
struct JackGraph
{
    juce::StringArray destinations; // clients with audio inputs
    juce::StringArray sources;      // clients with audio outputs
    int defaultDestination = 0;     // the one that owns the first physical playback port
    double sampleRate = 0.0;
    int bufferSize = 0;

    static JackGraph read(const JackLibrary& jack, jack_client_t* client);

    /** The full names of a client's audio inputs (or outputs), in the server's order. */
    static juce::StringArray audioPorts(const JackLibrary& jack, jack_client_t* client, const juce::String& owner,
                                        bool inputs);
};
