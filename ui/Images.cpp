#include "ui/Images.h"

#include <BinaryData.h>

#include <cstring>

namespace talmo::ui
{

const char* embeddedResource(const char* resourceName, int& sizeInBytes)
{
    sizeInBytes = 0;
    if (resourceName == nullptr)
        return nullptr;
    // The generated lookup switches on a hash of the name alone, so a different name with the same hash
    // would get another resource's bytes: confirm the exact name first.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (std::strcmp(BinaryData::namedResourceList[i], resourceName) == 0)
            return BinaryData::getNamedResource(resourceName, sizeInBytes);
    return nullptr;
}

juce::Image Images::get(const juce::String& baseName)
{
    for (const char* suffix : { "_jpg", "_png" })
    {
        int size = 0;
        if (const char* data = embeddedResource((baseName + suffix).toRawUTF8(), size))
            return juce::ImageCache::getFromMemory(data, size);
    }
    return {};
}

const ui::layout::PanelAsset* Images::asset(const juce::String& baseName)
{
    return ui::layout::findAsset(baseName.toRawUTF8());
}

} // namespace talmo::ui
