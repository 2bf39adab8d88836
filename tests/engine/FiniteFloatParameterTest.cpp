// The float parameter against the framework's: the same values, texts and host-facing properties for every
// range of the parameter set, and a value that is not finite leaves it alone.
#include "engine/FiniteFloatParameter.h"
#include "engine/OrvoProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Compares the bytes, so 0.0f and -0.0f count as different while two NaNs with the same pattern
// count as equal. The == operator would give the opposite answer in both cases.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** Normalised values a host may send: the edges, beyond them and a sweep in between. */
std::vector<float> hostValues()
{
    std::vector<float> v { 0.0f, 1.0f, -0.0f, -0.5f, 1.5f, 1.0e-7f, 0.9999999f };
    // A fixed seed gives the same 2000 values on every call, so a failure can be reproduced.
    juce::Random random (4);
    for (int i = 0; i < 2000; ++i)
        v.push_back (random.nextFloat());
    return v;
}

const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };
} // namespace

TEST (FiniteFloatParameter, MatchesTheFrameworkParameterOnEveryRangeOfTheSet)
{
    OrvoProcessor processor;

    for (auto* base : processor.getParameters())
    {
        auto* own = dynamic_cast<FiniteFloatParameter*> (base);
        if (own == nullptr)
            continue; // the program choice

        const auto& range = own->getNormalisableRange();
        // getDefaultValue is normalised, but both constructors below take the default in plain
        // units, so it is converted back first.
        const float def = own->convertFrom0to1 (own->getDefaultValue());
        const juce::ParameterID id (own->paramID, 1);

        // Both with the framework's default texts, so those are compared too.
        FiniteFloatParameter mine (id, "p", range, def);
        juce::AudioParameterFloat framework (id, "p", range, def);
        // The calls a host makes are reached through the base class, because the framework's float
        // parameter overrides several of them as private members.
        juce::AudioProcessorParameter& a = mine;
        juce::AudioProcessorParameter& b = framework;

        EXPECT_TRUE (sameBits (a.getDefaultValue(), b.getDefaultValue())) << own->paramID;
        EXPECT_EQ (a.getNumSteps(), b.getNumSteps()) << own->paramID;
        EXPECT_EQ (a.isDiscrete(), b.isDiscrete()) << own->paramID;
        EXPECT_EQ (a.isBoolean(), b.isBoolean()) << own->paramID;
        EXPECT_EQ (a.getLabel(), b.getLabel()) << own->paramID;
        EXPECT_EQ (a.getCategory(), b.getCategory()) << own->paramID;
        EXPECT_EQ (a.isAutomatable(), b.isAutomatable()) << own->paramID;
        EXPECT_EQ (a.isOrientationInverted(), b.isOrientationInverted()) << own->paramID;
        EXPECT_TRUE (sameBits (a.getValue(), b.getValue())) << own->paramID;

        // Mismatches are counted, so a broken parameter gives one failure with its ID and not up
        // to 2007 of them.
        int differences = 0;
        for (const float v : hostValues())
        {
            a.setValue (v);
            b.setValue (v);
            // Texts are compared at maximum lengths 0 and 3, then each side parses its own text
            // back, which covers the way from text to value too.
            if (! sameBits (a.getValue(), b.getValue()) || ! sameBits (mine.get(), framework.get())
                || a.getText (v, 0) != b.getText (v, 0) || a.getText (v, 3) != b.getText (v, 3)
                || ! sameBits (a.getValueForText (a.getText (v, 0)), b.getValueForText (b.getText (v, 0))))
                ++differences;
        }
        EXPECT_EQ (differences, 0) << own->paramID;
    }
}

TEST (FiniteFloatParameter, AValueThatIsNotFiniteLeavesTheParameterAsItWas)
{
    FiniteFloatParameter p (juce::ParameterID ("time", 1), "Reverb Time",
                            juce::NormalisableRange<float> (0.3f, 10.0f, 0.1f, 0.5f), 2.6f);
    juce::AudioProcessorParameter& param = p;

    // The -1 is a marker and is not sent: in that first pass the parameter still holds the default
    // from its constructor.
    for (const float start : { -1.0f, 0.0f, 0.37f, 1.0f })
    {
        if (start >= 0.0f)
            param.setValue (start); // else: still the unsnapped default
        // Both readings are taken once, before the inner loop, so a change made by one bad value
        // would also show up at the next ones.
        const float before = param.getValue();
        const float plainBefore = p.get();

        for (const float bad : nonFinite)
        {
            param.setValue (bad);
            EXPECT_TRUE (sameBits (param.getValue(), before)) << bad << " after " << start;
            EXPECT_TRUE (sameBits (p.get(), plainBefore)) << bad << " after " << start;
        }
    }
}
