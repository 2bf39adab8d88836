// The choice parameter against the framework's: the same values, texts and host-facing properties, and a
// value that is not finite leaves the choice alone.
#include "engine/FiniteChoiceParameter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
// Five choices have the indices 0 to 4, so neighbours lie 0.25 apart in the normalised range.
const juce::StringArray programs { "Hall", "Plate", "Slap", "Symphony", "Double" };

const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };

// Compares the stored bits, which is stricter than ==: 0.0f and -0.0f count as different, while a
// NaN matches an identical NaN.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

TEST (FiniteChoiceParameter, MatchesTheFrameworkChoice)
{
    // The first, a middle and the last choice as the default.
    for (const int def : { 0, 2, 4 })
    {
        FiniteChoiceParameter mine (juce::ParameterID ("program", 3), "Program", programs, def);
        juce::AudioParameterChoice framework (juce::ParameterID ("program", 3), "Program", programs, def);
        // The framework's choice class makes overrides such as setValue and getValue private, so
        // both parameters are driven through their public base class, as a host does it.
        juce::RangedAudioParameter& a = mine;
        juce::RangedAudioParameter& b = framework;

        EXPECT_TRUE (sameBits (a.getDefaultValue(), b.getDefaultValue())) << def;
        EXPECT_EQ (a.getNumSteps(), b.getNumSteps());
        EXPECT_EQ (a.isDiscrete(), b.isDiscrete());
        EXPECT_EQ (a.getAllValueStrings(), b.getAllValueStrings());
        EXPECT_EQ (a.getLabel(), b.getLabel());
        EXPECT_EQ (a.getCategory(), b.getCategory());
        const auto& ra = a.getNormalisableRange();
        const auto& rb = b.getNormalisableRange();
        EXPECT_EQ (ra.start, rb.start);
        EXPECT_EQ (ra.end, rb.end);
        EXPECT_EQ (ra.interval, rb.interval);
        EXPECT_EQ (ra.skew, rb.skew);

        // Runs from -0.2 to 1.4 in steps of 0.01, so it covers values beyond both ends as well as
        // each change of choice. For example, 0.12 * 4 = 0.48 rounds to choice 0, and 0.13 * 4 =
        // 0.52 to choice 1.
        for (int i = -20; i <= 140; ++i)
        {
            const float v = (float) i / 100.0f;
            a.setValue (v);
            b.setValue (v);
            EXPECT_TRUE (sameBits (a.getValue(), b.getValue())) << v;
            EXPECT_EQ (mine.getIndex(), framework.getIndex()) << v;
            EXPECT_EQ (mine.getCurrentChoiceName(), framework.getCurrentChoiceName()) << v;
            EXPECT_EQ (a.getText (v, 0), b.getText (v, 0)) << v;
            EXPECT_EQ (a.convertFrom0to1 (v), b.convertFrom0to1 (v)) << v;
        }

        // The last three are not in the list as spelled here. Text that names no choice must give
        // the same value as in the framework too.
        for (const auto* text : { "Hall", "Symphony", "Double", "double", "", "3" })
            EXPECT_EQ (a.getValueForText (text), b.getValueForText (text)) << text;
    }
}

TEST (FiniteChoiceParameter, AValueThatIsNotFiniteLeavesTheChoiceAsItWas)
{
    FiniteChoiceParameter p (juce::ParameterID ("program", 3), "Program", programs, 0);
    juce::AudioProcessorParameter& param = p;

    // Through the framework's range a NaN would pick the first choice and an infinity an end one, so
    // start from each choice in turn.
    for (int index = 0; index < programs.size(); ++index)
    {
        // Four steps separate the five choices, so index 3 is set as 0.75.
        param.setValue ((float) index / 4.0f);
        ASSERT_EQ (p.getIndex(), index);
        // The value is kept besides the index, since a changed value could still round to the same
        // choice.
        const float before = param.getValue();

        // The choice is not set again between the bad values, so each one meets whatever the one
        // before it left.
        for (const float bad : nonFinite)
        {
            param.setValue (bad);
            EXPECT_EQ (p.getIndex(), index) << bad;
            EXPECT_TRUE (sameBits (param.getValue(), before)) << bad;
        }
    }
}
