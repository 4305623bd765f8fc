#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TalmoAudioProcessor;

namespace talmo::cli
{

/** The parameter values of a .talmopreset file, read the way the plug-in imports it, and the attribute text
    each came from. */
struct PresetFileValues
{
    std::map<std::string, float> values;
    std::vector<std::pair<std::string, std::string>> texts; // ID and attribute text, document order
};

/** Reads a preset file. Throws a file error naming the cause when the file is missing, a folder, unreadable,
    does not parse, or holds no TALMO preset. */
PresetFileValues readPresetFile(const std::string& path);

/** Applies values like selecting a preset: IDs that are missing get their table default. */
void applyPresetValues(TalmoAudioProcessor& processor, const std::map<std::string, float>& values);

/** One line naming the values of the file that the processor does not play as written (text not read whole
    as a number, not finite, out of range, or rounded to a step), at most kNotedValues of them, each with what
    is used instead; empty when every value plays as written. The processor holds the file's sound. */
constexpr size_t kNotedValues = 5;
std::string valueNotes(const PresetFileValues& file, TalmoAudioProcessor& processor);

/** The user bank file the processor reads at construction. */
std::string userBankFile();

/** Why the user bank cannot be read, when a file stands at its path and cannot be read as a bank. */
std::optional<std::string> userBankProblem();

} // namespace talmo::cli
