#pragma once

// What the stages' at-rest tests and idle steps share: quiet states, and the recurrences silence still moves.
#include "dsp/DelayLine.h"
#include "dsp/OnePole.h"
#include "dsp/Svf.h"

#include <algorithm>
#include <cmath>

namespace talmo::stages::rest
{

/** True when no value's magnitude exceeds the floor (a floor of 0: all are zero). NaN is never quiet. */
inline bool quiet(const float* x, int n, float floor)
{
    constexpr int stretch = 1024; // an early exit per stretch, a loop that vectorises within it
    for (int start = 0; start < n; start += stretch)
    {
        const int end = std::min(n, start + stretch);
        bool loud = false;
        for (int i = start; i < end; ++i)
            loud |= !(std::fabs(x[i]) <= floor);
        if (loud)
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
