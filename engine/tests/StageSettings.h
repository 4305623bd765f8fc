#pragma once

// One table of the effect stages' settings for the tests and the benchmarks: each stage switched off with its
// other controls moved far from their defaults, and switched on.
#include "Params.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace talmo::test
{

struct StageSettings
{
    const char* stage;
    void (*offButMoved)(Params&); // null for a stage that is never off
    void (*active)(Params&);
};

inline constexpr std::array<StageSettings, 9> kStageSettings { {
    { "overdrive",
      [](Params& p) { p.odMode = 3; p.odDrive = 1; p.odTone = 0; p.odMix = 0.0005f; },
      [](Params& p) { p.odMode = 0; p.odDrive = 0.6f; p.odMix = 0.6f; p.odClip = true; } },
    { "dirt",
      [](Params& p) { p.bcRate = 47000; p.bcCrush = 0.001f; p.bcCutoff = 19800; p.bcReso = 0.2f; },
      [](Params& p) { p.bcRate = 22050; p.bcCutoff = 7000; p.bcReso = 0.4f; p.bcSoftclip = true; } },
    { "crush", nullptr, [](Params& p) { p.bcCrush = 0.3f; } },
    { "rumble",
      [](Params& p) { p.rbAmount = 0.0005f; p.rbDecay = 1; p.rbLowpass = 40; p.rbDuck = 0; },
      [](Params& p) { p.rbAmount = 0.4f; p.rbDecay = 0.6f; } },
    { "widener", [](Params& p) { p.stWidth = 0.001f; }, [](Params& p) { p.stWidth = 0.5f; } },
    { "delay",
      [](Params& p) { p.stWet = 0.0005f; p.stTime = 10; p.stFeedback = 0.92f; },
      [](Params& p) { p.stWet = 0.25f; p.stTime = 250; p.stFeedback = 0.4f; } },
    { "eq", nullptr, [](Params& p) { p.eqLow = 2; p.eqLowMid = -2; p.eqHighMid = 1.5f; p.eqHigh = -1; } },
    { "compressor",
      [](Params& p) { p.cpRatio = 1; p.cpThresh = -40; p.cpAttack = 0.1f; p.cpRelease = 10; },
      [](Params& p) { p.cpThresh = -14; p.cpRatio = 4; p.cpMakeup = 3; } },
    { "limiter",
      [](Params& p) { p.lmRelease = 1; p.lmSoftclip = false; },
      [](Params& p) { p.lmDrive = 3; p.lmSoftclip = true; p.lmCeiling = -0.3f; p.master = -1; } },
} };

/** The row of a stage by name. */
inline const StageSettings& stageSettings(const char* stage)
{
    for (const auto& row : kStageSettings)
        if (std::strcmp(row.stage, stage) == 0)
            return row;
    throw std::out_of_range(stage);
}

} // namespace talmo::test
