#pragma once

#include <string>
#include <vector>

namespace talmo::cli
{

/** An SFZ instrument that maps sample files to consecutive keys from C1 (MIDI 24), one-shot and at
    full level whatever the velocity, as the plug-in plays. At most 104 files fit below MIDI 128. */
struct SfzKit
{
    static constexpr int kFirstKey = 24;
    static constexpr int kHighestKey = 127;
    static constexpr int kMaxSamples = kHighestKey - kFirstKey + 1;

    static std::string text(const std::string& title, const std::vector<std::string>& sampleFiles);
};

} // namespace talmo::cli
