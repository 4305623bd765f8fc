/*
 * Supplies the small stateful building blocks that audio stages run once per sample: one-pole and
 * state-variable filters, a biquad and a circular delay line. Coefficients are kept apart from the
 * running state, so a filter can be retuned between samples without losing its signal history. A
 * delay line must be resized to a non-zero length before it is read or written.
 */
#pragma once

// The engine's filter and delay primitives with the sample type as a parameter: in single precision exactly
// those of the engine, in double precision the same formulas with far less rounding.

#include <algorithm>
#include <cmath>
#include <vector>

namespace talmo::reference
{

template <class T>
struct OnePole
{
    T coef = 0;
    T state = 0;

    static T coefFor(T hz, T sampleRate)
    {
        const T twoPi = static_cast<T>(6.28318530717958647692f);
        // The result is the fraction of the gap to the input that lowpass closes per sample; the
        // corner is held just below half the sample rate.
        return T(1) - std::exp(-twoPi * std::min<T>(hz, T(0.49f) * sampleRate) / sampleRate);
    }

    void setCorner(T hz, T sampleRate) { coef = coefFor(hz, sampleRate); }

    T lowpass(T x)
    {
        state += (x - state) * coef;
        return state;
    }

    // Advances the same state as lowpass, so a filter takes one of the two calls per sample, not
    // both.
    T highpass(T x) { return x - lowpass(x); }

    void reset() { state = 0; }
};

template <class T>
struct Svf
{
    T g = 0, k = T(1.4f), a1 = 0, a2 = 0, a3 = 0;
    T ic1eq = 0, ic2eq = 0;
    T low = 0, band = 0, high = 0;

    void design(T cutoff, T damping, T sampleRate)
    {
        const T pi = static_cast<T>(3.14159265358979323846f);
        // tan grows without bound as f nears half the sample rate, so the cutoff stops at 0.45 of
        // it.
        const T f = cutoff < T(10.0f) ? T(10.0f) : std::min<T>(cutoff, T(0.45f) * sampleRate);
        g = std::tan(pi * f / sampleRate);
        k = damping;
        a1 = T(1) / (T(1) + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    void tick(T x)
    {
        const T u = x - ic2eq;
        const T b = a1 * ic1eq + a2 * u;
        const T l = ic2eq + a2 * ic1eq + a3 * u;
        ic1eq = T(2) * b - ic1eq;
        ic2eq = T(2) * l - ic2eq;
        low = l;
        band = b;
        high = x - k * b - l;
    }

    void resetState()
    {
        ic1eq = ic2eq = 0;
        low = band = high = 0;
    }
};

template <class T>
struct DelayLine
{
    std::vector<T> buffer;
    int writeIndex = 0;

    void resize(int n)
    {
        buffer.assign(static_cast<size_t>(n > 0 ? n : 0), T(0));
        writeIndex = 0;
    }

    int size() const { return static_cast<int>(buffer.size()); }

    void write(T x)
    {
        buffer[static_cast<size_t>(writeIndex)] = x;
        if (++writeIndex >= size())
            writeIndex = 0;
    }

    T& current() { return buffer[static_cast<size_t>(writeIndex)]; }

    void advance()
    {
        if (++writeIndex >= size())
            writeIndex = 0;
    }

    T read(T d) const
    {
        const int n = size();
        // writeIndex is the next slot to fill, so right after a write distance 1 is the newest
        // sample. With 260 slots and writeIndex 2, distance 64 gives -62, which wraps to slot 198.
        const T dd = d < T(1) ? T(1) : (d < static_cast<T>(n - 2) ? d : static_cast<T>(n - 2));
        T p = static_cast<T>(writeIndex) - dd;
        while (p < T(0))
            p += static_cast<T>(n);
        int i = static_cast<int>(p);
        const T fr = p - static_cast<T>(i);
        // Adding n to a tiny negative p can round to exactly n, one past the last slot.
        if (i >= n)
            i -= n;
        int j = i + 1;
        if (j >= n)
            j = 0;
        const T a = buffer[static_cast<size_t>(i)];
        return a + (buffer[static_cast<size_t>(j)] - a) * fr;
    }
};

template <class T>
struct Biquad
{
    T b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    T z1 = 0, z2 = 0;

    T process(T x)
    {
        const T y = b0 * x + z1;
        // Needs the old z2, so it must run before z2 is replaced.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void resetState() { z1 = z2 = 0; }
};

} // namespace talmo::reference
