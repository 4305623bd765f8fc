// A non-finite value never leaves the engine's output non-finite, and never stays in its state.
#include "EngineTestSupport.h"
#include "ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

using talmo::KickEngine;
using talmo::Params;
using namespace talmo::test;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kKickSamples = 12000;
constexpr int kDrainSamples = 48000; // the sound's tails (its voices, one echo, a short reverb) end within it
// Free-running states (the widener's LFO, the delay's read position) differ with the history, and with them
// the kick by a little: its level is compared, not its samples.
constexpr float kLevelTolerance = 0.02f;

/** Every stage of the chain at work, with tails that end soon. */
const std::map<std::string, float> kSound = {
    { "l1_decay", 0.1f },  { "l2_decay", 0.05f },
    { "od_mix", 0.5f },    { "od_drive", 0.6f }, { "rb_amount", 0.5f }, { "rb_decay", 0.0f },
    { "bc_cutoff", 4000 }, { "bc_reso", 0.5f },  { "st_width", 0.6f },  { "st_wet", 0.3f },
    { "st_feedback", 0 },  { "st_time", 120 },   { "eq_low", 3 },       { "eq_high", -3 },
    { "cp_ratio", 4 },     { "lm_drive", 6 },
};

/** The sound, with one parameter given another value. */
Params soundWith(const char* changedId, float changedValue)
{
    return Params::from([&](const char* id) {
        if (changedId != nullptr && std::string(id) == changedId)
            return changedValue;
        const auto it = kSound.find(id);
        return it != kSound.end() ? it->second : talmo::findParam(id)->defaultValue;
    });
}

/** A kick with the first sound, silence with the second to let the tails end, then a kick with the second. */
std::vector<float> kickDrainKick(const Params& first, const Params& second)
{
    KickEngine engine;
    engine.prepare(kRate, kBlock);
    render(engine, first, kKickSamples, { { 0, 36 } }, kBlock);
    render(engine, second, kDrainSamples, {}, kBlock);
    return render(engine, second, kKickSamples, { { 0, 36 } }, kBlock).left;
}

struct Level
{
    float peak = 0, rms = 0;
};

Level levelOf(const std::vector<float>& x)
{
    Level level;
    double sum = 0;
    for (const float v : x)
    {
        level.peak = std::max(level.peak, std::fabs(v));
        sum += static_cast<double>(v) * v;
    }
    level.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(x.size())));
    return level;
}

bool allFinite(const Capture& c)
{
    for (const auto* v : { &c.left, &c.right, &c.layer1, &c.layer2, &c.layer3 })
        for (const float x : *v)
            if (!std::isfinite(x))
                return false;
    return true;
}
} // namespace

TEST(EngineNonFinite, EveryParameterNanOrInfinityGivesFiniteOutputAndTheSoundReturnsWithTheLegalValue)
{
    const Params sound = soundWith(nullptr, 0);
    const auto expected = levelOf(kickDrainKick(sound, sound));
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (const auto& row : talmo::allParams())
        for (const float bad : { std::numeric_limits<float>::quiet_NaN(), kInf, -kInf })
        {
            const Params poisoned = soundWith(row.id, bad);
            KickEngine engine;
            engine.prepare(kRate, kBlock);
            const auto during = render(engine, poisoned, kKickSamples, { { 0, 36 } }, kBlock);
            EXPECT_TRUE(allFinite(during)) << row.id << " = " << bad << ": output or taps while it lasts";

            const auto after = kickDrainKick(poisoned, sound);
            const auto level = levelOf(after);
            EXPECT_TRUE(std::isfinite(level.peak + level.rms)) << row.id << " = " << bad;
            EXPECT_NEAR(level.peak, expected.peak, kLevelTolerance * expected.peak)
                << row.id << " = " << bad << ": the peak of the kick after the legal value is back";
            EXPECT_NEAR(level.rms, expected.rms, kLevelTolerance * expected.rms)
                << row.id << " = " << bad << ": the level of the kick after the legal value is back";
        }
}

TEST(EngineNonFinite, APoisonedStateIsFoundAtTheEndOfTheBlockAndTheNextKickIsAFreshEnginesKick)
{
    // NaN written straight into a filter state, as no parameter can any more: the block it shows in is
    // silenced, and from then on the engine renders as if just prepared.
    const Params sound = soundWith(nullptr, 0);
    KickEngine poisoned, fresh;
    for (auto* e : { &poisoned, &fresh })
        e->prepare(kRate, kBlock);
    render(poisoned, sound, kBlock, { { 0, 36 } }, kBlock);
    poisoned.dirt.dirtSvfL.ic1eq = std::numeric_limits<float>::quiet_NaN();
    const auto hit = render(poisoned, sound, kBlock, {}, kBlock);
    EXPECT_TRUE(allFinite(hit));
    EXPECT_EQ(firstAbove(hit.left, 0.0f), -1) << "the block the NaN reached the output in is silent";

    fresh.hitCounter = poisoned.hitCounter; // the noise of a voice is seeded from the hit count
    const auto expected = render(fresh, sound, kKickSamples, { { 0, 36 } }, kBlock);
    const auto recovered = render(poisoned, sound, kKickSamples, { { 0, 36 } }, kBlock);
    EXPECT_EQ(recovered.left, expected.left);
    EXPECT_EQ(recovered.right, expected.right);
}
