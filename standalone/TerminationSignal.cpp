/*
 * Turns SIGTERM into a call on the message thread. The handler writes one byte to a pipe whose
 * write end it finds in a process-wide atomic; the event loop sees the read end become readable,
 * empties the pipe and runs the callback. Setting up goes from pipe to watcher to handler, and the
 * destructor starts by restoring the earlier handler.
 */
#include "TerminationSignal.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// The pipe's write end for the handler; a lock-free atomic is safe to read in a signal handler.
std::atomic<int> signalPipe { -1 };
static_assert(std::atomic<int>::is_always_lock_free);

void onSignal(int)
{
    // The write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const int fd = signalPipe.load();
    if (fd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = write(fd, &byte, 1); // a full pipe already holds a request
    }
    errno = savedErrno;
}

} // namespace

TerminationSignal::TerminationSignal(std::function<void()> onTerminate) : callback(std::move(onTerminate))
{
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    signalPipe.store(pipeEnds[1]);
    juce::LinuxEventLoop::registerFdCallback(pipeEnds[0], [this](int) {
        // Emptied before the callback, so signals that piled up give one call and one arriving
        // during the callback gives another.
        drain();
        if (callback)
            callback();
    });

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed = sigaction(SIGTERM, &action, &previous) == 0;
}

TerminationSignal::~TerminationSignal()
{
    if (installed)
        sigaction(SIGTERM, &previous, nullptr);
    signalPipe.store(-1);
    if (pipeEnds[0] >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback(pipeEnds[0]);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
    }
}

void TerminationSignal::drain()
{
    char bytes[16];
    // The read end is non-blocking, so an empty pipe ends the loop instead of stalling the message
    // thread.
    while (read(pipeEnds[0], bytes, sizeof bytes) > 0)
    {
    }
}
