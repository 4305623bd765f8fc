/*
 * Checks the four-band equaliser on two levels: the coefficients it designs from the gains and the
 * rate, and the filtering done with them. Coefficients are judged by their magnitude response or
 * compared bit for bit with those an engine holds after a render. Filtering is judged on noise and
 * a sine, by level or against a plain loop over the bands. Filter states live beside the
 * coefficients, so two runs that are compared must begin with equal, unused bands.
 */
#include "EngineTestSupport.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>

using talmo::KickEngine;
using talmo::Params;
using talmo::dsp::Biquad;
using namespace talmo::test;

namespace
{
constexpr double kTwoPi = 6.283185307179586;
// In hertz, in the order of the bands: shelf, peak, peak, shelf. The magnitude test probes each
// design exactly here, so these must equal the frequencies used by the design.
constexpr double kCentres[4] = { 80, 320, 2800, 9000 };

// Evaluates the transfer function in double precision on the unit circle; the leading denominator
// coefficient is taken as 1.
double magnitudeDb(const Biquad& b, double hz, double rate)
{
    const std::complex<double> z1 = std::polar(1.0, -kTwoPi * hz / rate);
    const auto num = double(b.b0) + double(b.b1) * z1 + double(b.b2) * z1 * z1;
    const auto den = 1.0 + double(b.a1) * z1 + double(b.a2) * z1 * z1;
    return 20.0 * std::log10(std::abs(num / den));
}

std::array<Biquad, 4> designed(std::array<float, 4> gains, double rate)
{
    std::array<Biquad, 4> bands {};
    KickEngine::designEq(bands.data(), gains.data(), rate);
    return bands;
}

bool sameCoefficients(const Biquad& a, const Biquad& b)
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

Params withEq(std::array<float, 4> gains)
{
    auto p = Params::defaults();
    p.eqLow = gains[0];
    p.eqLowMid = gains[1];
    p.eqHighMid = gains[2];
    p.eqHigh = gains[3];
    return p;
}

/** The key the change detection used to compare: a weighted sum of the gains in single precision. */
float weightedKey(std::array<float, 4> g)
{
    return ((g[1] * 31.0f + g[0]) + g[2] * 977.0f) + g[3] * 30011.0f;
}
} // namespace

TEST(Equaliser, MagnitudeAtEachCentreIsTheFullGainForPeaksAndHalfForShelves)
{
    const float gains[] = { -12.0f, -5.5f, 3.0f, 12.0f };
    const double rates[] = { 44100, 48000, 96000 };
    constexpr double kToleranceDb = 0.01;
    for (double rate : rates)
        for (float g : gains)
            for (size_t band = 0; band < 4; ++band)
            {
                std::array<float, 4> set {};
                set[band] = g;
                const auto bands = designed(set, rate);
                const bool shelf = band == 0 || band == 3;
                // A shelf is halfway through its transition at its corner, so +12 dB reads 6 dB at
                // 80 Hz, while a peak of +12 dB reads the full 12 dB at 320 Hz.
                EXPECT_NEAR(magnitudeDb(bands[band], kCentres[band], rate), shelf ? g / 2.0 : g, kToleranceDb)
                    << "band " << band + 1 << " gain " << g << " @ " << rate;
            }

    // The shelves reach the full gain far from their corner.
    const auto boosted = designed({ 12, 0, 0, 12 }, 96000);
    // 10 Hz lies three octaves below the low shelf's corner. 40000 Hz lies about two above the
    // high one's, and needs the 96 kHz rate to stay under half the rate.
    EXPECT_NEAR(magnitudeDb(boosted[0], 10, 96000), 12.0, 0.3);
    EXPECT_NEAR(magnitudeDb(boosted[3], 40000, 96000), 12.0, 0.3);
}

