#pragma once

// The host-automatable parameter kinds: the framework's float, choice and bool parameters, except that a
// value that is not a finite number leaves the parameter as it was.

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace talmo
{

// The framework's kinds store whatever a host, a state or an automation lane sets, NaN included: NaN then
// reaches the audio, and every change check (NaN never equals itself) fires again and again. These kinds
// answer every other call exactly as the framework's do, so hosts and the plug-in description see no change.

/** A continuous parameter with a plain range and a text function (as juce::AudioParameterFloat). */
class FloatParameter final : public juce::RangedAudioParameter
{
public:
    using ToText = std::function<juce::String(float plainValue, int maximumLength)>;

    FloatParameter(const juce::ParameterID& id, const juce::String& name, juce::NormalisableRange<float> range,
                   float defaultPlain, ToText toText);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
    float getValue() const override { return convertTo0to1(value.load(std::memory_order_relaxed)); }
    void setValue(float newValue) override;
    float getDefaultValue() const override { return convertTo0to1(defaultPlain); }
    int getNumSteps() const override { return juce::AudioProcessorParameter::getNumSteps(); }
    juce::String getText(float normalised, int maximumLength) const override;
    float getValueForText(const juce::String& text) const override;

private:
    const juce::NormalisableRange<float> range;
    const float defaultPlain;
    const ToText toText;
    std::atomic<float> value;
};

/** One of a list of named choices, its plain value the index (as juce::AudioParameterChoice). */
class ChoiceParameter final : public juce::RangedAudioParameter
{
public:
    ChoiceParameter(const juce::ParameterID& id, const juce::String& name, const juce::StringArray& choices,
                    int defaultIndex);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }
    float getValue() const override { return convertTo0to1(value.load(std::memory_order_relaxed)); }
    void setValue(float newValue) override;
    float getDefaultValue() const override { return defaultNormalised; }
    int getNumSteps() const override { return choices.size(); }
    bool isDiscrete() const override { return true; }
    juce::String getText(float normalised, int maximumLength) const override;
    float getValueForText(const juce::String& text) const override;

    const juce::StringArray choices;

private:
    const juce::NormalisableRange<float> range;
    std::atomic<float> value;
    const float defaultNormalised;
};

/** On or off, shown as "On" and "Off" (as juce::AudioParameterBool). */
class BoolParameter final : public juce::RangedAudioParameter
{
public:
    BoolParameter(const juce::ParameterID& id, const juce::String& name, bool defaultOn);

    const juce::NormalisableRange<float>& getNormalisableRange() const override;
    float getValue() const override { return value.load(std::memory_order_relaxed); }
    void setValue(float newValue) override;
    float getDefaultValue() const override { return defaultOn ? 1.0f : 0.0f; }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    juce::String getText(float normalised, int maximumLength) const override;
    float getValueForText(const juce::String& text) const override;

private:
    std::atomic<float> value;
    const bool defaultOn;
};

} // namespace talmo
