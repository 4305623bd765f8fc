#include "BankLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace talmo
{

namespace
{
// Polled rather than blocking, so the wait is bounded; short steps, so a writer that releases the lock for a
// moment between two changes does not keep a waiter out.
constexpr auto kPollStep = std::chrono::microseconds(200);

using Clock = std::chrono::steady_clock;

/** The file opened for flock (read-only is enough, so a file another user created still serves), or -1. */
int openForLock(const juce::File& file)
{
    return ::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
}

bool lockBy(int fd, Clock::time_point deadline)
{
    for (;;)
    {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollStep);
    }
}
} // namespace

BankLock::BankLock(const juce::File& lockFile, int waitMs)
{
    const int opened = openForLock(lockFile);
    if (opened < 0)
        return;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    // A waiter holds the turn while it waits, so a writer that releases the lock and asks again at once waits
    // behind it instead of taking the lock back each time. Only the lock itself excludes: without a turn file
    // (or with an older build beside this one, which knows none) a change still waits, just less fairly.
    const int turn = openForLock(lockFile.getSiblingFile(lockFile.getFileName() + kTurnSuffix));
    if (turn >= 0)
        lockBy(turn, deadline);
    if (lockBy(opened, deadline))
        fd = opened;
    else
        ::close(opened);
    if (turn >= 0)
        ::close(turn); // gives the turn to the next waiter
}

BankLock::~BankLock()
{
    if (fd >= 0)
        ::close(fd); // releases the lock
}

} // namespace talmo
