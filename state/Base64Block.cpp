/*
 * Checks the byte count in front of the dot against the limit and the text's length before the
 * framework's decoder sees it.
 */
#include "Base64Block.h"

namespace talmo
{

bool decodeBase64Block(juce::StringRef text, juce::MemoryBlock& dest, size_t maxBytes)
{
    dest.reset();
    auto p = text.text;
    size_t count = 0;
    bool digits = false;
    for (; !p.isEmpty() && *p != '.'; ++p)
    {
        const auto c = *p;
        if (c < '0' || c > '9')
            return false;
        count = count * 10 + static_cast<size_t>(c - '0');
        digits = true;
        if (count > maxBytes)
            return false;
    }
    if (!digits || p.isEmpty())
        return false;

    constexpr size_t kBitsPerCharacter = 6;
    const auto characters = static_cast<size_t>((p + 1).length());
    // Compared in bits: four characters carry 24, so "3.abcd" passes while "4.abcd", needing 32,
    // is refused.
    if (count * 8 > characters * kBitsPerCharacter)
        return false;
    return dest.fromBase64Encoding(text);
}

} // namespace talmo
