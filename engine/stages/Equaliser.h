#pragma once

#include "Params.h"
#include "dsp/Biquad.h"
#include "stages/Lanes.h"
#include "stages/Rest.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace talmo::stages
{

/** The four bands of both channels with double-precision states: what the default path runs. The coefficients
    are the exact path's (so the response is the same), but single-precision states are too coarse for the low
    bands at high rates (an 80 Hz shelf at 192 kHz has its poles within 0.003 of 1): their rounding noise, which
    any changed bit upstream draws afresh, reaches the quiet tails' low bands. */
struct PreciseEq
{
    struct Band
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    std::array<Band, 4> bands {};
    std::array<double, 4> z1L {}, z2L {}, z1R {}, z2R {};

    void resetState() { z1L = z2L = z1R = z2R = {}; }

    bool atRest() const
    {
        for (size_t k = 0; k < 4; ++k)
            if (!(z1L[k] == 0 && z2L[k] == 0 && z1R[k] == 0 && z2R[k] == 0))
                return false;
        return true;
    }

    /** Clears the states once all of them are below the smallest normal float: what they still add to an
        output is below single-precision resolution (and flushed on silence), while in double precision they
        would take about ten times as long to decay to zero as single-precision states, and keep the chain
        from coming to rest. */
    void clearBelowSinglePrecision()
    {
        constexpr double smallest = 1.1754943508222875e-38; // the smallest normal float
        for (size_t k = 0; k < 4; ++k)
            if (!(std::fabs(z1L[k]) < smallest && std::fabs(z2L[k]) < smallest && std::fabs(z1R[k]) < smallest &&
                  std::fabs(z2R[k]) < smallest))
                return;
        resetState();
    }
};

/** The bands of both channels: single-precision sections for the exact path, and the double-precision
    states the default path runs with the same coefficients. */
struct EqualiserState
{
    std::array<dsp::Biquad, 4> eqL {}, eqR {};
    PreciseEq eqPrecise;

    void prepare(float /*sampleRate*/) { reset(); }

    /** Zeroes the states; the coefficients stay. */
    void reset()
    {
        for (size_t k = 0; k < 4; ++k)
        {
            eqL[k].resetState();
            eqR[k].resetState();
        }
        eqPrecise.resetState();
    }
};

/** Four double-precision lanes. */
using DoubleLanes4 = double __attribute__((vector_size(32)));

/** Fixed-frequency four-band equaliser: low shelf 80 Hz, peaks at 320 Hz and 2.8 kHz, high shelf 9 kHz. */
struct Equaliser
{
    static constexpr double frequencies[4] = { 80.0, 320.0, 2800.0, 9000.0 };
    static constexpr double peakQ = 0.9;
    static constexpr double shelfSlope = 0.9;

    /** Overwrites the coefficients of four bands for four gains in dB (band order); keeps their states. */
    static void design(dsp::Biquad* bands, const float* gainsDb, double sampleRate);

    /** The same design, kept in double precision. */
    static void design(PreciseEq& eq, const float* gainsDb, double sampleRate);

    /** Designs both channels' bands for the block's four gains; keeps the states. */
    static void forBlock(const Params& p, float sampleRate, EqualiserState& s);

    /** Both channels through the bands: the double-precision states when `precise`, else the sections. */
    static void process(float* l, float* r, int n, EqualiserState& s, bool precise)
    {
        if (precise)
            processPrecise(l, r, n, s.eqPrecise);
        else
        {
            process(l, n, s.eqL);
            process(r, n, s.eqR);
        }
    }

    /** Both channels through the four bands in double precision, pipelined like process: at each step band k
        works on the sample band k - 1 produced one step earlier. */
    static void processPrecise(float* l, float* r, int n, PreciseEq& eq)
    {
        const auto& c = eq.bands;
        bool identity = eq.atRest();
        for (const auto& b : c)
            identity = identity && b.b0 == 1.0 && b.b1 == b.a1 && b.b2 == b.a2;
        if (identity)
            return;
        auto tick = [&](size_t k, double x, std::array<double, 4>& z1, std::array<double, 4>& z2) {
            const double y = c[k].b0 * x + z1[k];
            z1[k] = (c[k].b1 * x + z2[k]) - c[k].a1 * y; // the feedback product last: off the input's path
            z2[k] = c[k].b2 * x - c[k].a2 * y;
            return y;
        };
        auto cascade = [&](double x, std::array<double, 4>& z1, std::array<double, 4>& z2, size_t from) {
            for (size_t k = from; k < 4; ++k)
                x = tick(k, x, z1, z2);
            return x;
        };
        if (n < 4)
        {
            for (int i = 0; i < n; ++i)
            {
                l[i] = static_cast<float>(cascade(l[i], eq.z1L, eq.z2L, 0));
                r[i] = static_cast<float>(cascade(r[i], eq.z1R, eq.z2R, 0));
            }
            eq.clearBelowSinglePrecision();
            return;
        }
        // Fill: band k starts at step k.
        double pl[3], pr[3];
        {
            double p0 = tick(0, l[0], eq.z1L, eq.z2L), q0 = tick(0, r[0], eq.z1R, eq.z2R);
            double p1 = tick(1, p0, eq.z1L, eq.z2L), q1 = tick(1, q0, eq.z1R, eq.z2R);
            p0 = tick(0, l[1], eq.z1L, eq.z2L);
            q0 = tick(0, r[1], eq.z1R, eq.z2R);
            pl[2] = tick(2, p1, eq.z1L, eq.z2L);
            pr[2] = tick(2, q1, eq.z1R, eq.z2R);
            pl[1] = tick(1, p0, eq.z1L, eq.z2L);
            pr[1] = tick(1, q0, eq.z1R, eq.z2R);
            pl[0] = tick(0, l[2], eq.z1L, eq.z2L);
            pr[0] = tick(0, r[2], eq.z1R, eq.z2R);
        }
        // Steady state: the four bands of each channel at once, one band per lane, so that moving each band's
        // output on to the next band is one shuffle per channel.
        using D = DoubleLanes4;
        const D b0 { c[0].b0, c[1].b0, c[2].b0, c[3].b0 }, b1 { c[0].b1, c[1].b1, c[2].b1, c[3].b1 };
        const D b2 { c[0].b2, c[1].b2, c[2].b2, c[3].b2 }, a1 { c[0].a1, c[1].a1, c[2].a1, c[3].a1 };
        const D a2 { c[0].a2, c[1].a2, c[2].a2, c[3].a2 };
        D z1l { eq.z1L[0], eq.z1L[1], eq.z1L[2], eq.z1L[3] }, z2l { eq.z2L[0], eq.z2L[1], eq.z2L[2], eq.z2L[3] };
        D z1r { eq.z1R[0], eq.z1R[1], eq.z1R[2], eq.z1R[3] }, z2r { eq.z2R[0], eq.z2R[1], eq.z2R[2], eq.z2R[3] };
        D yl4 { pl[0], pl[1], pl[2], 0.0 }, yr4 { pr[0], pr[1], pr[2], 0.0 };
        for (int i = 3; i < n; ++i)
        {
            // Band k's input is band k - 1's last output; band 0's is the new sample.
            const D xl { static_cast<double>(l[i]), 0.0, 0.0, 0.0 }, xr { static_cast<double>(r[i]), 0.0, 0.0, 0.0 };
            // { x[0], y[0], y[1], y[2] }: the shuffle written out, as a function returning it would be called
            // across an ABI that differs between the two kernel copies.
#if defined(__clang__)
            const D inl = __builtin_shufflevector(yl4, xl, 4, 0, 1, 2);
            const D inr = __builtin_shufflevector(yr4, xr, 4, 0, 1, 2);
#else
            using Mask = long long __attribute__((vector_size(32)));
            const D inl = __builtin_shuffle(yl4, xl, Mask { 4, 0, 1, 2 });
            const D inr = __builtin_shuffle(yr4, xr, Mask { 4, 0, 1, 2 });
#endif
            yl4 = b0 * inl + z1l;
            yr4 = b0 * inr + z1r;
            z1l = (b1 * inl + z2l) - a1 * yl4;
            z1r = (b1 * inr + z2r) - a1 * yr4;
            z2l = b2 * inl - a2 * yl4;
            z2r = b2 * inr - a2 * yr4;
            l[i - 3] = static_cast<float>(yl4[3]);
            r[i - 3] = static_cast<float>(yr4[3]);
        }
        eq.z1L = { z1l[0], z1l[1], z1l[2], z1l[3] };
        eq.z2L = { z2l[0], z2l[1], z2l[2], z2l[3] };
        eq.z1R = { z1r[0], z1r[1], z1r[2], z1r[3] };
        eq.z2R = { z2r[0], z2r[1], z2r[2], z2r[3] };
        const double yl[3] = { yl4[0], yl4[1], yl4[2] }, yr[3] = { yr4[0], yr4[1], yr4[2] };
        // Drain: the last samples still in the pipeline.
        for (int j = 0; j < 3; ++j)
        {
            l[n - 3 + j] = static_cast<float>(cascade(yl[2 - j], eq.z1L, eq.z2L, static_cast<size_t>(3 - j)));
            r[n - 3 + j] = static_cast<float>(cascade(yr[2 - j], eq.z1R, eq.z2R, static_cast<size_t>(3 - j)));
        }
        eq.clearBelowSinglePrecision();
    }

    /** Silence leaves the bands silent when the states of both paths' sections hold no more than the floor. */
    static bool rests(float floor, const EqualiserState& s)
    {
        const auto& left = s.eqL;
        const auto& right = s.eqR;
        const auto& precise = s.eqPrecise;
        for (size_t k = 0; k < 4; ++k)
            if (!rest::allQuiet(floor, left[k].z1, left[k].z2, right[k].z1, right[k].z2))
                return false;
        const auto within = [&](double z) { return std::fabs(z) <= static_cast<double>(floor); };
        for (size_t k = 0; k < 4; ++k)
            if (!(within(precise.z1L[k]) && within(precise.z2L[k]) && within(precise.z1R[k]) &&
                  within(precise.z2R[k])))
                return false;
        return true;
    }

    /** Zeroes what rests tests. */
    static void clear(EqualiserState& s) { s.reset(); }

    static float tick(float x, std::array<dsp::Biquad, 4>& bands)
    {
        process(&x, 1, bands);
        return x;
    }

    /** True when every band passes its input unchanged: unity designs (all gains 0 dB) with empty states. */
    static bool isIdentity(const std::array<dsp::Biquad, 4>& bands)
    {
        for (const auto& b : bands)
            if (!(b.b0 == 1.0f && b.b1 == b.a1 && b.b2 == b.a2 && b.z1 == 0.0f && b.z2 == 0.0f))
                return false;
        return true;
    }

    /** One channel of a buffer through the four bands. They run as a pipeline packed into four lanes: at
        each step band k works on the sample band k - 1 produced one step earlier, so every band still sees
        its samples in order and the result is exactly that of band after band. */
    static void process(float* x, int n, std::array<dsp::Biquad, 4>& bands)
    {
        if (isIdentity(bands))
            return; // exactly what the sections would compute: y = x and states that stay 0
        auto& b = bands;
        if (n < 4)
        {
            for (auto& band : b)
                for (int i = 0; i < n; ++i)
                    x[i] = band.process(x[i]);
            return;
        }
        // Fill: band k starts at step k.
        float p0 = b[0].process(x[0]);
        float p1 = b[1].process(p0);
        p0 = b[0].process(x[1]);
        float p2 = b[2].process(p1);
        p1 = b[1].process(p0);
        p0 = b[0].process(x[2]);
        // Steady state: all four bands at once.
        const Lanes b0 = lanes(b[0].b0, b[1].b0, b[2].b0, b[3].b0), b1 = lanes(b[0].b1, b[1].b1, b[2].b1, b[3].b1);
        const Lanes b2 = lanes(b[0].b2, b[1].b2, b[2].b2, b[3].b2), a1 = lanes(b[0].a1, b[1].a1, b[2].a1, b[3].a1);
        const Lanes a2 = lanes(b[0].a2, b[1].a2, b[2].a2, b[3].a2);
        Lanes z1 = lanes(b[0].z1, b[1].z1, b[2].z1, b[3].z1), z2 = lanes(b[0].z2, b[1].z2, b[2].z2, b[3].z2);
        Lanes y = lanes(p0, p1, p2, 0.0f);
        for (int i = 3; i < n; ++i)
        {
            const Lanes in = lanes(x[i], y[0], y[1], y[2]);
            y = b0 * in + z1;
            z1 = b1 * in - a1 * y + z2;
            z2 = b2 * in - a2 * y;
            x[i - 3] = y[3];
        }
        for (int k = 0; k < 4; ++k)
        {
            b[static_cast<size_t>(k)].z1 = z1[k];
            b[static_cast<size_t>(k)].z2 = z2[k];
        }
        // Drain: the last samples still in the pipeline.
        p0 = y[0];
        p1 = y[1];
        p2 = y[2];
        x[n - 3] = b[3].process(p2);
        x[n - 2] = b[3].process(b[2].process(p1));
        x[n - 1] = b[3].process(b[2].process(b[1].process(p0)));
    }
};

} // namespace talmo::stages
