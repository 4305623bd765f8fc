#include "ValueText.h"

#include <cmath>
#include <cstring>

namespace talmo::panel
{

namespace
{
constexpr int kMaxQuotedChars = 16;
// A typed value this close outside the range (of its span) is the edge, shown rounded: "+1.9 dB" for 1.25.
constexpr double kEdgeTolerance = 1e-3;
constexpr double kTopBits = 24.0;
constexpr double kBitsSpan = 21.0;

struct UnitScale
{
    const char* suffix; // lower case; "" for a bare number
    double toPlain;
};

constexpr UnitScale kPercent[] = { { "", 0.01 }, { "%", 0.01 } };
constexpr UnitScale kHertz[] = { { "", 1 }, { "hz", 1 }, { "khz", 1000 }, { "k", 1000 } };
constexpr UnitScale kSemitones[] = { { "", 1 }, { "st", 1 } };
constexpr UnitScale kMilliseconds[] = { { "", 1 }, { "ms", 1 }, { "s", 1000 } };
constexpr UnitScale kSeconds[] = { { "", 0.001 }, { "ms", 0.001 }, { "s", 1 } };
constexpr UnitScale kDegrees[] = { { "", 1 }, { "\xC2\xB0", 1 }, { "deg", 1 } };
constexpr UnitScale kDecibels[] = { { "", 1 }, { "db", 1 } };
constexpr UnitScale kPanSteps[] = { { "", 0.01 } };
constexpr UnitScale kBits[] = { { "", 1 }, { "bit", 1 }, { "bits", 1 } };
constexpr UnitScale kRatio[] = { { "", 1 }, { ":1", 1 } };
constexpr UnitScale kPlain[] = { { "", 1 } };

template <size_t N>
std::optional<double> scaled(const UnitScale (&units)[N], double number, const juce::String& unit)
{
    for (const auto& u : units)
        if (unit == juce::String::fromUTF8(u.suffix))
            return number * u.toPlain;
    return std::nullopt;
}

/** The number at the start of a lower-case text, and the unit after it. */
std::optional<double> numberWithUnit(const juce::String& lower, juce::String& unit)
{
    int end = 0;
    while (end < lower.length() && juce::String("+-0123456789.,").containsChar(lower[end]))
        ++end;
    unit = lower.substring(end).trim();
    return parseDecimal(lower.substring(0, end).trim());
}

bool isVolume(const talmo::ParamDef& row)
{
    return row.unit == talmo::ParamUnit::Decibels && std::strstr(row.id, "_vol") != nullptr;
}

std::optional<double> panValue(const juce::String& lower)
{
    if (lower == "c" || lower == "center" || lower == "centre")
        return 0.0;
    const bool left = lower.startsWithChar('l'), right = lower.startsWithChar('r');
    if (left || right)
    {
        const auto steps = parseDecimal(lower.substring(1).trim());
        if (!steps || *steps < 0)
            return std::nullopt;
        return (left ? -*steps : *steps) * 0.01;
    }
    juce::String unit;
    const auto number = numberWithUnit(lower, unit);
    return number ? scaled(kPanSteps, *number, unit) : std::nullopt;
}

std::optional<double> floatValue(const talmo::ParamDef& row, const juce::String& lower)
{
    using U = talmo::ParamUnit;
    if (row.unit == U::Pan)
        return panValue(lower);
    if (isVolume(row) && (lower == "-inf" || lower == "-inf db"))
        return 0.0;
    if (row.unit == U::Bits && lower == "off")
        return 0.0;

    juce::String unit;
    const auto number = numberWithUnit(lower, unit);
    if (!number)
        return std::nullopt;
    switch (row.unit)
    {
        case U::Percent: return scaled(kPercent, *number, unit);
        case U::Hertz: return scaled(kHertz, *number, unit);
        case U::Semitones: return scaled(kSemitones, *number, unit);
        case U::Milliseconds: return scaled(kMilliseconds, *number, unit);
        case U::Seconds: return scaled(kSeconds, *number, unit);
        case U::Degrees: return scaled(kDegrees, *number, unit);
        case U::Decibels:
        {
            const auto db = scaled(kDecibels, *number, unit);
            if (db && isVolume(row))
                return std::pow(10.0, *db / 20.0);
            return db;
        }
        case U::Bits:
        {
            const auto bits = scaled(kBits, *number, unit);
            return bits ? std::optional<double>((kTopBits - *bits) / kBitsSpan) : std::nullopt;
        }
        case U::Ratio: return scaled(kRatio, *number, unit);
        case U::Pan:
        case U::None: break;
    }
    return scaled(kPlain, *number, unit);
}

std::optional<double> choiceValue(const talmo::ParamDef& row, const juce::String& lower)
{
    const auto names = juce::StringArray::fromTokens(row.choices, "|", "");
    for (int i = 0; i < names.size(); ++i)
        if (names[i].toLowerCase() == lower)
            return static_cast<double>(i);
    return std::nullopt;
}

std::optional<double> switchValue(const juce::String& lower)
{
    if (juce::StringArray { "on", "yes", "true", "1" }.contains(lower))
        return 1.0;
    if (juce::StringArray { "off", "no", "false", "0" }.contains(lower))
        return 0.0;
    return std::nullopt;
}

juce::String shown(const talmo::ParamDef& row, float plain)
{
    return juce::String::fromUTF8(talmo::formatParamValue(row, plain).c_str());
}

juce::String quoted(const juce::String& text)
{
    return "\"" + (text.length() > kMaxQuotedChars ? text.substring(0, kMaxQuotedChars) + "..." : text) + "\"";
}
} // namespace

std::optional<double> parseDecimal(const juce::String& text)
{
    int digits = 0, points = 0;
    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];
        if (c == '+' || c == '-')
        {
            if (i != 0)
                return std::nullopt;
        }
        else if (c == '.' || c == ',')
            ++points;
        else if (juce::CharacterFunctions::isDigit(c))
            ++digits;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    const double value = text.replaceCharacter(',', '.').getDoubleValue();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

TypedValue parseTypedValue(const talmo::ParamDef& row, const juce::String& text)
{
    const auto lower = text.trim().toLowerCase();
    if (lower.isEmpty())
        return { std::nullopt, "Type a value, then Return" };

    std::optional<double> value;
    switch (row.kind)
    {
        case talmo::ParamKind::Float: value = floatValue(row, lower); break;
        case talmo::ParamKind::Choice: value = choiceValue(row, lower); break;
        case talmo::ParamKind::Bool: value = switchValue(lower); break;
    }
    if (!value)
    {
        if (row.kind == talmo::ParamKind::Choice)
            return { std::nullopt, "Not a choice: " + juce::String(row.choices).replaceCharacter('|', ' ') };
        if (row.kind == talmo::ParamKind::Bool)
            return { std::nullopt, "Type on or off" };
        return { std::nullopt, "Not a value: " + quoted(text.trim()) };
    }

    const double lo = row.minValue, hi = row.maxValue, slack = (hi - lo) * kEdgeTolerance;
    if (!(*value >= lo - slack && *value <= hi + slack))
        return { std::nullopt, "Out of range: " + shown(row, row.minValue) + " to " + shown(row, row.maxValue) };
    return { static_cast<float>(juce::jlimit(lo, hi, *value)), {} };
}

} // namespace talmo::panel
