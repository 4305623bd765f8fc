#pragma once

// What the plug-in's own tables say a host must see: normalised values and value texts, program values.

#include "ParamTable.h"

#include <string>
#include <vector>

namespace talmo::test
{

/** The normalised value of a plain value of a row, by the row's range and skew. */
float normalised(const ParamDef& row, float plain);

/** The text a row shows for a plain value: the formatted number, the choice's name, On or Off. */
std::string valueText(const ParamDef& row, float plain);

/** The plain value of every row, in table order, for a factory program: the preset's value or the default. */
std::vector<float> factoryProgramValues(int program);

/** The name of a program as the processor reports it, on a bank of empty user slots. */
std::string programName(int program);

} // namespace talmo::test
