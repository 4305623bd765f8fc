#pragma once

// What the stages' at-rest tests and idle steps share: quiet states, and the recurrences silence still moves.
#include "dsp/DelayLine.h"
#include "dsp/OnePole.h"
#include "dsp/Svf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace talmo::stages::rest
{

/** True when no value's magnitude exceeds the (non-negative) floor: with a floor of 0, when all are zero. NaN
    is never quiet. */
inline bool quiet(const float* x, int n, float floor)
{
    // Magnitudes compared as integers, which order non-negative floats as the floats do and put NaN above every
    // floor: a loop that vectorises, with an early exit after each stretch.
    constexpr int stretch = 1024;
    constexpr uint32_t magnitude = 0x7fffffffu;
    uint32_t floorBits;
    std::memcpy(&floorBits, &floor, sizeof floorBits);
    const auto limit = static_cast<int32_t>(floorBits & magnitude);
    for (int start = 0; start < n; start += stretch)
    {
        const int end = std::min(n, start + stretch);
        int32_t loud = 0;
        for (int i = start; i < end; ++i)
        {
            uint32_t bits;
            std::memcpy(&bits, x + i, sizeof bits);
            loud |= static_cast<int32_t>(bits & magnitude) > limit ? 1 : 0;
        }
        if (loud != 0)
            return false;
    }
    return true;
}

inline bool quiet(float x, float floor) { return std::fabs(x) <= floor; }
inline bool quiet(const dsp::OnePole& f, float floor) { return quiet(f.state, floor); }
inline bool quiet(const dsp::DelayLine& line, float floor) { return quiet(line.buffer.data(), line.size(), floor); }

/** The filter's integrator states and its last outputs, which the pipelined filters read as state. */
inline bool quiet(const dsp::Svf& f, float floor)
{
    return quiet(f.ic1eq, floor) && quiet(f.ic2eq, floor) && quiet(f.low, floor) && quiet(f.band, floor) &&
           quiet(f.high, floor);
}

template <class... T>
bool allQuiet(float floor, const T&... states)
{
    return (quiet(states, floor) && ...);
}

inline void clear(float& x) { x = 0; }
inline void clear(dsp::OnePole& f) { f.reset(); }
inline void clear(dsp::Svf& f) { f.resetState(); }

/** Zeroes the contents and keeps the write position. */
inline void clear(dsp::DelayLine& line) { std::fill(line.buffer.begin(), line.buffer.end(), 0.0f); }

template <class... T>
void clearAll(T&... states)
{
    (clear(states), ...);
}

/** Moves the write position on by n samples, as n writes of silence into a silent line would. */
inline void advance(dsp::DelayLine& line, int n)
{
    if (line.size() > 0)
        line.writeIndex = static_cast<int>((static_cast<long>(line.writeIndex) + n) % line.size());
}

/** Runs a one-value recurrence n times, stopping early once it no longer moves. */
template <typename F>
void settle(float& x, int n, F&& step)
{
    for (int i = 0; i < n; ++i)
    {
        const float next = step(x);
        if (next == x)
            return;
        x = next;
    }
}

} // namespace talmo::stages::rest
