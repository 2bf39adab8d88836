/*
 * Keeps the value in its own units in one atomic float, so a reader on another thread sees either
 * the old or the new value whole. Host values are converted through the range on the way in and
 * out. Text passes through two functions chosen at construction, either the caller's or defaults
 * whose precision follows the range's step.
 */
#include "engine/FiniteFloatParameter.h"

#include <cmath>

namespace
{
/** The framework's default text: as many decimals as the step needs, cut to the host's length. */
std::function<juce::String (float, int)> defaultText (const juce::NormalisableRange<float>& range)
{
    // Used as it stands when the interval is 0, meaning no fixed step.
    int decimals = 7;

    if (range.interval != 0.0f)
    {
        if (juce::approximatelyEqual (std::abs (range.interval - std::floor (range.interval)), 0.0f))
        {
            decimals = 0;
        }
        else
        {
            // The step is scaled to a whole number and loses a decimal for each trailing zero:
            // 0.05 gives 500000, five zeros go, and 2 decimals remain. The test on decimals ends
            // the loop for a step so small that it rounds to 0.
            auto v = std::abs (juce::roundToInt (range.interval * std::pow (10, decimals)));

            while ((v % 10) == 0 && decimals > 0)
            {
                --decimals;
                v /= 10;
            }
        }
    }

    return [decimals] (float v, int length)
    {
        juce::String asText (v, decimals);
        // A length of 0 or less means no limit.
        return length > 0 ? asText.substring (0, length) : asText;
    };
}
} // namespace

FiniteFloatParameter::FiniteFloatParameter (const juce::ParameterID& parameterID,
                                            const juce::String& parameterName,
                                            juce::NormalisableRange<float> normalisableRange,
                                            float defaultValue,
                                            const juce::AudioParameterFloatAttributes& attributes)
    : juce::RangedAudioParameter (parameterID, parameterName,
                                  attributes.getAudioProcessorParameterWithIDAttributes()),
      range (normalisableRange),
      value (defaultValue),
      valueDefault (defaultValue),
      stringFromValue (attributes.getStringFromValueFunction()),
      valueFromString (attributes.getValueFromStringFunction())
{
    if (stringFromValue == nullptr)
        stringFromValue = defaultText (range);

    // Text that does not start with a number reads as 0, which getValueForText then clamps into
    // the range.
    if (valueFromString == nullptr)
        valueFromString = [] (const juce::String& text) { return text.getFloatValue(); };
}

float FiniteFloatParameter::getValue() const
{
    return convertTo0to1 (value.load());
}

void FiniteFloatParameter::setValue (float newValue)
{
    // The conversion clamps finite values to 0 to 1 and snaps to the step, so getValue may return
    // something other than what was set.
    if (std::isfinite (newValue))
        value = convertFrom0to1 (newValue);
}

float FiniteFloatParameter::getDefaultValue() const
{
    return convertTo0to1 (valueDefault);
}

int FiniteFloatParameter::getNumSteps() const
{
    // As the framework's float parameter: continuous to the host, whatever the step.
    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String FiniteFloatParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return stringFromValue (convertFrom0to1 (normalisedValue), maximumStringLength);
}

float FiniteFloatParameter::getValueForText (const juce::String& text) const
{
    return convertTo0to1 (valueFromString (text));
}
