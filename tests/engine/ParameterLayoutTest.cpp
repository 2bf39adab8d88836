/*
 * Checks the processor's parameters against a fixed table, then the conversion between values and
 * text in both directions. The tests of the ParameterSet fixture start from a new processor at its
 * default settings and reach parameters by id or by list index. Value texts are asked for through
 * a normalised value, so a test can look at any setting without moving the parameter. Typed text
 * goes the other way and must land on the snapped, clamped value that the parameter's own
 * conversion gives. The last tests call the filter text functions and the framework's rounding
 * directly.
 */
#include "engine/FiniteChoiceParameter.h"
#include "engine/OrvoProcessor.h"
#include "engine/ParameterLayout.h"

#include <gtest/gtest.h>

namespace
{
// One expected parameter. The position of a row in the table is also the parameter's index in the
// processor's list, so a row moved or inserted here changes which parameter it is compared with.
struct ParamSpec
{
    const char* id;
    int versionHint;
    const char* name;
    // All five are in plain units, and are compared exactly, so they must be the same float values
    // the layout uses. The default is checked after a trip through its normalised form and back.
    float minimum, maximum, step, skew, defaultValue;
};

// Choice "program" has no float range; its row carries its index range.
const ParamSpec expectedParams[] = {
    { "time", 1, "Reverb Time", 0.3f, 10.0f, 0.1f, 0.5f, 2.6f },
    { "predelay", 1, "Delay", 0.1f, 120.0f, 0.1f, 1.0f, 30.0f },
    { "high", 1, "High", 0.1f, 1.0f, 0.1f, 1.0f, 0.6f },
    { "mix", 1, "Mix", 0.0f, 1.0f, 0.001f, 1.0f, 0.25f },
    { "output", 1, "Output", -24.0f, 6.0f, 0.1f, 1.0f, 0.0f },
    { "lpf", 2, "LPF", 1.0f, 16.1f, 0.1f, 0.6f, 8.0f },
    { "hpf", 2, "HPF", 32.0f, 1000.0f, 1.0f, 0.4f, 32.0f },
    { "program", 3, "Program", 0.0f, 4.0f, 1.0f, 1.0f, 0.0f },
    { "ltime", 3, "Slap Left", 1.0f, 1000.0f, 0.1f, 0.5f, 100.0f },
    { "rtime", 3, "Slap Right", 1.0f, 1000.0f, 0.1f, 0.5f, 200.0f },
    { "feedback", 3, "Slap Feedback", 0.0f, 0.99f, 0.01f, 1.0f, 0.0f },
    { "speed", 3, "Symphony Speed", 0.05f, 10.0f, 0.01f, 0.35f, 0.7f },
    { "depth", 3, "Symphony Depth", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f },
    { "lpitch", 4, "Double L Pitch", -12.0f, 12.0f, 1.0f, 1.0f, 0.0f },
    { "lfine", 4, "Double L Fine", -50.0f, 50.0f, 1.0f, 1.0f, 8.0f },
    { "rpitch", 4, "Double R Pitch", -12.0f, 12.0f, 1.0f, 1.0f, 0.0f },
    { "rfine", 4, "Double R Fine", -50.0f, 50.0f, 1.0f, 1.0f, -8.0f },
    { "ldelay", 4, "Double L Delay", 0.1f, 250.0f, 0.1f, 0.4f, 0.1f },
    { "rdelay", 4, "Double R Delay", 0.1f, 250.0f, 0.1f, 0.4f, 0.1f },
};

// GoogleTest builds a new fixture, and so a new processor, for each test. A test can therefore
// rely on default values whatever the tests before it did.
class ParameterSet : public ::testing::Test
{
protected:
    OrvoProcessor processor;

