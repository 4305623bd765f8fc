/*
 * Derives, from the parameter table and the factory presets, the values, texts and names that the
 * tests compare with what the host reports. The presets are built on first use and shared by later
 * calls.
 */
#include "ExpectedValues.h"

#include "FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace talmo::test
{

float normalised(const ParamDef& row, float plain)
{
    // The interval of 0 turns snapping off, so the result follows the range and skew alone.
    return juce::NormalisableRange<float>(row.minValue, row.maxValue, 0.0f, row.skew).convertTo0to1(plain);
}

std::string valueText(const ParamDef& row, float plain)
{
    switch (row.kind)
    {
        case ParamKind::Float:
            return formatParamValue(row, plain);
        case ParamKind::Choice:
            // The choices are split at "|" and the nearest index is taken, so 1.9999 picks the
            // third. An index outside the list gives an empty text.
            return juce::StringArray::fromTokens(row.choices, "|", "")[static_cast<int>(std::lround(plain))]
                .toStdString();
        case ParamKind::Bool:
            return plain > 0.5f ? "On" : "Off";
    }
    return {};
}

namespace
{
constexpr int kNumFactory = 100;

const std::vector<PresetData>& factory()
{
    static const auto presets = buildFactoryPresets();
    return presets;
}
} // namespace

std::vector<float> factoryProgramValues(int program)
{
    const auto& values = factory().at(static_cast<size_t>(program)).values;
    std::vector<float> plain;
    for (const auto& row : allParams())
    {
        // A preset need not name every row; a row it leaves out takes the table's default.
        const auto it = values.find(row.id);
        plain.push_back(it == values.end() ? row.defaultValue : it->second);
    }
    return plain;
}

std::string programName(int program)
{
    if (program < kNumFactory)
        return factory().at(static_cast<size_t>(program)).displayName();
    // User slots count from 1 after the factory programs: program 100 is "USER / EMPTY 001".
    return "USER / EMPTY " + juce::String(program - kNumFactory + 1).paddedLeft('0', 3).toStdString();
}

} // namespace talmo::test
