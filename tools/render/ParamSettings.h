#pragma once

#include "RenderOptions.h"

#include <string>

namespace talmo
{
struct ParamDef;
}

namespace talmo::cli
{

/** Reads one --set argument, ID=VALUE in plain units; throws a usage error naming what is valid. */
ParamSetting parseSetting(const std::string& text);

/** What a parameter accepts, for messages: "30 to 90 Hz", "0 or 1 (off/on)", "0-3 or TUBE, DIODE, ...". */
std::string acceptedValues(const ParamDef& row);

} // namespace talmo::cli
