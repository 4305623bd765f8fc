// SIGTERM as a quit request, answered on the message thread.
#pragma once

#include <csignal>
#include <functional>

/** While it lives, SIGTERM runs a callback on the message thread instead of ending the process on
    the spot, so a desktop's log-out or a `kill` keeps the sound and the settings as Ctrl+C does.
    The handler only writes a byte into a pipe the message loop watches. One at a time. */
class TerminationSignal
{
public:
    explicit TerminationSignal(std::function<void()> onTerminate);
    ~TerminationSignal(); // SIGTERM ends the process again

    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

private:
    void drain();

    std::function<void()> callback;
    int pipeEnds[2] = { -1, -1 };
    struct sigaction previous {};
    bool installed = false;
};
