#pragma once

#include "dsp/Biquad.h"
#include "stages/Lanes.h"

#include <array>
#include <cstddef>

namespace talmo::stages
{

/** Fixed-frequency four-band equaliser: low shelf 80 Hz, peaks at 320 Hz and 2.8 kHz, high shelf 9 kHz. */
struct Equaliser
{
    static constexpr double frequencies[4] = { 80.0, 320.0, 2800.0, 9000.0 };
    static constexpr double peakQ = 0.9;
    static constexpr double shelfSlope = 0.9;

    /** Overwrites the coefficients of four bands for four gains in dB (band order); keeps their states. */
    static void design(dsp::Biquad* bands, const float* gainsDb, double sampleRate);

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
