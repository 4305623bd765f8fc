#include "PresetFile.h"

#include "CliError.h"
#include "PluginProcessor.h"
#include "state/PresetManager.h"
#include "state/XmlFiles.h"

namespace talmo::cli
{

namespace
{
constexpr const char* kPresetRoot = "TalmoPreset";
} // namespace

std::map<std::string, float> readPresetFile(const std::string& path)
{
    const std::string what = "--preset-file " + path;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String(path));
    if (!file.existsAsFile())
        throw ioError(what + ": no such file");
    const auto root = talmo::loadXmlFile(file);
    if (root == nullptr || !root->getTagName().equalsIgnoreCase(kPresetRoot))
        throw ioError(what + ": this file could not be read (not a TALMO preset file)");
    auto values = PresetManager::readValues(*root);
    if (values.empty())
        throw ioError(what + ": the file holds no parameter value");
    return values;
}

void applyPresetValues(TalmoAudioProcessor& processor, const std::map<std::string, float>& values)
{
    processor.presetManager.apply(values);
}

} // namespace talmo::cli
