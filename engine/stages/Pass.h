#pragma once

// The length of one pass of the block loop: the voices, then each stage over the pass. The stages' scratch
// buffers hold one pass.

namespace talmo::stages
{

constexpr int kPassLength = 256;

} // namespace talmo::stages
