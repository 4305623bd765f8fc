/*
 * Formats single strings and numbers as JSON values.
 */
#include "Json.h"

#include <cmath>
#include <cstdio>

namespace talmo::cli::json
{

std::string quote(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up could compare as
        // below 0x20 and be escaped.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (u < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        }
        else
            out += c;
    }
    return out + "\"";
}

std::string number(double value, int decimals)
{
    // JSON has no infinity, so the level of a silent signal becomes null.
    if (!std::isfinite(value))
        return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace talmo::cli::json
