#include "Params.h"

#include "ParamTable.h"

namespace talmo
{

Params Params::withFallbacks()
{
    Params p;
    for (auto& layer : p.layers)
    {
        layer.tune = 50.0f;
        layer.penv = 0.0f;
        layer.ptime = 10.0f;
        layer.decay = 0.3f;
        layer.drive = 0.0f;
        layer.phase = 0.0f;
        layer.vol = 0.8f;
        layer.pan = 0.0f;
        layer.color = 0.5f;
        layer.mute = false;
        layer.solo = false;
    }
    return p;
}

Params Params::from(const Source& source)
{
    Params p = withFallbacks();
    for (const auto& row : allParams())
        p.set(row, source(row.id));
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
