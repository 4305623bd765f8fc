// libjack, loaded at run time: the app starts where JACK is not installed.
#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>

/** The libjack functions the JACK device uses, looked up once with dlopen. */
struct JackLibrary
{
    decltype(&::jack_client_open) clientOpen = nullptr;
    decltype(&::jack_client_close) clientClose = nullptr;
    decltype(&::jack_get_client_name) getClientName = nullptr;
    decltype(&::jack_activate) activate = nullptr;
    decltype(&::jack_deactivate) deactivate = nullptr;
    decltype(&::jack_get_sample_rate) getSampleRate = nullptr;
    decltype(&::jack_get_buffer_size) getBufferSize = nullptr;
    decltype(&::jack_set_process_callback) setProcessCallback = nullptr;
    decltype(&::jack_set_buffer_size_callback) setBufferSizeCallback = nullptr;
    decltype(&::jack_set_xrun_callback) setXrunCallback = nullptr;
    decltype(&::jack_on_shutdown) onShutdown = nullptr;
    decltype(&::jack_port_register) portRegister = nullptr;
    decltype(&::jack_port_get_buffer) portGetBuffer = nullptr;
    decltype(&::jack_port_name) portName = nullptr;
    decltype(&::jack_port_get_latency_range) portGetLatencyRange = nullptr;
    decltype(&::jack_get_ports) getPorts = nullptr;
    decltype(&::jack_connect) connect = nullptr;
    decltype(&::jack_free) free = nullptr;
    decltype(&::jack_midi_get_event_count) midiGetEventCount = nullptr;
    decltype(&::jack_midi_event_get) midiEventGet = nullptr;
    decltype(&::jack_set_error_function) setErrorFunction = nullptr;
    decltype(&::jack_set_info_function) setInfoFunction = nullptr;

    /** The loaded library, or nullptr when libjack or one of its functions is missing. */
    static const JackLibrary* get();

    /** Opens a client of the running server (none is started) under the app's name, or gives nullptr. */
    jack_client_t* openClient() const;

    /** Closes a client, waiting at most kCloseWaitMs. libjack 1.9.21 can wait for ever in jack_client_close
        when other clients come and go meanwhile (its notification thread is cancelled holding a lock the close
        then takes): the close is left to a thread of its own, and the app goes on without it. */
    void closeClient(jack_client_t* client) const;
    static constexpr int kCloseWaitMs = 2000;
    static constexpr const char* kClientName = "TALMO";

private:
    JackLibrary();

    bool complete = false;
};
