#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/** A float parameter that behaves as the framework's AudioParameterFloat, except that a normalised value
    that is not finite leaves it as it was.

    The framework's clamps let NaN through (and a host's automation is not clamped at all), so without
    this a NaN from the host becomes the parameter's value and reaches the audio path. The framework
    class keeps setValue private, so this one stands beside it rather than deriving from it.
*/
class FiniteFloatParameter : public juce::RangedAudioParameter
{
public:
    FiniteFloatParameter (const juce::ParameterID& parameterID, const juce::String& parameterName,
                          juce::NormalisableRange<float> normalisableRange, float defaultValue,
                          const juce::AudioParameterFloatAttributes& attributes = {});

    /** The current value in the parameter's own units. */
    float get() const noexcept { return value.load(); }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

private:
    const juce::NormalisableRange<float> range;
    std::atomic<float> value;
    const float valueDefault;
    std::function<juce::String (float, int)> stringFromValue;
    std::function<float (const juce::String&)> valueFromString;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteFloatParameter)
};
