/*
 * Addresses parameters by table row, with three lookups the constructor fills once: row to
 * parameter, row to the tree's atomic value, and parameter index back to row. Reads load the
 * atomics directly. Writes and predictions share plainAfterSetting, the round trip a value makes
 * through the range, so set can aim for an exact plain value and matches can compare with plain
 * equality.
 */
#include "LiveValues.h"

#include "ParamTable.h"

#include <cmath>

namespace talmo
{

namespace
{
// Rounding in the range's conversions can put a plain value a few steps of the normalised float away.
constexpr int kNudgeSteps = 8;
} // namespace

LiveValues::LiveValues(juce::AudioProcessorValueTreeState& apvts)
{
    for (const auto& row : allParams())
    {
        auto* param = apvts.getParameter(row.id);
        // Pushed before the null check, so a row the tree lacks still takes its place and params,
        // raw and the table stay aligned.
        params.push_back(param);
        raw.push_back(apvts.getRawParameterValue(row.id));
        if (param == nullptr)
            continue;
        const int index = param->getParameterIndex();
        // Indices may arrive in any order: index 5 with three entries grows the vector to six, and
        // gaps hold -1 until a row claims them.
        if (index >= static_cast<int>(rowForIndex.size()))
            rowForIndex.resize(static_cast<size_t>(index) + 1, -1);
        rowForIndex[static_cast<size_t>(index)] = static_cast<int>(params.size()) - 1;
    }
}

std::vector<float> LiveValues::capture() const
{
    std::vector<float> values;
    values.reserve(raw.size());
    for (size_t row = 0; row < raw.size(); ++row)
        values.push_back(plain(row));
    return values;
}

float LiveValues::plain(size_t row) const
{
    return raw[row] != nullptr ? raw[row]->load(std::memory_order_relaxed) : 0.0f;
}

float LiveValues::plainAfterSetting(const juce::RangedAudioParameter& param, float normalised)
{
    // A switch keeps the normalised value itself; the others keep it as a plain value.
    const float normalisedKept = param.isBoolean() ? normalised : param.convertTo0to1(param.convertFrom0to1(normalised));
    return param.convertFrom0to1(normalisedKept);
}

void LiveValues::set(size_t row, float target)
{
    auto* param = params[row];
    if (param == nullptr)
        return;
    float normalised = param->convertTo0to1(target);
    float up = normalised, down = normalised;
    // Walks outwards one float at a time on both sides, so the first hit is the closest to the
    // starting value; a hit ends the loop through its condition. With none in kNudgeSteps steps
    // the first conversion stands.
    for (int step = 0; step < kNudgeSteps && plainAfterSetting(*param, normalised) != target; ++step)
    {
        up = std::nextafter(up, 1.0f);
        down = std::nextafter(down, 0.0f);
        if (plainAfterSetting(*param, up) == target)
            normalised = up;
        else if (plainAfterSetting(*param, down) == target)
            normalised = down;
    }
    param->beginChangeGesture();
    param->setValueNotifyingHost(normalised);
    param->endChangeGesture();
}

int LiveValues::rowOf(int parameterIndex) const
{
    if (parameterIndex < 0 || parameterIndex >= static_cast<int>(rowForIndex.size()))
        return -1;
    return rowForIndex[static_cast<size_t>(parameterIndex)];
}

float LiveValues::applied(size_t row, const PresetManager::Values& values) const
{
    const auto& def = allParams()[row];
    float v = def.defaultValue;
    const auto it = values.find(def.id);
    if (it != values.end() && std::isfinite(it->second))
        v = it->second;
    const auto* param = params[row];
    return param != nullptr ? plainAfterSetting(*param, param->convertTo0to1(v)) : 0.0f;
}

bool LiveValues::matches(const PresetManager::Values& values) const
{
    // Written as a negated equality so that a NaN on either side counts as a difference.
    for (size_t row = 0; row < params.size(); ++row)
        if (params[row] != nullptr && !(plain(row) == applied(row, values)))
            return false;
    return true;
}

} // namespace talmo
