#pragma once

#include "ParamTable.h"
#include "Params.h"

#include <cmath>
#include <map>
#include <random>
#include <string>

namespace talmo::test
{

/** A random but valid sound: every parameter drawn inside its range, with each effect stage switched off
    (at its neutral end) now and then so both sides of every on-condition are exercised. */
inline Params randomParams(std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::map<std::string, float> v;
    for (const auto& row : allParams())
    {
        float x = row.minValue + (row.maxValue - row.minValue) * unit(rng);
        if (row.kind == ParamKind::Choice)
            x = std::floor(row.minValue + (row.maxValue - row.minValue + 1) * unit(rng) * 0.999f);
        if (row.kind == ParamKind::Bool)
            x = unit(rng) < 0.5f ? 1.0f : 0.0f;
        v[row.id] = x;
    }
    // Solos and mutes mostly off, so most sets make sound.
    for (const char* id : { "l1_mute", "l2_mute", "l3_mute", "l1_solo", "l2_solo", "l3_solo" })
        v[id] = unit(rng) < 0.1f ? 1.0f : 0.0f;
    const auto sometimes = [&](const char* id, float neutral) {
        if (unit(rng) < 0.3f)
            v[id] = neutral;
    };
    sometimes("od_mix", 0);
    sometimes("od_clip", 0);
    sometimes("rb_amount", 0);
    sometimes("bc_rate", 48000);
    sometimes("bc_crush", 0);
    sometimes("bc_cutoff", 20000);
    sometimes("bc_reso", 0.1f);
    sometimes("st_width", 0);
    sometimes("st_wet", 0);
    sometimes("eq_low", 0);
    sometimes("eq_high", 0);
    sometimes("cp_ratio", 1);
    sometimes("lm_softclip", 1);
    return Params::from([&](const char* id) {
        const auto it = v.find(id);
        return it != v.end() ? it->second : 0.0f;
    });
}

} // namespace talmo::test
