#pragma once

#include <cstdint>

namespace talmo::cli
{

/** Triangular (TPDF) dither: the sum of two independent uniform variates, spanning -1 .. +1 LSB.
    Seeded with a fixed value per channel, so the same signal always gets the same noise. */
class TpdfDither
{
public:
    static constexpr uint32_t kSeed = 0x5EED7A1Au;

    /** Each channel gets its own noise, from the fixed seed. */
    explicit TpdfDither(uint32_t channel = 0) : state(kSeed + channel * 0x9E3779B9u) {}

    /** The next dither value in LSB, in (-1, 1). */
    double next()
    {
        return uniform() - uniform();
    }

private:
    /** xorshift32 mapped to [0, 1). */
    double uniform()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state * (1.0 / 4294967296.0);
    }

    uint32_t state;
};

} // namespace talmo::cli
