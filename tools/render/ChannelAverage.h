#pragma once

// The channel average that the pitch measurements read.

#include <vector>

namespace talmo::cli
{

/** The channel average of one or two equal-length channels. */
std::vector<float> monoOf(const std::vector<std::vector<float>>& channels);

} // namespace talmo::cli
