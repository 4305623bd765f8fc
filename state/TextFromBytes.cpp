// Bytes into text: the encoding that bytes read from a file or a host are taken in, and the text they decode to.
#include "FileRead.h"

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace talmo
{

namespace
{
constexpr unsigned char kUtf8Mark[] = { 0xEF, 0xBB, 0xBF };
constexpr unsigned char kContinuationLow = 0x80;
constexpr unsigned char kContinuationHigh = 0xBF;

bool hasUtf16Mark(const unsigned char* b, size_t size)
{
    return size >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE));
}

/** The bytes of an 8-bit text: after a UTF-8 mark, up to the first zero. */
std::pair<const unsigned char*, size_t> eightBitText(const unsigned char* b, size_t size)
{
    if (size >= sizeof kUtf8Mark && std::memcmp(b, kUtf8Mark, sizeof kUtf8Mark) == 0)
    {
        b += sizeof kUtf8Mark;
        size -= sizeof kUtf8Mark;
    }
    const auto* zero = static_cast<const unsigned char*>(std::memchr(b, 0, size));
    return { b, zero == nullptr ? size : static_cast<size_t>(zero - b) };
}

/** Length of the well-formed UTF-8 sequence at p, or 0: Unicode's table of shortest forms, so no overlong form,
    no surrogate and nothing past U+10FFFF. */
size_t sequenceLength(const unsigned char* p, size_t left)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = kContinuationLow, high = kContinuationHigh; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    }
    else
        return 0;
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (p[i] < kContinuationLow || p[i] > kContinuationHigh)
            return 0;
    return length;
}

bool isWellFormedUtf8(const unsigned char* p, size_t size)
{
    for (size_t i = 0; i < size;)
    {
        const auto n = sequenceLength(p + i, size - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}
} // namespace

TextEncoding encodingOf(const void* data, size_t size)
{
    const auto* b = static_cast<const unsigned char*>(data);
    if (b == nullptr)
        return TextEncoding::utf8;
    if (hasUtf16Mark(b, size))
        return TextEncoding::utf16;
    const auto [text, length] = eightBitText(b, size);
    return isWellFormedUtf8(text, length) ? TextEncoding::utf8 : TextEncoding::windows1252;
}

juce::String textFromBytes(const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX))
        return {};
    const auto* b = static_cast<const unsigned char*>(data);
    const auto encoding = encodingOf(b, size);
    if (encoding == TextEncoding::utf16)
        return juce::String::createStringFromData(b, static_cast<int>(size)); // reads whole code units only

    const auto [text, length] = eightBitText(b, size);
    if (length == 0)
        return {};
    if (encoding == TextEncoding::utf8)
    {
        const auto* chars = reinterpret_cast<const char*>(text);
        return juce::String(juce::CharPointer_UTF8(chars), juce::CharPointer_UTF8(chars + length));
    }
    std::vector<juce::juce_wchar> characters;
    characters.reserve(length + 1);
    for (size_t i = 0; i < length; ++i)
        characters.push_back(juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage(text[i]));
    characters.push_back(0);
    return juce::String(juce::CharPointer_UTF32(characters.data()));
}

} // namespace talmo
