#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/** A choice parameter that behaves as the framework's AudioParameterChoice, except that a normalised value
    that is not finite leaves the choice as it was.

    Through the framework's range a NaN lands on the first choice and an infinity on an end, so a careless
    host would switch the program. The framework class keeps setValue private, so this one stands beside
    it rather than deriving from it.
*/
class FiniteChoiceParameter : public juce::RangedAudioParameter
{
public:
    FiniteChoiceParameter (const juce::ParameterID& parameterID, const juce::String& parameterName,
                           const juce::StringArray& choices, int defaultItemIndex,
                           const juce::AudioParameterChoiceAttributes& attributes = {});

    /** The index of the current choice. */
    int getIndex() const noexcept { return juce::roundToInt (value.load()); }

    /** The name of the current choice. */
    juce::String getCurrentChoiceName() const noexcept { return choices[getIndex()]; }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    const juce::StringArray choices;

private:
    const juce::NormalisableRange<float> range;
    std::atomic<float> value;
    const float defaultValue;
    std::function<juce::String (int, int)> stringFromIndex;
    std::function<int (const juce::String&)> indexFromString;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteChoiceParameter)
};
