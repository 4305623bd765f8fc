#include "Interrupt.h"

#include <csignal>

namespace talmo::cli
{

namespace
{
std::atomic<bool> flag { false };
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

extern "C" void onInterrupt(int)
{
    flag.store(true);
}
} // namespace

std::atomic<bool>& interruptFlag()
{
    return flag;
}

void installInterruptHandler()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // A closed pipe on standard output becomes a write error, reported like any other.
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace talmo::cli
