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
} // namespace

BankLock::BankLock(const juce::File& lockFile, int waitMs)
{
    // Read-only is enough for flock, so a lock file another user created still serves.
    const int opened = ::open(lockFile.getFullPathName().toRawUTF8(),
                              O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (opened < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;)
    {
        if (::flock(opened, LOCK_EX | LOCK_NB) == 0)
        {
            fd = opened;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(kPollStep);
    }
    ::close(opened);
}

BankLock::~BankLock()
{
    if (fd >= 0)
        ::close(fd); // releases the lock
}

} // namespace talmo
