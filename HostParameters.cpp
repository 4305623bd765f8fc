/*
 * Float and choice parameters hold the plain value in one atomic and convert at the edges:
 * setValue turns the host's 0 to 1 number into a plain one through the range, and getValue turns
 * it back. The bool parameter skips the conversion and keeps the normalised number itself. Text
 * functions take and return normalised values, whatever is stored.
 */
#include "HostParameters.h"

#include <cmath>
#include <utility>

namespace talmo
{

FloatParameter::FloatParameter(const juce::ParameterID& id, const juce::String& name,
                               juce::NormalisableRange<float> plainRange, float plainDefault, ToText text)
    : juce::RangedAudioParameter(id, name), range(plainRange), defaultPlain(plainDefault), toText(std::move(text)),
      value(plainDefault)
{
}

void FloatParameter::setValue(float newValue)
{
    if (std::isfinite(newValue))
        value.store(convertFrom0to1(newValue), std::memory_order_relaxed);
}

juce::String FloatParameter::getText(float normalised, int maximumLength) const
{
    return toText(convertFrom0to1(normalised), maximumLength);
}

float FloatParameter::getValueForText(const juce::String& text) const
{
    // Parsing reads the leading number, so "3.5 dB" gives 3.5; text without one gives 0, which the
    // conversion then limits to the range.
    return convertTo0to1(text.getFloatValue());
}

namespace
{
/** The framework's choice range: index 0 ... n - 1, snapped to whole indices. */
juce::NormalisableRange<float> choiceRange(int numChoices)
{
    // With four choices end is 3: 0.4 maps to 1.2, which snaps to index 1, and index 1 maps back
    // to 1/3.
    juce::NormalisableRange<float> range { 0.0f, static_cast<float>(numChoices) - 1.0f,
                                           [](float, float end, float v) { return juce::jlimit(0.0f, end, v * end); },
                                           [](float, float end, float v) { return juce::jlimit(0.0f, 1.0f, v / end); },
                                           [](float start, float end, float v) {
                                               return static_cast<float>(juce::roundToInt(juce::jlimit(start, end, v)));
                                           } };
    range.interval = 1.0f;
    return range;
}
} // namespace

// The default is normalised through range, so range must stay declared before defaultNormalised in
// the class.
ChoiceParameter::ChoiceParameter(const juce::ParameterID& id, const juce::String& name,
                                 const juce::StringArray& names, int defaultIndex)
    : juce::RangedAudioParameter(id, name), choices(names), range(choiceRange(names.size())),
      value(static_cast<float>(defaultIndex)), defaultNormalised(convertTo0to1(static_cast<float>(defaultIndex)))
{
}

void ChoiceParameter::setValue(float newValue)
{
    if (std::isfinite(newValue))
        value.store(convertFrom0to1(newValue), std::memory_order_relaxed);
}

juce::String ChoiceParameter::getText(float normalised, int) const
{
    // The conversion has already snapped to a whole index, so the cast drops no fraction.
    return choices[static_cast<int>(convertFrom0to1(normalised))];
}

float ChoiceParameter::getValueForText(const juce::String& text) const
{
    // An unknown name gives index -1, which is limited to 0: the first choice.
    return convertTo0to1(static_cast<float>(choices.indexOf(text)));
}

BoolParameter::BoolParameter(const juce::ParameterID& id, const juce::String& name, bool on)
    : juce::RangedAudioParameter(id, name), value(on ? 1.0f : 0.0f), defaultOn(on)
{
}

const juce::NormalisableRange<float>& BoolParameter::getNormalisableRange() const
{
    static const juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    return range;
}

void BoolParameter::setValue(float newValue)
{
    // Stored unsnapped: after 0.3 getValue returns 0.3, while getText shows Off.
    if (std::isfinite(newValue))
        value.store(newValue, std::memory_order_relaxed);
}

juce::String BoolParameter::getText(float normalised, int) const
{
    return normalised >= 0.5f ? TRANS("On") : TRANS("Off");
}

float BoolParameter::getValueForText(const juce::String& text) const
{
    // Both lists are translated once, at the first call, and compared with lower-cased text.
    static const juce::StringArray onStrings { TRANS("on"), TRANS("yes"), TRANS("true") };
    static const juce::StringArray offStrings { TRANS("off"), TRANS("no"), TRANS("false") };
    const auto lower = text.toLowerCase();
    if (onStrings.contains(lower))
        return 1.0f;
    if (offStrings.contains(lower))
        return 0.0f;
    // Other text counts as a whole number: "2" is on, "0.7" and unknown words are off.
    return text.getIntValue() != 0 ? 1.0f : 0.0f;
}

} // namespace talmo
