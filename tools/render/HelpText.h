/*
 * Offers the command's help and version texts as ready-to-print strings.
 */
#pragma once

#include <string>

namespace talmo::cli
{

std::string helpText();
std::string versionText();

} // namespace talmo::cli
