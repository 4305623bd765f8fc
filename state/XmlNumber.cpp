#include "XmlNumber.h"

#include <charconv>
#include <cmath>

namespace talmo
{

namespace
{
/** Decimals the framework prints for a magnitude between 1e-5 and 1e6 that is not a whole number. */
int decimalsFor(double magnitude)
{
    if (magnitude < 1.0)
    {
        if (magnitude >= 1.0e-1) return 16;
        if (magnitude >= 1.0e-2) return 17;
        if (magnitude >= 1.0e-3) return 18;
        if (magnitude >= 1.0e-4) return 19;
        return 20;
    }
    if (magnitude < 1.0e1) return 15;
    if (magnitude < 1.0e2) return 14;
    if (magnitude < 1.0e3) return 13;
    if (magnitude < 1.0e4) return 12;
    if (magnitude < 1.0e5) return 11;
    return 10;
}

juce::String frameworkText(double value)
{
    return juce::var(value).toString(); // a double var prints through juce::serialiseDouble
}
} // namespace

juce::String xmlNumber(double value)
{
    const double magnitude = std::abs(value);
    if (value == 0.0 && !std::signbit(value))
        return "0.0";
    if (std::isnan(value))
        return "nan"; // the framework's printer converts NaN to int, which is undefined; no writer stores one
    if (!(magnitude > 1.0e-5 && magnitude < 1.0e6))
        return frameworkText(value); // exponent notation and infinity

    const bool whole = static_cast<double>(static_cast<int>(value)) == value;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                      whole ? 1 : decimalsFor(magnitude));
    if (result.ec != std::errc())
        return frameworkText(value);

    // Drop trailing zeros, keeping one digit after the point.
    const char* end = result.ptr;
    while (end[-1] == '0' && end[-2] != '.')
        --end;
    return juce::String(buffer, static_cast<size_t>(end - buffer));
}

} // namespace talmo
