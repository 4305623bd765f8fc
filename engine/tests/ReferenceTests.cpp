#include "EngineTestSupport.h"
#include "FactoryPresets.h"
#include "RandomParams.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using talmo::KickEngine;
using talmo::MidiHit;
using talmo::Params;
using talmo::reference::ReferenceEngine;
using namespace talmo::test;

namespace
{
const float kTolerance = std::pow(10.0f, -90.0f / 20.0f); // -90 dBFS

Params paramsOf(const talmo::PresetData& preset)
{
    return Params::from([&](const char* id) {
        const auto it = preset.values.find(id);
        return it != preset.values.end() ? it->second : 0.0f;
    });
}

/** Largest difference between the engine and the literal reference over a render of two kicks. */
float worstDifference(const Params& p, double rate, double seconds)
{
    const int n = static_cast<int>(seconds * rate);
    const std::vector<MidiHit> hits { { 0, 36 }, { n / 2, 36 } };
    constexpr int kBlock = 512;

    KickEngine engine;
    engine.prepare(rate, kBlock);
    ReferenceEngine reference;
    reference.prepare(rate, kBlock);

    std::vector<float> l(kBlock), r(kBlock), refL(kBlock), refR(kBlock);
    float worst = 0;
    size_t next = 0;
    for (int start = 0; start < n; start += kBlock)
    {
        const int len = std::min(kBlock, n - start);
        std::vector<MidiHit> blockHits;
        while (next < hits.size() && hits[next].offset < start + len)
            blockHits.push_back({ hits[next].offset - start, hits[next++].note });
        const int count = static_cast<int>(blockHits.size());
        engine.process(l.data(), r.data(), len, p, blockHits.data(), count, nullptr);
        reference.process(refL.data(), refR.data(), len, p, blockHits.data(), count, nullptr);
        for (int i = 0; i < len; ++i)
        {
            const auto k = static_cast<size_t>(i);
            worst = std::max({ worst, std::fabs(l[k] - refL[k]), std::fabs(r[k] - refR[k]) });
        }
    }
    return worst;
}

std::string dbfs(float x) { return x > 0 ? std::to_string(20.0 * std::log10(x)) + " dBFS" : "exact"; }
} // namespace

TEST(Reference, EveryFactoryPresetStaysWithinMinus90DbfsOfTheLiteralEngine)
{
    const auto presets = talmo::buildFactoryPresets();
    ASSERT_FALSE(presets.empty());
    float worstOfAll = 0;
    for (const auto& preset : presets)
    {
        const float worst = worstDifference(paramsOf(preset), 48000, 1.2);
        worstOfAll = std::max(worstOfAll, worst);
        EXPECT_LE(worst, kTolerance) << preset.displayName() << ": " << dbfs(worst);
    }
    std::cout << "[ measured ] worst difference over the factory presets: " << dbfs(worstOfAll) << "\n";
}

TEST(Reference, RandomSoundsStayWithinMinus90DbfsOfTheLiteralEngine)
{
    constexpr int kSets = 60;
    const double rates[] = { 44100, 48000, 96000, 192000 };
    std::mt19937 rng(99);
    float worstOfAll = 0;
    for (int set = 0; set < kSets; ++set)
    {
        const auto p = randomParams(rng);
        const float worst = worstDifference(p, rates[set % 4], 0.6);
        worstOfAll = std::max(worstOfAll, worst);
        EXPECT_LE(worst, kTolerance) << "set " << set << ": " << dbfs(worst);
    }
    std::cout << "[ measured ] worst difference over the random sounds: " << dbfs(worstOfAll) << "\n";
}
