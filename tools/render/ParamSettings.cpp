/*
 * Turns one ID=VALUE argument into a checked parameter value, and words the error when it cannot.
 * The text is split at its first '=', the ID is looked up in the parameter table, and the row
 * found there decides how the value text is read and which range it must lie in. The same row
 * supplies the wording of what is accepted, so the message and the check rest on one source.
 */
#include "ParamSettings.h"

#include "CliError.h"
#include "ParamTable.h"
#include "TextParsing.h"

#include <cmath>
#include <sstream>

namespace talmo::cli
{

namespace
{
constexpr size_t kSuggestions = 3;

std::string unitText(const ParamDef& row)
{
    // Tested before the unit, so an ID containing "_vol" is described as linear gain whatever unit
    // its row carries.
    if (std::string(row.id).find("_vol") != std::string::npos)
        return " (linear gain)";
    switch (row.unit)
    {
        case ParamUnit::Hertz: return " Hz";
        case ParamUnit::Semitones: return " semitones";
        case ParamUnit::Milliseconds: return " ms";
        case ParamUnit::Seconds: return " s";
        case ParamUnit::Degrees: return " degrees";
        case ParamUnit::Decibels: return " dB";
        case ParamUnit::Pan: return " (-1 left, 1 right)";
        case ParamUnit::Ratio: return " (ratio)";
        case ParamUnit::Percent:
        case ParamUnit::Bits: return " (fraction)";
        case ParamUnit::None: break;
    }
    return "";
}

std::string numberText(float v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

std::vector<std::string> choiceNames(const ParamDef& row)
{
    // A row without choices may hold a null pointer, which must not reach the string that is
    // split.
    return splitAt(row.choices != nullptr ? row.choices : "", '|');
}

/** The plain value a text gives for a row, or empty when the text is not a value of that kind. */
std::optional<float> valueOf(const ParamDef& row, const std::string& text)
{
    const std::string upper = toUpper(text);
    switch (row.kind)
    {
        case ParamKind::Bool:
            if (upper == "1" || upper == "ON" || upper == "TRUE")
                return 1.0f;
            if (upper == "0" || upper == "OFF" || upper == "FALSE")
                return 0.0f;
            return std::nullopt;
        case ParamKind::Choice:
        {
            const auto names = choiceNames(row);
            // Names are tried before indices. The upper-cased text must equal the table's name
            // exactly, so a name has to be in capitals there to match: with TUBE|DIODE, "diode"
            // gives 1, and so does "1" through the index below.
            for (size_t i = 0; i < names.size(); ++i)
                if (upper == names[i])
                    return static_cast<float>(i);
            const auto index = parseInteger(text);
            if (index && *index >= 0 && *index < static_cast<long>(names.size()))
                return static_cast<float>(*index);
            return std::nullopt;
        }
        case ParamKind::Float:
        {
            const auto number = parseNumber(text);
            if (!number)
                return std::nullopt;
            return static_cast<float>(*number);
        }
    }
    return std::nullopt;
}
} // namespace

std::string acceptedValues(const ParamDef& row)
{
    switch (row.kind)
    {
        case ParamKind::Bool: return "0 or 1 (off/on)";
        case ParamKind::Choice:
        {
            const auto names = choiceNames(row);
            return "0-" + std::to_string(names.size() - 1) + " or " + joinNames(names);
        }
        case ParamKind::Float: break;
    }
    return numberText(row.minValue) + " to " + numberText(row.maxValue) + unitText(row);
}

ParamSetting parseSetting(const std::string& text)
{
    const size_t eq = text.find('=');
    // Refuses a missing '=', an empty ID and an empty value. A later '=' stays in the value:
    // "a=b=c" splits into "a" and "b=c".
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        throw usageError("--set needs ID=VALUE (for example --set l1_tune=45), got '" + shownText(text) + "'");

    const std::string id = text.substr(0, eq);
    const std::string valueText = text.substr(eq + 1);
    const ParamDef* row = findParam(id.c_str());
    if (row == nullptr)
    {
        std::vector<std::string> ids;
        for (const auto& r : allParams())
            ids.emplace_back(r.id);
        throw usageError("--set: unknown parameter ID '" + shownText(id) + "' (nearest: " +
                         joinNames(nearestNames(id, ids, kSuggestions)) + ")");
    }

    const auto value = valueOf(*row, valueText);
    // Both ends of the range are accepted. The empty case must be tested first because the
    // comparisons read the value; the message repeats that test to tell unreadable text from a
    // number out of range.
    if (!value || *value < row->minValue || *value > row->maxValue)
        throw usageError("--set " + id + "=" + shownText(valueText) + ": " + (value ? "out of range" : "not a valid value") +
                         "; " + id + " takes " + acceptedValues(*row));
    return { id, *value };
}

} // namespace talmo::cli
