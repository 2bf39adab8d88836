/*
 * Keeps a choice as its index in one atomic float and converts between that index and the host's 0
 * to 1 on each read and write. The text conversions go through the same range, so typed text, host
 * values and the stored index agree on which choice is meant. The two text functions are settled
 * in the constructor, where the caller's own take precedence over the defaults.
 */
#include "engine/FiniteChoiceParameter.h"

#include <cmath>

namespace
{
/** The framework's choice range: indices 0 to n - 1, spread evenly over 0 to 1. */
juce::NormalisableRange<float> indexRange (int numChoices)
{
    // With five choices end is 4: index 3 becomes 0.75, and a host value of 0.4 becomes 1.6, which
    // the third function snaps to index 2.
    juce::NormalisableRange<float> r {
        0.0f, (float) numChoices - 1.0f,
        [] (float, float end, float v) { return juce::jlimit (0.0f, end, v * end); },
        [] (float, float end, float v) { return juce::jlimit (0.0f, 1.0f, v / end); },
        [] (float start, float end, float v)
        { return (float) juce::roundToInt (juce::jlimit (start, end, v)); }
    };
    r.interval = 1.0f;
    return r;
}
} // namespace

FiniteChoiceParameter::FiniteChoiceParameter (const juce::ParameterID& parameterID,
                                              const juce::String& parameterName, const juce::StringArray& c,
                                              int defaultItemIndex,
                                              const juce::AudioParameterChoiceAttributes& attributes)
    : juce::RangedAudioParameter (parameterID, parameterName,
                                  attributes.getAudioProcessorParameterWithIDAttributes()),
      choices (c),
      range (indexRange (choices.size())),
      value ((float) defaultItemIndex),
      defaultValue (convertTo0to1 ((float) defaultItemIndex)),
      stringFromIndex (attributes.getStringFromValueFunction()),
      indexFromString (attributes.getValueFromStringFunction())
{
    // The range divides by its end, choices.size() - 1, which would be 0 for a single choice.
    jassert (choices.size() > 1);

    if (stringFromIndex == nullptr)
        stringFromIndex = [this] (int index, int) { return choices[index]; };

    // Unknown text gives index -1, which the range clamps to 0, the first choice.
    if (indexFromString == nullptr)
        indexFromString = [this] (const juce::String& text) { return choices.indexOf (text); };
}

float FiniteChoiceParameter::getValue() const
{
    return convertTo0to1 (value.load());
}

void FiniteChoiceParameter::setValue (float newValue)
{
    if (std::isfinite (newValue))
        value = convertFrom0to1 (newValue);
}

float FiniteChoiceParameter::getDefaultValue() const
{
    return defaultValue;
}

int FiniteChoiceParameter::getNumSteps() const
{
    return choices.size();
}

bool FiniteChoiceParameter::isDiscrete() const
{
    return true;
}

juce::String FiniteChoiceParameter::getText (float normalisedValue, int maximumStringLength) const
{
    // Describes the value passed in, not the stored choice, so a host can ask about any position.
    return stringFromIndex ((int) convertFrom0to1 (normalisedValue), maximumStringLength);
}

float FiniteChoiceParameter::getValueForText (const juce::String& text) const
{
    return convertTo0to1 ((float) indexFromString (text));
}
