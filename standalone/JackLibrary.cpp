/*
 * Finds libjack at run time and fills a table of function pointers that the rest of the JACK code
 * calls through. get() does the loading on its first call and hands the table out only if each
 * lookup succeeded, so callers test one pointer instead of each function. Closing a client goes
 * through a helper thread, which bounds the caller's wait.
 */
#include "JackLibrary.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace
{

template <typename Function>
bool load(void* handle, Function& function, const char* name)
{
    // The cast takes its type from the member passed in, so each name has to match the member
    // beside it.
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

// libjack prints to stderr by default, and says at length that no server runs whenever a client cannot open:
// the device reports its own errors.
void quiet(const char*) {}

} // namespace

jack_client_t* JackLibrary::openClient() const
{
    return clientOpen(kClientName, JackNoStartServer, nullptr);
}

void JackLibrary::closeClient(jack_client_t* client) const
{
    struct Closing
    {
        std::mutex lock;
        std::condition_variable closed;
        bool done = false;
    };
    // Shared by both threads: if the wait below times out, the helper still has a valid lock and
    // flag to use when the close returns.
    auto closing = std::make_shared<Closing>();
    // Capturing this is sound because the only instance is the static in get(). The caller must
    // not use the client again, even after a timeout.
    std::thread([this, client, closing] {
        clientClose(client);
        const std::lock_guard<std::mutex> hold(closing->lock);
        closing->done = true;
        closing->closed.notify_all();
    }).detach();
    std::unique_lock<std::mutex> hold(closing->lock);
    // Testing the flag covers a close that finished before the wait began, as well as spurious
    // wake-ups.
    closing->closed.wait_for(hold, std::chrono::milliseconds(kCloseWaitMs), [&] { return closing->done; });
}

const JackLibrary* JackLibrary::get()
{
    // Initialised once, even with several threads calling; a failed load is not tried again until
    // the app restarts.
    static const JackLibrary library;
    return library.complete ? &library : nullptr;
}

JackLibrary::JackLibrary()
{
    // The versioned name comes first because the plain one is usually installed only with the
    // development package.
    void* handle = dlopen("libjack.so.0", RTLD_LAZY);
    if (handle == nullptr)
        handle = dlopen("libjack.so", RTLD_LAZY);
    if (handle == nullptr)
        return;
    // The chain stops at the first missing function, leaving later pointers null and complete
    // false. The handle is not closed, since the pointers are valid only while the library stays
    // loaded.
    complete = load(handle, clientOpen, "jack_client_open") && load(handle, clientClose, "jack_client_close")
            && load(handle, getClientName, "jack_get_client_name") && load(handle, activate, "jack_activate")
            && load(handle, deactivate, "jack_deactivate") && load(handle, getSampleRate, "jack_get_sample_rate")
            && load(handle, getBufferSize, "jack_get_buffer_size")
            && load(handle, setProcessCallback, "jack_set_process_callback")
            && load(handle, setBufferSizeCallback, "jack_set_buffer_size_callback")
            && load(handle, setXrunCallback, "jack_set_xrun_callback") && load(handle, onShutdown, "jack_on_shutdown")
            && load(handle, portRegister, "jack_port_register") && load(handle, portGetBuffer, "jack_port_get_buffer")
            && load(handle, portName, "jack_port_name")
            && load(handle, portGetLatencyRange, "jack_port_get_latency_range")
            && load(handle, getPorts, "jack_get_ports") && load(handle, connect, "jack_connect")
            && load(handle, free, "jack_free") && load(handle, midiGetEventCount, "jack_midi_get_event_count")
            && load(handle, midiEventGet, "jack_midi_event_get")
            && load(handle, setErrorFunction, "jack_set_error_function")
            && load(handle, setInfoFunction, "jack_set_info_function");
    if (complete)
    {
        setErrorFunction(quiet);
        setInfoFunction(quiet);
    }
}
