#include "FuzzSupport.h"
#include "state/FileActions.h"

#include <cstdint>

// Whole files through the import actions: parse, read, rewrite the bank, select and apply.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& p = talmo::fuzz::processor();
    // In the run's private HOME: a name shared in the temporary folder would be another run's input too.
    static const auto file = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("fuzz.talmopreset");
    file.replaceWithData(data, size); // an empty input deletes the file: the actions then do nothing
    const bool exists = file.existsAsFile();
    int messages = 0;
    const auto sink = [&](const juce::String&) { ++messages; };
    const bool presetChanged = talmo::fileactions::importPreset(p.presetManager, file, sink);
    const bool bankChanged = talmo::fileactions::importBank(p.presetManager, file, sink);
    if (exists && messages == 0 && !presetChanged && !bankChanged)
        __builtin_trap(); // a file that changes nothing must say why
    talmo::fuzz::checkInvariants(p);
    return 0;
}