    // Looks a parameter up by id. The id must exist, since the pointer is dereferenced after the
    // check; an ASSERT macro can't stand here because it returns without a value.
    juce::RangedAudioParameter& param (const char* id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Gives the text for a value in plain units. convertTo0to1 first snaps the value to the
    // parameter's step and clamps it to the range, so the text belongs to the snapped value, and
    // the parameter itself stays where it is.
    juce::String textAt (const char* id, float value, int maximumLength = 1024)
    {
        auto& p = param (id);
        return p.getText (p.convertTo0to1 (value), maximumLength);
    }
};
} // namespace

TEST_F (ParameterSet, ListHoldsTheNineteenParametersInOrder)
{
    const auto& list = processor.getParameters();
    // Stops here on a wrong count, because the loop and the lookup of entry 7 below index the list
    // by fixed positions.
    ASSERT_EQ (list.size(), 19);

    for (int i = 0; i < 19; ++i)
    {
        const auto& e = expectedParams[i];
        // The list holds base class pointers; the range, the id and the conversions to plain units
        // come with RangedAudioParameter.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (list[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getVersionHint(), e.versionHint) << e.id;
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getParameterIndex(), i);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, e.minimum) << e.id;
        EXPECT_EQ (range.end, e.maximum) << e.id;
        EXPECT_EQ (range.interval, e.step) << e.id;
        EXPECT_EQ (range.skew, e.skew) << e.id;
        EXPECT_FALSE (range.symmetricSkew);
        EXPECT_EQ (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue) << e.id;
        // The raw value is the atomic in plain units that rawParameter in ProcessorRig.h also
        // reads. It must hold the default from construction on, before any host has set anything.
        EXPECT_EQ (processor.parameters.getRawParameterValue (e.id)->load(), e.defaultValue) << e.id;
    }

    // Row 7 of the table is "program". Its five names give the indices 0 to 4 of that row, and
    // their order decides which program an index selects.
    auto* program = dynamic_cast<FiniteChoiceParameter*> (list[7]);
    ASSERT_NE (program, nullptr);
    EXPECT_EQ (program->choices, juce::StringArray ({ "Hall", "Plate", "Slap", "Symphony", "Double" }));
}

TEST_F (ParameterSet, DefaultValueTexts)
{
    const std::pair<const char*, const char*> defaults[] = {
        { "time", "2.6 s" },     { "predelay", "30.0 ms" }, { "high", "0.6" },      { "mix", "25 %" },
        { "output", "0.0 dB" },  { "lpf", "8.0 kHz" },      { "hpf", "THRU" },      { "program", "Hall" },
        { "ltime", "100.0 ms" }, { "rtime", "200.0 ms" },   { "feedback", "0 %" },  { "speed", "0.70 Hz" },
        { "depth", "50 %" },     { "lpitch", "0 st" },      { "lfine", "+8 c" },    { "rpitch", "0 st" },
        { "rfine", "-8 c" },     { "ldelay", "0.1 ms" },    { "rdelay", "0.1 ms" },
    };

    for (const auto& [id, text] : defaults)
    {
        auto& p = param (id);
        // Reads the current value, not the stored default, so this also relies on the processor
        // being untouched.
        EXPECT_EQ (p.getText (p.getValue(), 1024), text) << id;
    }
}

TEST_F (ParameterSet, ValueTextsAtEdgesAndRoundingTies)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };

    // Each value lies on a step of its parameter, since textAt would otherwise move it first:
    // 0.125 is step 125 of mix, which makes 12.5 % a tie that a user can really reach.
    const Case cases[] = {
        // Exact halves go to the even neighbour; 0.135f * 100 lies just above 13.5.
        { "mix", 0.125f, "12 %" },
        { "mix", 0.625f, "62 %" },
        { "mix", 0.135f, "14 %" },
        { "mix", 0.001f, "0 %" },
        { "mix", 1.0f, "100 %" },
        { "feedback", 0.99f, "99 %" },
        { "lpf", 16.0f, "16.0 kHz" },
        { "lpf", 16.1f, "THRU" },
        { "lpf", 1.0f, "1.0 kHz" },
        { "hpf", 33.0f, "33 Hz" },
        { "hpf", 1000.0f, "1000 Hz" },
        { "lpitch", 12.0f, "+12 st" },
        { "lpitch", -12.0f, "-12 st" },
        { "rfine", -50.0f, "-50 c" },
        { "rfine", 50.0f, "+50 c" },
        { "output", -24.0f, "-24.0 dB" },
        { "output", 6.0f, "6.0 dB" },
        { "speed", 10.0f, "10.00 Hz" },
        { "speed", 0.05f, "0.05 Hz" },
        { "time", 10.0f, "10.0 s" },
        { "time", 0.3f, "0.3 s" },
        { "depth", 100.0f, "100 %" },
        { "high", 1.0f, "1.0" },
        { "high", 0.1f, "0.1" },
        { "predelay", 120.0f, "120.0 ms" },
        { "ldelay", 250.0f, "250.0 ms" },
        { "program", 3.0f, "Symphony" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textAt (c.id, c.value), c.text) << c.id << " at " << c.value;
}

