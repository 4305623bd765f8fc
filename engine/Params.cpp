#include "Params.h"

#include "ParamTable.h"

#include <cmath>
#include <cstdio>

namespace talmo
{

namespace
{
struct LayerField
{
    const char* name;
    float fallback;
};

constexpr LayerField kLayerFields[] = {
    { "tune", 50.0f },  { "penv", 0.0f }, { "ptime", 10.0f }, { "decay", 0.3f },
    { "drive", 0.0f },  { "phase", 0.0f }, { "vol", 0.8f },   { "pan", 0.0f },
    { "color", 0.5f },  { "mute", 0.0f },  { "solo", 0.0f },
};

float* layerSlot(Params::Layer& l, int field)
{
    float* slots[] = { &l.tune, &l.penv, &l.ptime, &l.decay, &l.drive, &l.phase, &l.vol, &l.pan, &l.color };
    return field < 9 ? slots[field] : nullptr;
}
} // namespace

Params Params::from(const Source& source)
{
    Params p;
    p.fixedNote = source("fixed_note") > 0.5f;

    char id[16];
    for (int k = 0; k < 3; ++k)
    {
        auto& layer = p.layers[static_cast<size_t>(k)];
        for (int f = 0; f < 11; ++f)
        {
            const auto& field = kLayerFields[f];
            std::snprintf(id, sizeof id, "l%d_%s", k + 1, field.name);
            const float v = paramIndex(id) >= 0 ? source(id) : field.fallback;
            if (float* slot = layerSlot(layer, f))
                *slot = v;
            else if (f == 9)
                layer.mute = v > 0.5f;
            else
                layer.solo = v > 0.5f;
        }
    }

    p.odMode = static_cast<int32_t>(std::lround(source("od_mode")));
    p.odDrive = source("od_drive");
    p.odTone = source("od_tone");
    p.odMix = source("od_mix");
    p.odClip = source("od_clip") > 0.5f;
    p.rbDecay = source("rb_decay");
    p.rbLowpass = source("rb_lowpass");
    p.rbDuck = source("rb_duck");
    p.rbAmount = source("rb_amount");
    p.bcCrush = source("bc_crush");
    p.bcRate = source("bc_rate");
    p.bcCutoff = source("bc_cutoff");
    p.bcReso = source("bc_reso");
    p.bcSoftclip = source("bc_softclip") > 0.5f;
    p.stWidth = source("st_width");
    p.stTime = source("st_time");
    p.stFeedback = source("st_feedback");
    p.stWet = source("st_wet");
    p.eqLow = source("eq_low");
    p.eqLowMid = source("eq_lowmid");
    p.eqHighMid = source("eq_highmid");
    p.eqHigh = source("eq_high");
    p.cpThresh = source("cp_thresh");
    p.cpRatio = source("cp_ratio");
    p.cpAttack = source("cp_attack");
    p.cpRelease = source("cp_release");
    p.cpMakeup = source("cp_makeup");
    p.lmCeiling = source("lm_ceiling");
    p.lmRelease = source("lm_release");
    p.lmDrive = source("lm_drive");
    p.lmSoftclip = source("lm_softclip") > 0.5f;
    p.master = source("master");
    return p;
}

Params Params::defaults()
{
    return from([](const char* id) {
        const ParamDef* row = findParam(id);
        return row != nullptr ? row->defaultValue : 0.0f;
    });
}

} // namespace talmo
