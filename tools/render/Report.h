#pragma once

#include "Analysis.h"
#include "BodyTuner.h"

#include <optional>
#include <string>
#include <vector>

namespace talmo::cli
{

/** What one render reports. */
struct RenderReport
{
    int program = -1; // -1 when the sound came from a preset file
    std::string soundName;
    int sampleRate = 48000;
    int channels = 2;
    size_t frames = 0;
    std::optional<int> tuneTarget; // MIDI note
    std::optional<TuneResult> tune;
    std::optional<Analysis> analysis;          // of the render as played, before normalising
    std::optional<double> normalizeTargetDbtp; // --normalize-peak
    std::optional<double> normalizeGainDb;     // the gain it applied to the file
};

std::string reportText(const RenderReport& report);
std::string reportJson(const RenderReport& report);

/** "F1 +0.4 cents" for a frequency. */
std::string noteText(double hz);

std::string programListText(const std::vector<std::string>& names);
std::string programListJson(const std::vector<std::string>& names);

} // namespace talmo::cli
