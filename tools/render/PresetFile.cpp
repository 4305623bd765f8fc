#include "PresetFile.h"

#include "CliError.h"
#include "PluginProcessor.h"

namespace talmo::cli
{

// Until the processor owns a preset manager, preset files cannot be read.
std::map<std::string, float> readPresetFile(const std::string& path)
{
    throw ioError("--preset-file " + path + ": preset files cannot be read by this build");
}

void applyPresetValues(TalmoAudioProcessor&, const std::map<std::string, float>&) {}

} // namespace talmo::cli
