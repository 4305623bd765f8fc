#pragma once

#include "PresetFile.h"
#include "RenderOptions.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class TalmoAudioProcessor;

namespace talmo::cli
{

/** The sound a render plays, resolved once from the options: a program, or the values of a preset
    file, then the --set values. Applied to every fresh processor that renders it. */
struct SoundPlan
{
    int program = 0;
    std::optional<PresetFileValues> file;
    std::vector<ParamSetting> settings;
};

/** Program display names as the processor lists them, index order. */
std::vector<std::string> programNames(TalmoAudioProcessor& processor);

/** The program an index or a name selects (case-insensitive, with or without the "CATEGORY / " prefix).
    Throws a usage error naming the three nearest programs when nothing matches. */
int resolveProgram(const std::string& wanted, const std::vector<std::string>& names);

/** Reads --preset or --preset-file and --set. Throws usage or file errors. */
SoundPlan planSound(const Options& options, TalmoAudioProcessor& probe);

/** Selects the program through the processor's program interface (an empty user slot is an error),
    or applies the file's values through its preset manager, then sets each --set value through the
    parameter tree. */
void applySound(TalmoAudioProcessor& processor, const SoundPlan& plan);

/** Sets one parameter to a plain value the way a host does. */
void setPlainValue(TalmoAudioProcessor& processor, const std::string& id, float value);

/** Plain value of a parameter as the processor holds it now. */
float plainValue(TalmoAudioProcessor& processor, const std::string& id);

} // namespace talmo::cli