TEST_F (ParameterSet, OwnTextFunctionsIgnoreTheMaximumLength)
{
    // "2.6 s" has five characters and must come back whole although only two are asked for.
    EXPECT_EQ (textAt ("time", 2.6f, 2), "2.6 s");
    EXPECT_EQ (textAt ("lpf", 16.1f, 2), "THRU");
    EXPECT_EQ (textAt ("lfine", 8.0f, 1), "+8 c");
    // "high" keeps the framework's default text, which does honour the length.
    EXPECT_EQ (textAt ("high", 0.6f, 2), "0.");
}

TEST_F (ParameterSet, TypedTextIsReadInTheUnitItsValueTextShows)
{
    struct Case
    {
        const char* id;
        const char* text;
        float value; // in the parameter's own units, before snapping to its step
    };

    // Percent texts are scaled to the parameter's range: "35" for mix, which ends at 1, means
    // 0.35, while "77" for depth, which ends at 100, means 77. A missing unit, other letter case
    // and outer spaces make no difference. Numbers outside the range go to its nearer end, so "100
    // %" for feedback gives 0.99, and an unknown program name gives the first program.
    const Case cases[] = {
        { "time", "2.6 s", 2.6f },        { "time", "2.6S", 2.6f },          { "time", "  3 ", 3.0f },
        { "time", "12 s", 10.0f },        { "time", "0.1 s", 0.3f },         { "predelay", "120 ms", 120.0f },
        { "predelay", "30.0 ms", 30.0f }, { "predelay", "0 ms", 0.1f },      { "high", "0.6", 0.6f },
        { "high", "1.0", 1.0f },          { "high", "0.05", 0.1f },          { "mix", "35 %", 0.35f },
        { "mix", "35", 0.35f },           { "mix", "35%", 0.35f },           { "mix", "12.5 %", 0.125f },
        { "mix", "100 %", 1.0f },         { "mix", "120 %", 1.0f },          { "mix", "-5 %", 0.0f },
        { "output", "-6.5 dB", -6.5f },   { "output", "+3 dB", 3.0f },       { "output", "-30 dB", -24.0f },
        { "output", "6.0 DB", 6.0f },     { "lpf", "THRU", 16.1f },          { "lpf", "thru", 16.1f },
        { "lpf", " Thru ", 16.1f },       { "lpf", "8 kHz", 8.0f },          { "lpf", "16.0 kHz", 16.0f },
        { "lpf", "20", 16.1f },           { "lpf", "0.5 khz", 1.0f },        { "hpf", "THRU", 32.0f },
        { "hpf", "thru", 32.0f },         { "hpf", "33 Hz", 33.0f },         { "hpf", "1000 Hz", 1000.0f },
        { "hpf", "2000", 1000.0f },       { "hpf", "10 Hz", 32.0f },         { "ltime", "100.0 ms", 100.0f },
        { "ltime", "1000 MS", 1000.0f },  { "ltime", "0.5 ms", 1.0f },       { "rtime", "200.0 ms", 200.0f },
        { "feedback", "40 %", 0.4f },     { "feedback", "40", 0.4f },        { "feedback", "99 %", 0.99f },
        { "feedback", "100 %", 0.99f },   { "speed", "0.70 Hz", 0.7f },      { "speed", "10.00 Hz", 10.0f },
        { "speed", "0.05 Hz", 0.05f },    { "speed", "20 hz", 10.0f },       { "depth", "50 %", 50.0f },
        { "depth", "77", 77.0f },         { "depth", "150 %", 100.0f },      { "lpitch", "+7 st", 7.0f },
        { "lpitch", "7ST", 7.0f },        { "lpitch", "-12 st", -12.0f },    { "lpitch", "+13 st", 12.0f },
        { "lfine", "-8 c", -8.0f },       { "lfine", "+8 c", 8.0f },         { "lfine", "-60 c", -50.0f },
        { "rpitch", "-3 st", -3.0f },     { "rfine", "+50 C", 50.0f },       { "ldelay", "250.0 ms", 250.0f },
        { "ldelay", "0.1 ms", 0.1f },     { "rdelay", "12.3 ms", 12.3f },    { "rdelay", "300 ms", 250.0f },
        { "program", "Plate", 1.0f },     { "program", "plate", 1.0f },     { "program", " SYMPHONY ", 3.0f },
        { "program", "Double", 4.0f },    { "program", "Organ", 0.0f },
    };

    for (const auto& c : cases)
    {
        auto& p = param (c.id);
        // Both sides are normalised and compared exactly, so reading a text must snap and clamp
        // just as convertTo0to1 does.
        EXPECT_EQ (p.getValueForText (c.text), p.convertTo0to1 (c.value)) << c.id << " \"" << c.text << "\"";
    }
}

