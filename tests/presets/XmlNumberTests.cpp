// The value text must match the framework's own XML number text byte for byte.
#include "ParamTable.h"
#include "state/XmlNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
constexpr int kStepsPerRange = 5000;
constexpr int kRandomValues = 100000;
constexpr double kFastLowExponent = -5.0; // the magnitudes formatted without the framework: 1e-5 to 1e6
constexpr double kFastHighExponent = 6.0;
constexpr unsigned kSeed = 77;

// The reference text: setting the attribute makes the framework format the number, and reading it
// back as a string returns that text unparsed.
juce::String frameworkText(double value)
{
    juce::XmlElement e("x");
    e.setAttribute("v", value);
    return e.getStringAttribute("v");
}

// Reinterprets the bits instead of converting the number: 0x3F800000 gives 1.0f. memcpy does this
// without breaking the aliasing rules.
float fromBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
} // namespace

TEST(XmlNumber, MatchesTheFrameworkAcrossEveryParameterRange)
{
    for (const auto& row : talmo::allParams())
        for (int i = 0; i <= kStepsPerRange; ++i)
        {
            const float v = row.minValue + (row.maxValue - row.minValue) * static_cast<float>(i) / kStepsPerRange;
            ASSERT_EQ(talmo::xmlNumber(v), frameworkText(v)) << row.id << " " << v;
        }
}

TEST(XmlNumber, MatchesTheFrameworkForAnyFloat)
{
    std::mt19937 rng(kSeed);
    std::uniform_real_distribution<double> exponent(kFastLowExponent, kFastHighExponent);
    for (int i = 0; i < kRandomValues; ++i)
    {
        // Any of the 2^32 bit patterns may come up, so infinities and subnormals are candidates
        // too.
        const float anyBits = fromBits(static_cast<std::uint32_t>(rng()));
        if (!std::isnan(anyBits)) // the framework's own text for NaN is undefined behaviour
        {
            ASSERT_EQ(talmo::xmlNumber(anyBits), frameworkText(anyBits)) << anyBits;
        }

        const float sign = (rng() & 1) != 0 ? -1.0f : 1.0f;
        // Drawing the exponent evenly gives every decade the same share; drawing the value evenly
        // up to 1e6 would put about nine tenths of them above 1e5.
        const auto v = sign * static_cast<float>(std::pow(10.0, exponent(rng)));
        ASSERT_EQ(talmo::xmlNumber(v), frameworkText(v)) << v;
    }
}

TEST(XmlNumber, MatchesTheFrameworkAtTheEdges)
{
    // The float literals widen with their rounding error, so 0.55f arrives as about 0.550000012,
    // as a parameter value would.
    const double edges[] = { 0.0, -0.0, 1.0e-5, -1.0e-5, 1.0000001e-5, 1.0e6, -1.0e6, 999999.0, 999999.5,
                             999999.99999999995, 0.1, 0.01, 0.001, 1.0e-4, 10.0, 100.0, 1000.0, 1.0e4, 1.0e5,
                             0.55f, -0.3f, 48000.0, 2147483647.0, -2147483648.0, 3.0e9,
                             std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    for (const double v : edges)
        EXPECT_EQ(talmo::xmlNumber(v), frameworkText(v)) << v;
    // Without a usable reference for NaN, its text is fixed here.
    EXPECT_EQ(talmo::xmlNumber(std::numeric_limits<double>::quiet_NaN()), "nan");
}
