#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace talmo::stages
{

/** The standard library's functions: the arithmetic the formulas are written in. */
struct ExactMath
{
    static constexpr bool approximate = false;

    static float exp(float x) { return std::exp(x); }
    static float exp2(float x) { return std::exp2(x); }
    static float pow(float x, float y) { return std::pow(x, y); }
    static float sin(float x) { return std::sin(x); }
    static float cos(float x) { return std::cos(x); }
    static float tan(float x) { return std::tan(x); }
    static float tanh(float x) { return std::tanh(x); }
    static float log10(float x) { return std::log10(x); }
    static float pow10(float x) { return std::pow(10.0f, x); }

    /** Exponentials that set a frequency, and so accumulate into a phase. */
    static float sweepExp(float x) { return std::exp(x); }
    static float sweepExp2(float x) { return std::exp2(x); }
};

/** Branch-free polynomial approximations that vectorise, with absolute errors around 1e-7 over the ranges
    the engine uses. The sweep exponentials are computed in double precision and rounded once: they set
    frequencies, whose errors add up in the phases, so they agree with the standard library's correctly
    rounded results but for rare ties. */
struct FastMath
{
    static constexpr bool approximate = true;

    static float bitsToFloat(uint32_t u)
    {
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    static uint32_t floatToBits(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    static double bitsToDouble(uint64_t u)
    {
        double f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    static uint64_t doubleToBits(double f)
    {
        uint64_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }

    static constexpr float roundMagic = 12582912.0f; // 1.5 x 2^23: adding it rounds to an integer

    /** 2^(k + r) for k the integer in `shifted` (k + roundMagic) and r in [-0.5, 0.5]. */
    static float scale2(float shifted, float r)
    {
        const uint32_t k = floatToBits(shifted) - floatToBits(roundMagic);
        // 2^r, minimax on [-0.5, 0.5], grouped so that the terms evaluate in parallel
        const float r2 = r * r;
        const float p = (1.0f + r * 6.93147206e-1f) +
                        r2 * ((2.40226469e-1f + r * 5.55032878e-2f) +
                              r2 * ((9.61848897e-3f + r * 1.33999312e-3f) + r2 * 1.53458075e-4f));
        return bitsToFloat(floatToBits(p) + (k << 23));
    }

    /** 2^x for x up to 127 (no overflow handling); 0 at -126 and below. Relative error about 2e-9 plus the
        rounding of x. */
    static float exp2(float x)
    {
        const float shifted = x + roundMagic;
        const float scaled = scale2(shifted, x - (shifted - roundMagic));
        return x > -126.0f ? scaled : 0.0f; // below, the exponent arithmetic has wrapped
    }

    /** e^x: the product x log2 e is rounded, so the relative error grows with |x|, while the absolute error
        stays below 1e-7 for x <= 0. */
    static float exp(float x) { return exp2(x * 1.44269504f); }

    /** log2 of a positive normal number. */
    static float log2(float x)
    {
        const uint32_t bits = floatToBits(x);
        // Split x = 2^e * m with m in [sqrt(0.5), sqrt(2)).
        const uint32_t offset = bits - 0x3f3504f3u;
        const int32_t e = static_cast<int32_t>(offset) >> 23;
        const float m = bitsToFloat((offset & 0x007fffffu) + 0x3f3504f3u);
        const float s = (m - 1.0f) / (m + 1.0f); // log(m) = 2 atanh(s), |s| < 0.1716
        const float s2 = s * s;
        float p = 0.340728001f;
        p = p * s2 + 0.411672827f;
        p = p * s2 + 0.577083583f;
        p = p * s2 + 0.961796673f;
        p = p * s2 + 2.88539008f;
        return static_cast<float>(e) + p * s;
    }

    /** x^y for x >= 0 (0 gives 0 for y > 0, 1 for y = 0). */
    static float pow(float x, float y)
    {
        const float r = exp2(y * log2(x > 0.0f ? x : 1.0f));
        return x > 0.0f ? r : (y == 0.0f ? 1.0f : 0.0f);
    }

    static float log10(float x) { return log2(x) * 0.30102999566f; }
    /** 10^x for x in [-37, 38], with the reduction in two parts so that the relative error stays near 1e-7. */
    static float pow10(float x)
    {
        constexpr float log2of10 = 3.32192809f, high = 0.301025391f, low = 4.60503907e-6f; // high + low = log10 2
        const float shifted = x * log2of10 + roundMagic;
        const float k = shifted - roundMagic;
        return scale2(shifted, ((x - k * high) - k * low) * log2of10);
    }

    /** sin x for |x| up to a few hundred. */
    static float sin(float x)
    {
        constexpr float invPi = 0.318309886f;
        constexpr float magic = 12582912.0f;
        const float shifted = x * invPi + magic;
        const float k = shifted - magic;
        const uint32_t odd = floatToBits(shifted) << 31; // sign flip for odd multiples of pi
        // r = x - k pi in three parts
        float r = x - k * 3.140625f;
        r = r - k * 9.67502593994140625e-4f;
        r = r - k * 1.509957990978376432e-7f;
        const float r2 = r * r;
        float p = -2.38889063e-8f;
        p = p * r2 + 2.75253842e-6f;
        p = p * r2 - 1.98408682e-4f;
        p = p * r2 + 8.33333111e-3f;
        p = p * r2 - 1.66666666e-1f;
        const float s = r + r * r2 * p;
        return bitsToFloat(floatToBits(s) ^ odd);
    }

    static float cos(float x) { return sin(x + 1.57079632679f); }

    /** tan x for x in [0, 1.45]: sine over cosine on the first quadrant. */
    static float tan(float x)
    {
        const float x2 = x * x;
        float s = -2.40604856e-8f;
        s = s * x2 + 2.75341758e-6f;
        s = s * x2 - 1.98410228e-4f;
        s = s * x2 + 8.33333217e-3f;
        s = s * x2 - 1.66666666e-1f;
        s = x + x * x2 * s;
        float c = 2.00023637e-9f;
        c = c * x2 - 2.75306484e-7f;
        c = c * x2 + 2.48011807e-5f;
        c = c * x2 - 1.38888857e-3f;
        c = c * x2 + 4.16666665e-2f;
        c = c * x2 - 0.5f;
        c = 1.0f + x2 * c;
        return s / c;
    }

    /** tanh x as (1 - e) / (1 + e) with e = e^(-2|x|) and the sign of x: absolute error below 1e-7. */
    static float tanh(float x)
    {
        const float e = exp2(std::fabs(x) * -2.88539008f);
        return std::copysign((1.0f - e) / (1.0f + e), x);
    }

    /** e^x in double precision for x in [-700, 700], relative error below 1e-11. */
    static double expDouble(double x)
    {
        x = std::min(std::max(x, -700.0), 700.0);
        constexpr double magic = 6755399441055744.0; // 1.5 x 2^52
        const double shifted = x * 1.4426950408889634 + magic;
        const double k = shifted - magic;
        double r = x - k * 6.93147180369123816490e-01;
        r = r - k * 1.90821492927058770002e-10; // |r| <= ln 2 / 2
        const uint64_t ki = doubleToBits(shifted) - doubleToBits(magic);
        // Taylor series to r^9, grouped (Estrin) so that the terms evaluate in parallel.
        const double r2 = r * r, r4 = r2 * r2;
        const double p01 = 1.0 + r, p23 = 0.5 + r * (1.0 / 6.0), p45 = 1.0 / 24.0 + r * (1.0 / 120.0);
        const double p67 = 1.0 / 720.0 + r * (1.0 / 5040.0), p89 = 1.0 / 40320.0 + r * (1.0 / 362880.0);
        const double p = (p01 + r2 * p23) + r4 * ((p45 + r2 * p67) + r4 * p89);
        return bitsToDouble(doubleToBits(p) + (ki << 52));
    }

    static float sweepExp(float x) { return static_cast<float>(expDouble(x)); }
    static float sweepExp2(float x)
    {
        return static_cast<float>(expDouble(static_cast<double>(x) * 0.6931471805599453));
    }
};

} // namespace talmo::stages
