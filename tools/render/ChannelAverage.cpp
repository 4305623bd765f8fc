/*
 * Reduces one or two channels to a single signal: one channel is copied unchanged, two are summed
 * and halved.
 */
#include "ChannelAverage.h"

#include <cstddef>

namespace talmo::cli
{

std::vector<float> monoOf(const std::vector<std::vector<float>>& channels)
{
    if (channels.size() == 1)
        return channels.front();
    std::vector<float> mono(channels.front().size());
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = (channels[0][i] + channels[1][i]) * 0.5f;
    return mono;
}

} // namespace talmo::cli
