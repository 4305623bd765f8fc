/*
 * Renders and measures a factory program on its first request and keeps the figures in a static
 * cache. The returned references stay valid, because the array never moves its slots.
 */
#include "ReferenceFigures.h"

#include "FactoryPresets.h"
#include "FactoryTable.h"

#include <array>
#include <optional>

namespace talmo::testdata
{

const render::KickFigures& referenceFigures(int program)
{
    static const auto presets = buildFactoryPresets();
    static std::array<std::optional<render::KickFigures>, 100> cache;
    // at() throws for a number outside 0 to 99, including a negative one, which the cast turns
    // into a huge index.
    auto& slot = cache.at(static_cast<size_t>(program));
    if (!slot)
        slot = render::measure(render::renderPreset(presets.at(static_cast<size_t>(program)), kReferenceRate));
    return *slot;
}

const render::KickFigures& baseFigures(int program) { return referenceFigures(categoryOf(program).first); }

} // namespace talmo::testdata
