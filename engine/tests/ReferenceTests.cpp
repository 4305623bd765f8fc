#include "EngineTestSupport.h"
#include "PresetParams.h"
#include "RandomParams.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

using talmo::KickEngine;
using talmo::MidiHit;
using talmo::Params;
using talmo::reference::PreciseEngine;
using talmo::reference::ReferenceEngine;
using namespace talmo::test;

// The literal reference is the engine as first written, sample by sample, with the standard library's
// functions; PreciseEngine is the same code in double precision. Measured over the factory presets, the
// single-precision transcription itself lies between -33 and -95 dBFS from its own formulas in double
// precision: the equaliser's low bands in single precision have a rounding noise floor near -83 dBFS that any
// change upstream, down to one unit in the last place, brings out; the fuzz character at full drive amplifies
// such changes about a hundredfold; a bit crusher turns them into whole quantisation steps. So no
// approximation can stay within -90 dBFS of the transcription on most presets, and the test of the fast path
// is instead that it lies no further from the formulas than the plain single-precision transcription does.

namespace
{
const float kMinus90Dbfs = std::pow(10.0f, -90.0f / 20.0f);
constexpr float kMargin = 2.0f; // 6 dB: the fast path's rounding noise is a different draw of the same noise

/** Both channels of a render of a kick and a second kick halfway, in blocks of 512. */
template <class Engine>
std::vector<float> renderKicks(Engine& engine, const Params& p, double rate, double seconds)
{
    const int n = static_cast<int>(seconds * rate);
    constexpr int kBlock = 512;
    engine.prepare(rate, kBlock);
    auto c = render(engine, p, n, { { 0, 36 }, { n / 2, 36 } }, kBlock);
    c.left.insert(c.left.end(), c.right.begin(), c.right.end());
    return c.left;
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

std::string dbfs(float x) { return x > 0 ? std::to_string(20.0 * std::log10(x)) + " dBFS" : "exact"; }

struct Distances
{
    float fastToLiteral = 0, literalToPrecise = 0, fastToPrecise = 0;
};

Distances measure(const Params& p, double rate, double seconds)
{
    KickEngine fast;
    fast.exactMath = false;
    ReferenceEngine literal;
    PreciseEngine precise;
    const auto f = renderKicks(fast, p, rate, seconds);
    const auto l = renderKicks(literal, p, rate, seconds);
    const auto x = renderKicks(precise, p, rate, seconds);
    return { largestDifference(f, l), largestDifference(l, x), largestDifference(f, x) };
}

void expectNoFurtherFromTheFormulas(const std::vector<std::pair<std::string, Params>>& sounds,
                                    const std::vector<double>& rates, double seconds)
{
    Distances worst;
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        const auto d = measure(sounds[i].second, rates[i % rates.size()], seconds);
        EXPECT_LE(d.fastToPrecise, std::max(kMargin * d.literalToPrecise, kMinus90Dbfs))
            << sounds[i].first << ": fast " << dbfs(d.fastToPrecise) << ", plain " << dbfs(d.literalToPrecise);
        worst.fastToLiteral = std::max(worst.fastToLiteral, d.fastToLiteral);
        worst.literalToPrecise = std::max(worst.literalToPrecise, d.literalToPrecise);
        worst.fastToPrecise = std::max(worst.fastToPrecise, d.fastToPrecise);
    }
    std::cout << "[ measured ] worst distances: fast to plain " << dbfs(worst.fastToLiteral) << ", plain to formulas "
              << dbfs(worst.literalToPrecise) << ", fast to formulas " << dbfs(worst.fastToPrecise) << "\n";
}
} // namespace

TEST(Reference, TheEngineIsBitIdenticalToTheLiteralOneOnEveryFactoryPreset)
{
    // Every rewrite on the exact path (passes over blocks, cached coefficients, the monotonic window minimum,
    // skipped silent work, lanes, pipelines) leaves the output bit for bit as the sample-by-sample transcription.
    const auto presets = talmo::buildFactoryPresets();
    for (size_t i = 0; i < presets.size(); ++i)
    {
        KickEngine engine;
        engine.exactMath = true;
        ReferenceEngine literal;
        const auto p = paramsOf(presets[i]);
        EXPECT_EQ(largestDifference(renderKicks(engine, p, 48000, 1.2), renderKicks(literal, p, 48000, 1.2)), 0.0f)
            << presets[i].displayName();
    }
    const double rates[] = { 44100, 48000, 96000, 192000 };
    std::mt19937 rng(5);
    for (int set = 0; set < 24; ++set)
    {
        KickEngine engine;
        engine.exactMath = true;
        ReferenceEngine literal;
        const auto p = randomParams(rng);
        const double rate = rates[set % 4];
        EXPECT_EQ(largestDifference(renderKicks(engine, p, rate, 0.6), renderKicks(literal, p, rate, 0.6)), 0.0f)
            << "set " << set;
    }
}

TEST(Reference, TheExactPathWithPreciseEqualiserStatesDiffersFromTheLiteralOneInTheEqualiserAlone)
{
    // exactWithPreciseEq changes the equaliser's states and nothing else: with the equaliser flat (and with it
    // the only stage in which the two differ) the output is the literal one bit for bit.
    const double rates[] = { 44100, 48000, 96000, 192000 };
    std::mt19937 rng(11);
    for (int set = 0; set < 8; ++set)
    {
        auto p = randomParams(rng);
        p.eqLow = p.eqLowMid = p.eqHighMid = p.eqHigh = 0;
        KickEngine engine;
        engine.exactMath = true;
        engine.exactWithPreciseEq = true;
        ReferenceEngine literal;
        const double rate = rates[set % 4];
        EXPECT_EQ(largestDifference(renderKicks(engine, p, rate, 0.6), renderKicks(literal, p, rate, 0.6)), 0.0f)
            << "set " << set;
    }
}