TEST(Equaliser, TheCascadeFiltersASineByTheDesignedMagnitude)
{
    constexpr double kRate = 48000;
    const std::array<float, 4> gains { 3, 6, -4, 2 };
    const double hz = 320;
    auto bands = designed(gains, kRate);
    double expectedDb = 0;
    // Gains of a cascade multiply, so their decibels add. Here the second band gives its full 6 dB
    // and the others add their small parts at 320 Hz.
    for (const auto& b : bands)
        expectedDb += magnitudeDb(b, hz, kRate);
    const auto in = sine(48000, hz, kRate, 0.25f);
    std::vector<float> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = talmo::stages::Equaliser::tick(in[i], bands);
    // Only the second half is measured, after the filters have settled. It holds 160 whole cycles
    // of 320 Hz, so no partial cycle biases the level.
    const double measuredDb = 20.0 * std::log10(rmsOf(out, 24000, 48000) / rmsOf(in, 24000, 48000));
    EXPECT_NEAR(measuredDb, expectedDb, 0.02);
}

TEST(Equaliser, FlatGainsPassTheSignalUnchanged)
{
    // Equality is exact. It holds when b0 is 1 and the b and a coefficients cancel, since the
    // states then stay 0 and each band returns its input.
    auto bands = designed({ 0, 0, 0, 0 }, 48000);
    for (float x : noise(4096, 1.0f, 21))
        ASSERT_EQ(talmo::stages::Equaliser::tick(x, bands), x);
}

TEST(Equaliser, AnyGainMoveRedesignsBothChannelsAtTheNextBlock)
{
    struct Case
    {
        const char* what;
        std::array<float, 4> before, after;
    };
    const Case cases[] = {
        { "a move that keeps the weighted key", { 0, 0, 0, 0 }, { -7.75f, 0.25f, 0, 0 } },
        { "a small move the key swallows", { 0, 0, 0, 12 }, { 0.01f, 0, 0, 12 } },
        { "a plain move", { 1, 2, 3, 4 }, { 1, 2, 3.5f, 4 } },
    };
    for (const auto& c : cases)
    {
        auto e = preparedEngine();
        // The first render leaves the engine with a design for the old gains; without it the
        // second would be the first design of all and would prove nothing about detecting a move.
        render(e, withEq(c.before), 64, {});
        render(e, withEq(c.after), 64, {});
        const auto expected = designed(c.after, e.sampleRate);
        for (size_t b = 0; b < 4; ++b)
        {
            EXPECT_TRUE(sameCoefficients(e.equaliser.eqL[b], expected[b])) << c.what << ", band " << b + 1;
            EXPECT_TRUE(sameCoefficients(e.equaliser.eqR[b], expected[b])) << c.what << ", band " << b + 1;
        }
    }
    // -7.75 + 0.25 * 31 is 0, the key of flat gains.
    EXPECT_EQ(weightedKey(cases[0].before), weightedKey(cases[0].after)) << "why a key cannot detect the change";
    // 12 * 30011 is 360132, where neighbouring floats are 0.03125 apart, so adding 0.01 rounds
    // back to the same number.
    EXPECT_EQ(weightedKey(cases[1].before), weightedKey(cases[1].after));
}

TEST(Equaliser, PrepareAtANewRateRedesignsWithUnchangedGains)
{
    const std::array<float, 4> gains { 6, -3, 2, -6 };
    auto e = preparedEngine(48000);
    render(e, withEq(gains), 64, {});
    // The gains stay the same across this call, so comparing gains alone would leave the 48 kHz
    // coefficients in use at 96 kHz.
    e.prepare(96000, 512);
    render(e, withEq(gains), 64, {});
    const auto expected = designed(gains, 96000);
    for (size_t b = 0; b < 4; ++b)
        EXPECT_TRUE(sameCoefficients(e.equaliser.eqL[b], expected[b])) << "band " << b + 1;
}

TEST(Equaliser, PipelinedBandsGiveExactlyBandAfterBandForAnyLength)
{
    const auto in = noise(4096, 0.8f, 31);
    // Lengths 1 to 3 are shorter than the four bands, and 3, 5 and 7 leave one last sample of the
    // 4096 over.
    for (int len : { 1, 2, 3, 4, 5, 7, 64, 300 })
    {
        auto piped = designed({ 5, -3, 2, -6 }, 48000);
        auto plain = piped;
        std::vector<float> a = in, b = in;
        for (size_t start = 0; start < in.size(); start += static_cast<size_t>(len))
        {
            const int n = static_cast<int>(std::min(static_cast<size_t>(len), in.size() - start));
            talmo::stages::Equaliser::process(&a[start], n, piped);
            for (auto& band : plain)
                for (int i = 0; i < n; ++i)
                    b[start + static_cast<size_t>(i)] = band.process(b[start + static_cast<size_t>(i)]);
        }
        EXPECT_EQ(a, b) << "passes of " << len;
    }
}

