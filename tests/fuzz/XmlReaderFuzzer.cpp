#include "FuzzSupport.h"
#include "state/FileRead.h"
#include "state/XmlGuard.h"

#include <cstdint>

// Bank and preset documents straight into the readers, as the start-up bank load and the imports give them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& p = talmo::fuzz::processor();
    // Decoded as file reading decodes: UTF-16 with its mark, UTF-8 when well-formed, otherwise Windows-1252.
    const auto text = talmo::textFromBytes(data, size);
    if (!talmo::isSafeToParse(text))
        return 0;
    const auto root = juce::XmlDocument::parse(text);
    if (root == nullptr)
        return 0;
    const auto values = PresetManager::readValues(*root);
    for (const auto& [id, value] : values)
        if (!std::isfinite(value))
            __builtin_trap();
    p.presetManager.readBank(root->getFirstChildElement());
    talmo::fuzz::checkInvariants(p);
    return 0;
}
