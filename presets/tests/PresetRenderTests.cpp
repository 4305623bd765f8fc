#include "FactoryPresets.h"
#include "FactoryTable.h"
#include "PresetRender.h"
#include "ReferenceFigures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talmo;
using namespace talmo::render;

namespace
{
constexpr double kSampleRates[] = { 44100.0, 48000.0, 96000.0 };
constexpr double kPropertySeconds = 1.5;  // covers every kick's attack and body, where the peaks are
constexpr float kLimitSlack = 1.0e-5f;    // float rounding of the final gain stage
constexpr float kAudibleDb = -30.0f;      // a preset quieter than this at its peak counts as silent

// How far a preset may move from its category base and still belong to it. The tail length moves most:
// a little rumble or delay on a dry base rings on for seconds.
constexpr float kPeakSpreadDb = 3.0f;
constexpr float kTailFactor = 4.0f;
constexpr float kBodyFactor = 3.0f;
constexpr float kCentroidFactor = 3.0f;
constexpr float kLowShareSpread = 0.1f;
constexpr float kMinLowShare = 0.7f; // a kick carries most of its energy below 150 Hz

// Two renders closer than this (relative RMS of the difference, about -40 dB) count as the same sound.
constexpr double kSameSound = 0.01;

const std::vector<PresetData>& factory()
{
    static const auto list = buildFactoryPresets();
    return list;
}

/** Every factory preset rendered at the reference rate for the length of the property test. */
const std::vector<KickRender>& shortRenders()
{
    static const auto all = [] {
        std::vector<KickRender> out;
        for (const auto& p : factory())
            out.push_back(renderPreset(p, testdata::kReferenceRate, kPropertySeconds));
        return out;
    }();
    return all;
}
} // namespace

class FactoryRenderAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P(FactoryRenderAtRate, EveryPresetIsFiniteUnderTheCeilingAndAudible)
{
    const double sr = GetParam();
    for (const auto& p : factory())
    {
        SCOPED_TRACE(p.displayName());
        const auto r = renderPreset(p, sr, kPropertySeconds);
        const auto f = measure(r);
        ASSERT_TRUE(f.finite);
        const float limit = outputLimit(p);
        EXPECT_LE(std::pow(10.0f, f.peakDb / 20.0f), limit + kLimitSlack);
        EXPECT_GT(f.peakDb, kAudibleDb);
    }
}

INSTANTIATE_TEST_SUITE_P(SampleRates, FactoryRenderAtRate, ::testing::ValuesIn(kSampleRates),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param)); });

TEST(FactoryRender, EveryPresetStaysCloseToItsCategoryBase)
{
    for (size_t i = 0; i < factory().size(); ++i)
    {
        SCOPED_TRACE(factory()[i].displayName());
        const int program = static_cast<int>(i);
        const auto& f = testdata::referenceFigures(program);
        const auto& base = testdata::baseFigures(program);
        EXPECT_NEAR(f.peakDb, base.peakDb, kPeakSpreadDb);
        EXPECT_LE(f.lengthMs, base.lengthMs * kTailFactor);
        EXPECT_GE(f.lengthMs, base.lengthMs / kTailFactor);
        EXPECT_LE(f.bodyMs, base.bodyMs * kBodyFactor);
        EXPECT_GE(f.bodyMs, base.bodyMs / kBodyFactor);
        EXPECT_LE(f.centroidHz, base.centroidHz * kCentroidFactor);
        EXPECT_GE(f.centroidHz, base.centroidHz / kCentroidFactor);
        EXPECT_NEAR(f.lowShare, base.lowShare, kLowShareSpread);
        EXPECT_GE(f.lowShare, kMinLowShare);
    }
}

TEST(FactoryRender, NoTwoPresetsRenderTheSame)
{
    const auto& renders = shortRenders();
    for (size_t a = 0; a < renders.size(); ++a)
        for (size_t b = a + 1; b < renders.size(); ++b)
            EXPECT_GT(relativeDifference(renders[a], renders[b]), kSameSound)
                << factory()[a].name << " / " << factory()[b].name;
}
