#pragma once

#include <juce_core/juce_core.h>

namespace talmo
{

/** An exclusive advisory lock (flock) on a lock file, held for the life of the object, so that instances in
    other processes never interleave their changes of one bank file. The lock file is created when missing and
    left in place: removing it would let two writers lock two different files. */
class BankLock
{
public:
    /** How long a change waits for another process's lock; a holder that hangs makes the change fail. */
    static constexpr int kWaitMs = 1000;
    /** The file beside the lock file that orders the waiters, named after it with this suffix. */
    static constexpr const char* kTurnSuffix = ".turn";

    BankLock(const juce::File& lockFile, int waitMs = kWaitMs);
    ~BankLock();

    BankLock(const BankLock&) = delete;
    BankLock& operator=(const BankLock&) = delete;

    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

} // namespace talmo
