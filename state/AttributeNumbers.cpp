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

std::optional<float> readFiniteFloat(const juce::String& text)
{
    const double value = text.getDoubleValue();
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
        return std::nullopt; // NaN, infinity, or a number that would become infinite as a float
    return static_cast<float>(value);
}

} // namespace talmo