TEST(Reference, TheIdlePathIsExactlyTheSampleLoop)
{
    // After the kick and the limiter's delay have passed, a neutral chain skips whole blocks of silence.
    auto p = neutralChain(Params::defaults());
    p.eqLow = 3; // an equaliser tail that decays into the idle path
    KickEngine engine;
    engine.exactMath = true;
    ReferenceEngine literal;
    constexpr double kSeconds = 3.0;
    EXPECT_EQ(largestDifference(renderKicks(engine, p, 48000, kSeconds), renderKicks(literal, p, 48000, kSeconds)),
              0.0f);
}

namespace
{
/** A row's value in a record, as Params::set stores it. */
float valueOf(const Params& p, const talmo::ParamDef& row)
{
    const auto* field = reinterpret_cast<const unsigned char*>(&p) + row.field;
    switch (row.kind)
    {
        case talmo::ParamKind::Bool:
            return *reinterpret_cast<const bool*>(field) ? 1.0f : 0.0f;
        case talmo::ParamKind::Choice:
            return static_cast<float>(*reinterpret_cast<const int32_t*>(field));
        case talmo::ParamKind::Float:
            break;
    }
    return *reinterpret_cast<const float*>(field);
}
} // namespace

TEST(Reference, EachParameterMovedBetweenBlocksTakesEffectAsInTheLiteralEngine)
{
    // Before each block one more row takes its value from a second sound, in table order: the coefficients
    // the engine keeps from block to block are recomputed for every part whose settings moved.
    constexpr int kBlock = 256;
    const double rates[] = { 44100, 96000 };
    std::mt19937 rng(31);
    for (int set = 0; set < 4; ++set)
    {
        auto p = randomParams(rng);
        const auto other = randomParams(rng);
        const double rate = rates[set % 2];
        KickEngine engine;
        engine.exactMath = true;
        ReferenceEngine literal;
        engine.prepare(rate, kBlock);
        literal.prepare(rate, kBlock);
        const auto& rows = talmo::allParams();
        float worst = 0;
        for (size_t b = 0; b < 2 * rows.size(); ++b)
        {
            if (b < rows.size())
                p.set(rows[b], valueOf(other, rows[b]));
            const MidiHit hit { 17, 36 };
            const int hits = b % 24 == 0 ? 1 : 0;
            float l[kBlock], r[kBlock], refL[kBlock], refR[kBlock];
            engine.process(l, r, kBlock, p, &hit, hits, nullptr);
            literal.process(refL, refR, kBlock, p, &hit, hits, nullptr);
            for (int i = 0; i < kBlock; ++i)
                worst = std::max({ worst, std::fabs(l[i] - refL[i]), std::fabs(r[i] - refR[i]) });
        }
        EXPECT_EQ(worst, 0.0f) << "set " << set;
    }
}

TEST(Reference, TheExactPathKeepsTheTailsTheDefaultPathEnds)
{
    // Presets whose tails the default path ends within 6 s: with a kick, 6 s, a second kick and 6 s, the exact
    // path renders them to the last bit of the transcription, through the second kick.
    const auto presets = talmo::buildFactoryPresets();
    for (const char* name : { "HARD TECHNO / WAREHOUSE HAMMER", "MINIMAL / TAL ALIVE" })
    {
        const auto preset = std::find_if(presets.begin(), presets.end(),
                                         [&](const talmo::PresetData& d) { return d.displayName() == name; });
        ASSERT_NE(preset, presets.end()) << name;
        KickEngine fast;
        renderKicks(fast, paramsOf(*preset), 48000, 12.0);
        ASSERT_TRUE(fast.isResting()) << name << ": the default path still renders its tail 6 s after a kick";
        KickEngine engine;
        engine.exactMath = true;
        ReferenceEngine literal;
        const auto p = paramsOf(*preset);
        EXPECT_EQ(largestDifference(renderKicks(engine, p, 48000, 12.0), renderKicks(literal, p, 48000, 12.0)), 0.0f)
            << name;
    }
}

TEST(Reference, TheDefaultPathIsNoFurtherFromTheFormulasThanThePlainTranscriptionOnEveryFactoryPreset)
{
    std::vector<std::pair<std::string, Params>> sounds;
    for (const auto& preset : talmo::buildFactoryPresets())
        sounds.emplace_back(preset.displayName(), paramsOf(preset));
    ASSERT_FALSE(sounds.empty());
    expectNoFurtherFromTheFormulas(sounds, { 48000 }, 1.2);
}

TEST(Reference, TheDefaultPathIsNoFurtherFromTheFormulasThanThePlainTranscriptionOnRandomSounds)
{
    std::vector<std::pair<std::string, Params>> sounds;
    std::mt19937 rng(99);
    for (int set = 0; set < 60; ++set)
        sounds.emplace_back("set " + std::to_string(set), randomParams(rng));
    expectNoFurtherFromTheFormulas(sounds, { 44100, 48000, 96000, 192000 }, 0.6);
}
