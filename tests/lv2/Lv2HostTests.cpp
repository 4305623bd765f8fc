#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using talmo::test::Lv2Host;

namespace
{
constexpr int kBlock = 512;
constexpr float kAudible = 0.01f;

float peakOf(const std::vector<float>& x, int n)
{
    float p = 0;
    for (int i = 0; i < n; ++i)
        p = std::max(p, std::fabs(x[static_cast<size_t>(i)]));
    return p;
}
} // namespace

TEST(Lv2Bundle, LoadsUnderOurUriAndPlaysAKickFromMidi)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        Lv2Host host(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
        ASSERT_TRUE(host.found()) << "no plug-in " << TALMO_LV2_URI << " in " << TALMO_LV2_BUNDLE;
        ASSERT_TRUE(host.instantiate(rate, kBlock)) << rate;

        host.run(kBlock);
        EXPECT_EQ(peakOf(host.left(), kBlock), 0.0f) << "silent before a note";

        host.noteOn(0, 36);
        float peak = 0;
        const int blocks = static_cast<int>(rate * 0.25) / kBlock;
        for (int b = 0; b < blocks; ++b)
        {
            host.run(kBlock);
            peak = std::max({ peak, peakOf(host.left(), kBlock), peakOf(host.right(), kBlock) });
            ASSERT_TRUE(std::all_of(host.left().begin(), host.left().end(), [](float v) { return std::isfinite(v); }));
        }
        EXPECT_GT(peak, kAudible) << rate;
        EXPECT_GT(host.latency(), 0.0f) << "the latency port reports the limiter look-ahead";
    }
}
