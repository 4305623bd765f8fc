#pragma once

// Counts heap allocations and mutex acquisitions made by the current thread while a Watch is alive.
// The counting functions replace malloc, the operator new family and the pthread mutex calls in this binary.

namespace talmo::test
{

struct RealTimeCounts
{
    long allocations = 0;
    long locks = 0;
};

/** Counts on this thread for its lifetime; the totals are read with counts(). */
class Watch
{
public:
    /** False in sanitizer builds, which own malloc themselves: counts then stay 0. */
    static bool counting();

    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    RealTimeCounts counts() const;

private:
    RealTimeCounts start;
};

} // namespace talmo::test
