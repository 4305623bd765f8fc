#include "stages/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using talmo::stages::FastMath;

namespace
{
struct Accuracy
{
    double worstRelative = 0, worstAbsolute = 0;
};

/** Compares an approximation with the double-precision function over a dense grid of [a, b]. */
Accuracy measure(const std::function<float(float)>& approx, const std::function<double(double)>& exact, float a,
                 float b, int steps = 200000)
{
    Accuracy acc;
    for (int i = 0; i <= steps; ++i)
    {
        const float x = a + (b - a) * static_cast<float>(i) / static_cast<float>(steps);
        const double want = exact(x), got = approx(x);
        const double err = std::fabs(got - want);
        acc.worstAbsolute = std::max(acc.worstAbsolute, err);
        if (want != 0)
            acc.worstRelative = std::max(acc.worstRelative, err / std::fabs(want));
    }
    return acc;
}

constexpr double kFloatEps = 1.1920929e-7;
} // namespace

TEST(FastMath, EachApproximationIsWithinAFewUnitsOfSinglePrecisionOverTheRangesTheEngineUses)
{
    // Signals and gains need small absolute errors (relative ones where the value sets a gain); every error
    // bound is a few units of single precision, so approximations add no more than rounding does.
    struct Case
    {
        const char* name;
        std::function<float(float)> approx;
        std::function<double(double)> exact;
        float a, b;
        double relativeUlps, absoluteUlps; // one of the two bounds, in units of float epsilon
    };
    const Case cases[] = {
        { "exp2", FastMath::exp2, [](double x) { return std::exp2(x); }, -120, 40, 3, 0 },
        { "exp of envelopes", FastMath::exp, [](double x) { return std::exp(x); }, -100, 0, 0, 1 },
        { "exp as a gain", FastMath::exp, [](double x) { return std::exp(x); }, -3, 3, 3, 0 },
        { "log2 below 1", FastMath::log2, [](double x) { return std::log2(x); }, 1e-30f, 0.5f, 2, 0 },
        { "log2 near 1", FastMath::log2, [](double x) { return std::log2(x); }, 0.5f, 2.0f, 0, 2 },
        { "log2 above 2", FastMath::log2, [](double x) { return std::log2(x); }, 2.0f, 1e6f, 2, 0 },
        { "sin", FastMath::sin, [](double x) { return std::sin(x); }, -30, 30, 0, 2 },
        { "cos of the LFO", FastMath::cos, [](double x) { return std::cos(x); }, 0, 6.3f, 0, 2 },
        { "tan of filter designs", FastMath::tan, [](double x) { return std::tan(x); }, 0, 1.45f, 8, 0 },
        { "tanh", FastMath::tanh, [](double x) { return std::tanh(x); }, -20, 20, 0, 1 },
        { "pow10 of gains", FastMath::pow10, [](double x) { return std::pow(10.0, x); }, -30, 30, 3, 0 },
        { "log10 of levels", FastMath::log10, [](double x) { return std::log10(x); }, 1e-9f, 0.3f, 2, 0 },
        { "log10 near 1", FastMath::log10, [](double x) { return std::log10(x); }, 0.3f, 3.0f, 0, 1 },
    };
    for (const auto& c : cases)
    {
        const auto acc = measure(c.approx, c.exact, c.a, c.b);
        if (c.relativeUlps > 0)
            EXPECT_LE(acc.worstRelative, c.relativeUlps * kFloatEps) << c.name;
        else
            EXPECT_LE(acc.worstAbsolute, c.absoluteUlps * kFloatEps) << c.name;
    }
    EXPECT_EQ(FastMath::exp2(-200.0f), 0.0f) << "underflow is exactly 0";
    EXPECT_EQ(FastMath::tanh(0.0f), 0.0f) << "silence stays exactly silent";
    EXPECT_EQ(FastMath::sin(0.0f), 0.0f);
    EXPECT_EQ(FastMath::pow(0.0f, 0.5f), 0.0f);
    EXPECT_EQ(FastMath::pow(0.0f, 0.0f), 1.0f);
    EXPECT_EQ(FastMath::pow(0.37f, 0.0f), 1.0f);
    EXPECT_NEAR(FastMath::pow(0.3f, 1.6f), std::pow(0.3, 1.6), 4 * kFloatEps);
}

TEST(FastMath, SweepExponentialsRoundLikeTheStandardLibrary)
{
    // These set frequencies: a systematic error would add up in the phase, so they must agree with the
    // correctly rounded single-precision results except for rare ties, and never by more than one unit.
    constexpr int kSteps = 400000;
    int differ = 0;
    for (int i = 0; i <= kSteps; ++i)
    {
        const float x = -100.0f * static_cast<float>(i) / kSteps;
        const float y = 4.0f * static_cast<float>(i) / kSteps;
        for (const auto& [got, want] : { std::pair { FastMath::sweepExp(x), std::exp(x) },
                                         std::pair { FastMath::sweepExp2(y), std::exp2(y) } })
        {
            if (got != want)
            {
                ++differ;
                ASSERT_EQ(std::fabs(std::nextafter(got, want) - want), 0.0f) << x << " " << y;
            }
        }
    }
    EXPECT_LT(differ, 2 * kSteps / 1000) << "fewer than one in a thousand";
}
