#pragma once

#include "RenderOptions.h"

#include <string>
#include <vector>

namespace talmo::cli
{

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;
constexpr double kMaxSeconds = 60.0;

/** Reads the arguments after the program name (GNU style: --name VALUE, --name=VALUE, -o FILE, -oFILE).
    Throws a usage error with one line naming the option and what is valid. */
Options parseOptions(const std::vector<std::string>& args);

/** Every long option, as "--name". */
std::vector<std::string> optionNames();

} // namespace talmo::cli
