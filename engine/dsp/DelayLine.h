#pragma once

#include <algorithm>
#include <vector>

namespace talmo::dsp
{

/** A line length of `samples` truncated, or floorLength when that is below minimum. */
inline int lengthAtLeast(double samples, int floorLength, int minimum)
{
    const int n = static_cast<int>(samples);
    return n < minimum ? floorLength : n;
}

/** Copies n samples (n <= len) into a ring of len slots from slot `at` on, going on at slot 0 past the end. */
inline void ringWrite(float* ring, int len, int at, const float* x, int n)
{
    const int first = std::min(n, len - at);
    std::copy(x, x + first, ring + at);
    std::copy(x + first, x + n, ring);
}

/** Copies n samples (n <= len) out of a ring of len slots from slot `at` on, going on at slot 0 past the end. */
inline void ringRead(const float* ring, int len, int at, float* out, int n)
{
    const int first = std::min(n, len - at);
    std::copy(ring + at, ring + at + first, out);
    std::copy(ring, ring + (n - first), out + first);
}

/** Circular delay line with linear-interpolated fractional reads. */
struct DelayLine
{
    std::vector<float> buffer;
    int writeIndex = 0;

    /** Sizes to n samples of silence. Allocates: call outside the audio path. */
    void resize(int n)
    {
        buffer.assign(static_cast<size_t>(n > 0 ? n : 0), 0.0f);
        writeIndex = 0;
    }

    int size() const { return static_cast<int>(buffer.size()); }

    void write(float x)
    {
        buffer[static_cast<size_t>(writeIndex)] = x;
        if (++writeIndex >= size())
            writeIndex = 0;
    }

    /** The slot the next write will use. */
    float& current() { return buffer[static_cast<size_t>(writeIndex)]; }

    void advance()
    {
        if (++writeIndex >= size())
            writeIndex = 0;
    }

    /** Reads at distance d from the next write slot, d limited to [1, n - 2]. */
    float read(float d) const
    {
        const int n = size();
        const float dd = d < 1.0f ? 1.0f : (d < static_cast<float>(n - 2) ? d : static_cast<float>(n - 2));
        float p = static_cast<float>(writeIndex) - dd;
        while (p < 0.0f)
            p += static_cast<float>(n);
        int i = static_cast<int>(p);
        const float fr = p - static_cast<float>(i);
        // p is formed in single precision: a tiny negative p plus n can round to exactly n.
        if (i >= n)
            i -= n;
        int j = i + 1;
        if (j >= n)
            j = 0;
        const float a = buffer[static_cast<size_t>(i)];
        return a + (buffer[static_cast<size_t>(j)] - a) * fr;
    }

    void clear()
    {
        std::fill(buffer.begin(), buffer.end(), 0.0f);
        writeIndex = 0;
    }
};

} // namespace talmo::dsp