TEST(Equaliser, TheDefaultPathsBandsAreTheExactCoefficientsWithDoubleStatesBandAfterBandForAnyLength)
{
    // Both channels pipelined in double precision give exactly each channel's four bands one after another,
    // computed in double with the single-precision design's coefficients.
    const auto inL = noise(4096, 0.8f, 31), inR = noise(4096, 0.5f, 32);
    const float gains[4] = { 9, -3, 2, -6 };
    std::array<Biquad, 4> single {};
    KickEngine::designEq(single.data(), gains, 192000);
    for (int len : { 1, 2, 3, 4, 5, 7, 64, 300 })
    {
        talmo::stages::PreciseEq piped;
        for (size_t k = 0; k < 4; ++k)
            piped.bands[k] = { single[k].b0, single[k].b1, single[k].b2, single[k].a1, single[k].a2 };
        double z[2][4][2] = {};
        std::vector<float> l = inL, r = inR, expectL = inL, expectR = inR;
        for (size_t start = 0; start < inL.size(); start += static_cast<size_t>(len))
        {
            const int n = static_cast<int>(std::min(static_cast<size_t>(len), inL.size() - start));
            talmo::stages::Equaliser::processPrecise(&l[start], &r[start], n, piped);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    float& out = (ch == 0 ? expectL : expectR)[start + static_cast<size_t>(i)];
                    // The value stays in double through all four bands and is rounded once at the
                    // end; rounding between bands would change the bits compared.
                    double x = out;
                    for (size_t k = 0; k < 4; ++k)
                    {
                        const auto& c = piped.bands[k];
                        double* s = z[ch][k];
                        const double y = c.b0 * x + s[0];
                        // Uses the s[1] of the previous sample, so it must run before s[1] is
                        // replaced. The grouping also matters, as the results are compared
                        // exactly.
                        s[0] = (c.b1 * x + s[1]) - c.a1 * y;
                        s[1] = c.b2 * x - c.a2 * y;
                        x = y;
                    }
                    out = static_cast<float>(x);
                }
        }
        EXPECT_EQ(l, expectL) << "passes of " << len;
        EXPECT_EQ(r, expectR) << "passes of " << len;
    }
}

TEST(Equaliser, TheDefaultPathsBandsComeToRestAsSoonAsSinglePrecisionOnes)
{
    // After a loud burst into silence, the double-precision states are cleared once they could no longer reach
    // a single-precision output, so the chain can rest about as soon as with single-precision states.
    for (double rate : { 48000.0, 192000.0 })
    {
        const float gains[4] = { 12, 0, 0, 0 };
        std::array<Biquad, 4> single {};
        KickEngine::designEq(single.data(), gains, rate);
        talmo::stages::PreciseEq eq;
        for (size_t k = 0; k < 4; ++k)
            eq.bands[k] = { single[k].b0, single[k].b1, single[k].b2, single[k].a1, single[k].a2 };
        auto burst = noise(256, 1.0f, 7);
        auto other = burst;
        talmo::stages::Equaliser::processPrecise(burst.data(), other.data(), 256, eq);
        // Without this the loop below might not run at all, and the last check would hold for
        // filters that never rang.
        ASSERT_FALSE(eq.atRest());
        std::vector<float> l(256), r(256);
        const int limit = static_cast<int>(rate); // one second: single-precision states take about a sixth
        int samples = 0;
        while (!eq.atRest() && samples < limit)
        {
            // The filter works in place, so the buffers hold its ringing after each pass and must
            // be zeroed, or it would be fed back in.
            std::fill(l.begin(), l.end(), 0.0f);
            std::fill(r.begin(), r.end(), 0.0f);
            talmo::stages::Equaliser::processPrecise(l.data(), r.data(), 256, eq);
            samples += 256;
        }
        EXPECT_TRUE(eq.atRest()) << rate << " Hz";
    }
}
