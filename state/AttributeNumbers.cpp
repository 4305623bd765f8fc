#include "AttributeNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talmo
{

int readLeadingInt(const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    constexpr long long limit = std::numeric_limits<int>::max();
    long long magnitude = 0;
    for (; p.isDigit(); ++p)
        magnitude = std::min(limit + 1, magnitude * 10 + (*p - '0'));

    const long long value = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), limit));
}

namespace
{
/** Whether the text's exponent has more than nine significant digits: the framework's reader multiplies it up
    in a plain int, which overflows. Such a number is far outside every range anyway. */
bool hasHugeExponent(const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;
    while (p.isDigit() || *p == '.')
        ++p;
    if (*p != 'e' && *p != 'E')
        return false;
    ++p;
    if (*p == '-' || *p == '+')
        ++p;
    while (*p == '0')
        ++p;
    int digits = 0;
    for (; p.isDigit(); ++p)
        ++digits;
    return digits > 9;
}
} // namespace

std::optional<float> readFiniteFloat(const juce::String& text)
{
    if (hasHugeExponent(text))
        return std::nullopt;
    const double value = text.getDoubleValue();
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
        return std::nullopt; // NaN, infinity, or a number that would become infinite as a float
    return static_cast<float>(value);
}

bool readsWholeNumber(const juce::String& text)
{
    if (hasHugeExponent(text))
        return false; // not read at all
    const auto start = text.getCharPointer().findEndOfWhitespace();
    auto end = start;
    juce::CharacterFunctions::readDoubleValue(end);
    return end != start && end.findEndOfWhitespace().isEmpty();
}

} // namespace talmo
