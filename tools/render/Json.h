#pragma once

#include <string>

namespace talmo::cli::json
{

/** A JSON string literal. */
std::string quote(const std::string& text);

/** A number with a fixed count of decimals, or null when it is not finite. */
std::string number(double value, int decimals);

} // namespace talmo::cli::json
