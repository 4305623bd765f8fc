#include "FuzzSupport.h"
#include "standalone/SettingsFile.h"

#include <cstdint>

// Stand-alone settings files: whatever the check lets through, the framework reads, decodes and saves unharmed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    talmo::fuzz::initialise();
    static const auto file =
        juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("fuzz.settings");
    file.replaceWithData(data, size); // an empty input deletes the file: the framework then starts empty
    if (!talmo::settingsfile::isUsable(file))
        return 0;
    juce::PropertiesFile settings(file, juce::PropertiesFile::Options());
    for (const auto& key : settings.getAllProperties().getAllKeys())
        settings.getXmlValue(key); // as the audio set-up is read; saving below parses every value too
    juce::MemoryBlock state;
    state.fromBase64Encoding(settings.getValue("filterState"));
    settings.setNeedsToBeSaved(true);
    settings.save();
    return 0;
}
