#include "ui/Fonts.h"

#include <BinaryData.h>

namespace talmo::ui
{
namespace
{
juce::Typeface::Ptr embeddedTypeface(const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName, size);
    if (data == nullptr || size <= 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor(data, static_cast<size_t>(size));
}

// A font on the typeface with its own family and style names and every other option at the framework's
// default: no point height, no extra tracking, horizontal scale 1, fallback fonts on.
juce::Font fontOn(const juce::Typeface::Ptr& typeface, float height)
{
    if (typeface == nullptr)
        return juce::Font(height);
    return juce::Font(typeface).withHeight(height);
}
} // namespace

Fonts::Fonts()
    : medium(embeddedTypeface("RobotoCondensedMedium_ttf"))
    , bold(embeddedTypeface("RobotoCondensedBold_ttf"))
{
}

Fonts& Fonts::get()
{
    static Fonts instance;
    return instance;
}

juce::Font Fonts::label(float height)
{
    return fontOn(get().medium, height);
}

juce::Font Fonts::title(float height)
{
    return fontOn(get().bold, height);
}

} // namespace talmo::ui
