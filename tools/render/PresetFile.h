#pragma once

#include <map>
#include <string>

class TalmoAudioProcessor;

namespace talmo::cli
{

/** The parameter values of a .talmopreset file, read the way the plug-in imports it.
    Throws a file error when the file is missing, does not parse, or holds no TALMO preset. */
std::map<std::string, float> readPresetFile(const std::string& path);

/** Applies values like selecting a preset: IDs that are missing get their table default. */
void applyPresetValues(TalmoAudioProcessor& processor, const std::map<std::string, float>& values);

} // namespace talmo::cli
