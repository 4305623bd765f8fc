#pragma once

#include "PresetRender.h"

namespace talmo::testdata
{

constexpr double kReferenceRate = 48000.0;

/** Figures of a factory program rendered at the reference rate; each program is rendered once per process. */
const render::KickFigures& referenceFigures(int program);

/** Figures of the first preset of the program's category, which is the category base itself. */
const render::KickFigures& baseFigures(int program);

} // namespace talmo::testdata
