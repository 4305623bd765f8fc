#pragma once

#include <optional>
#include <string>
#include <vector>

namespace talmo::cli
{

enum class SampleFormat
{
    Int16,  // TPDF-dithered
    Int24,
    Float32
};

/** One --set: a parameter ID and a plain value already checked against the parameter table. */
struct ParamSetting
{
    std::string id;
    float value = 0;
};

/** Everything the command line asks for, already checked for form and ranges. */
struct Options
{
    bool help = false;
    bool version = false;
    bool list = false;
    bool analyze = false;
    bool json = false;

    std::optional<std::string> preset;     // --preset: index or name, resolved against the programs
    std::optional<std::string> presetFile; // --preset-file
    std::vector<ParamSetting> settings;    // --set, in command-line order

    int note = 36;
    std::vector<double> hits { 0.0 }; // seconds, in command-line order
    int rate = 48000;
    std::optional<double> seconds;
    SampleFormat format = SampleFormat::Int24;
    bool mono = false;

    std::optional<std::string> output;    // -o; "-" is standard output
    std::optional<std::string> exportDir; // --export-factory
    bool includeUser = false;             // --user

    std::optional<int> tuneTo; // --tune-to, as a MIDI note

    std::optional<double> normalizePeak; // --normalize-peak, dBTP of the written file
    bool exact = false;                  // --exact: the engine's exact arithmetic

    std::optional<std::string> match;        // --match: a reference kick's audio file
    std::optional<double> matchSeconds;      // --match-seconds
    double matchEffort = 1.0;                // --match-effort: a factor on the search's budget
    std::optional<std::string> savePreset;   // --save-preset
};

} // namespace talmo::cli