TEST_F (ParameterSet, TextWithoutANumberLandsWhereTheFrameworkPutsIt)
{
    // The framework reads such text as 0 in the parameter's units, which the range then clamps.
    for (auto* base : processor.getParameters())
    {
        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (base);
        // A choice is read by name, not as a number, so "program" has its own check at the end.
        if (p.paramID == "program")
            continue;

        const auto id = juce::ParameterID (p.paramID, 1);
        // A plain framework parameter with the same range and no text functions of its own serves
        // as the reference for what such text gives.
        juce::AudioParameterFloat framework (id, "twin", p.getNormalisableRange(), 0.0f);
        // AudioParameterFloat overrides getValueForText as a private method; through the base
        // class it can be called.
        auto& twin = static_cast<juce::RangedAudioParameter&> (framework);

        // Read as 0, these give 0.3 s for time, which starts above 0, but 0 dB for output, whose
        // range contains it. "THRU 5" shows that only the whole word counts: for lpf it gives the
        // lower end, 1.0, and not 16.1.
        for (const auto* text : { "", "   ", "abc", "kHz", "+", "-.", "THRU 5" })
            EXPECT_EQ (p.getValueForText (text), twin.getValueForText (text))
                << p.paramID << " \"" << text << "\"";

        // The framework would read these as NaN and infinities; here they are no numbers either.
        for (const auto* text : { "nan", "inf", "-inf" })
            EXPECT_EQ (p.getValueForText (text), p.convertTo0to1 (0.0f))
                << p.paramID << " \"" << text << "\"";
    }

    // A choice name it does not know: the framework's index -1, clamped to the first program.
    EXPECT_EQ (param ("program").getValueForText ("2"), 0.0f);
}

TEST_F (ParameterSet, EveryStepReadsBackFromItsTextToTheSameText)
{
    for (auto* base : processor.getParameters())
    {
        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (base);
        const auto& range = p.getNormalisableRange();
        // Rounded because the float division can end just beside a whole number. For time, 9.7 /
        // 0.1 gives 97 steps, so the loop visits 98 values with both ends included.
        const int steps = juce::roundToInt ((range.end - range.start) / range.interval);
        int mismatches = 0;

        for (int k = 0; k <= steps; ++k)
        {
            const float normalised = p.convertTo0to1 (range.start + range.interval * (float) k);
            const auto text = p.getText (normalised, 1024);
            // Texts are compared, not values, because a text may be coarser than the step. Mix at
            // 0.135 shows "14 %", which reads back as 0.14: another value, but the same text.
            const auto again = p.getText (p.getValueForText (text), 1024);
            // The counter rises on each mismatch, while only the first three of a parameter are
            // printed; the total is checked after the loop.
            if (again != text && ++mismatches <= 3)
                ADD_FAILURE() << p.paramID << " step " << k << ": \"" << text << "\" reads back as \""
                              << again << "\"";
        }

        EXPECT_EQ (mismatches, 0) << p.paramID << " over " << steps + 1 << " steps";
    }
}

// Called directly, as the parameters can't reach these values: lpf moves in steps of 0.1 and hpf
// in whole Hz from 32 up. The limits 16.05 and 32 are the ones at which SignalPathTest.cpp expects
// the filters to pass the signal unchanged, so text and filter have to change together.
TEST (FilterValueTexts, ThresholdsMatchTheBypassPoints)
{
    EXPECT_EQ (lpfValueText (16.05f), "THRU");
    EXPECT_EQ (lpfValueText (16.04f), "16.0 kHz");
    EXPECT_EQ (hpfValueText (32.0f), "THRU");
    EXPECT_EQ (hpfValueText (31.0f), "THRU");
    EXPECT_EQ (hpfValueText (32.5f), "32 Hz"); // 32.5 is a tie: to the even neighbour
    EXPECT_EQ (hpfValueText (33.5f), "34 Hz");
}

TEST (RoundToInt, HalvesGoToTheEvenNeighbour)
{
    // Ties on both sides of an even number tell this rule from rounding halves away from zero,
    // which would turn 2.5 into 3 and 12.5 into 13. The mix texts above expect the same, with
    // 0.125 shown as "12 %".
    const std::pair<double, int> cases[] = { { 0.5, 0 }, { 1.5, 2 }, { 2.5, 2 }, { -0.5, 0 }, { -1.5, -2 },
                                             { 411.5, 412 }, { 474.5, 474 }, { 12.5, 12 }, { 2.4999, 2 } };
    for (const auto& [v, n] : cases)
        EXPECT_EQ (juce::roundToInt (v), n) << v;
}
