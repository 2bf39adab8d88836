// The two dot-matrix lines: which parameter line 2 follows, its compact form, and line 1's preset or program.
#include "EditorRig.h"

#include <gtest/gtest.h>

using edtest::EditorRig;

namespace
{
// The notification goes out before setValue() returns, so the very next timerCallback() already
// finds the knob moved. An id without a knob makes at() throw.
void moveKnob (OrvoEditor& e, const char* id, double value)
{
    // As a drag does: the knob moves and its attachment sets the parameter.
    e.knobs.at (id)->knob->setValue (value, juce::sendNotificationSync);
}
} // namespace

TEST (EditorDisplayText, TheRevealShowsThePresetAndTheProgramsMainParameter)
{
    EditorRig rig;
    rig.reveal();
    EXPECT_EQ (rig.ed().displayLine1, juce::String ("HALL 2.6"));
    EXPECT_EQ (rig.ed().displayLine2, juce::String ("TIME = 2.6S"));
    EXPECT_EQ (rig.ed().focusParamId, juce::String ("time"));
    // One remembered value for each knob: the sixteen ids that share the knob pages, plus mix and
    // output.
    EXPECT_EQ (rig.ed().lastKnobValues.size(), 18u);
}

TEST (EditorDisplayText, LineTwoFollowsTheOneKnobThatMovedAndStaysOnIt)
{
    EditorRig rig;
    rig.reveal();
    auto& e = rig.ed();

    moveKnob (e, "mix", 0.4);
    e.timerCallback();
    EXPECT_EQ (e.displayLine2, juce::String ("MIX = 40%"));
    e.timerCallback();
    e.timerCallback();
    EXPECT_EQ (e.displayLine2, juce::String ("MIX = 40%"));

    moveKnob (e, "predelay", 12.5);
    e.timerCallback();
    EXPECT_EQ (e.displayLine2, juce::String ("DELAY = 12.5MS"));

    // Two at once: back to the program's own parameter.
    moveKnob (e, "mix", 0.3);
    moveKnob (e, "output", -3.0);
    e.timerCallback();
    EXPECT_EQ (e.displayLine2, juce::String ("TIME = 2.6S"));

    // A host automates a knob that is not on the page: the focus stays.
    moveKnob (e, "high", 0.9);
    e.timerCallback();
    ASSERT_EQ (e.focusParamId, juce::String ("high"));
    // Hall's page holds time, predelay and high, so the ltime knob follows its parameter while
    // hidden and must not take the focus.
    rig.setParameter ("ltime", 300.0f);
    e.timerCallback();
    EXPECT_EQ (e.displayLine2, juce::String ("HIGH = 0.9"));

    // The focused knob leaves the page with DETAIL: line 2 goes to the default.
    e.detailKey.setToggleState (true, juce::dontSendNotification);
    // The silent toggle above runs no handler, so it is called by hand. With DETAIL on, Hall shows
    // time, lpf and hpf, and high is gone.
    e.handleDetailToggle();
    e.timerCallback();
    EXPECT_EQ (e.displayLine2, juce::String ("TIME = 2.6S"));
}

TEST (EditorDisplayText, APresetLoadReturnsToTheProgramsDefaultParameter)
{
    struct Case
    {
        int preset;
        const char* line1;
        const char* line2;
    };
    for (const auto c : {Case{1, "SHORT HALL 1.0", "TIME = 1.0S"}, Case{9, "WIDE SLAP", "LEFT = 500.0MS"},
                         Case{11, "FAST SYMPHONY", "SPEED = 3.40HZ"}, Case{15, "DARK CASTLE", "TIME = 5.8S"}})
    {
        SCOPED_TRACE (c.preset);
        EditorRig rig;
        rig.reveal();
        // Moves the focus away first. If it still stood on the program's own parameter, a load
        // that failed to reset it would go unnoticed.
        moveKnob (rig.ed(), "mix", 0.9);
        rig.ed().timerCallback();
        ASSERT_EQ (rig.ed().focusParamId, juce::String ("mix"));

        rig.ed().selectPreset (c.preset);
        rig.ed().timerCallback();
        EXPECT_EQ (rig.ed().displayLine1, juce::String (c.line1));
        EXPECT_EQ (rig.ed().displayLine2, juce::String (c.line2));
    }
}

TEST (EditorDisplayText, TooLongForSixteenCharactersTheSpacesGo)
{
    struct Case
    {
        int program;
        bool detail;
        const char* id;
        float value;
        const char* line2;
    };
    // The limit counts the spaces around the equals sign. "R DELAY = 250.0MS" is 7 + 3 + 7 = 17
    // characters, so those two go and 15 remain, while the space inside the name stays.
    const Case cases[] = {
        {4, true, "rdelay", 250.0f, "R DELAY=250.0MS"},   // 17 with spaces
        {2, false, "rtime", 1000.0f, "RIGHT = 1000.0MS"}, // exactly 16
        {4, false, "lpitch", 12.0f, "L PITCH = +12ST"},
        {4, false, "rfine", -50.0f, "R FINE = -50C"},
        {0, true, "lpf", 16.1f, "LPF = THRU"},
        {0, true, "hpf", 1000.0f, "HPF = 1000HZ"},
        {3, false, "depth", 35.0f, "DEPTH = 35%"},
        {2, false, "feedback", 0.99f, "FEEDBACK = 99%"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EditorRig rig;
        rig.reveal();
        auto& e = rig.ed();
        e.programBox.setSelectedItemIndex (c.program, juce::dontSendNotification);
        e.detailKey.setToggleState (c.detail, juce::dontSendNotification);
        e.resized();
        // Lets a tick see the new page first, so that the parameter set next is the one difference
        // the second tick finds.
        e.timerCallback();

        rig.setParameter (c.id, c.value);
        e.timerCallback();
        EXPECT_EQ (e.displayLine2, juce::String (c.line2));
    }
}

TEST (EditorDisplayText, AChangeOfAMillionthOrLessIsNoChange)
{
    EditorRig rig;
    rig.reveal();
    auto& e = rig.ed();
    const auto mix = (float) e.knobs.at ("mix")->knob->getValue();

    // The remembered value is shifted instead of the knob, so no snapping by the knob can alter
    // the difference. Below 1, neighbouring floats lie at most about 6e-8 apart, so 0.9e-6
    // survives the addition.
    e.lastKnobValues["mix"] = mix + 0.9e-6f;
    e.timerCallback();
    EXPECT_EQ (e.focusParamId, juce::String ("time"));

    e.lastKnobValues["mix"] = mix + 3.0e-6f;
    e.timerCallback();
    EXPECT_EQ (e.focusParamId, juce::String ("mix"));
}

TEST (EditorDisplayText, WithoutAPresetLineOneNamesTheProgram)
{
    EditorRig rig;
    rig.reveal();
    auto& e = rig.ed();
    // Index -1 leaves the program box with nothing selected, and the text then falls back to Hall.
    for (const auto& [program, name] :
         {std::pair<int, const char*>{0, "HALL"}, {2, "SLAP"}, {4, "DOUBLE"}, {-1, "HALL"}})
    {
        e.programBox.setSelectedItemIndex (program, juce::dontSendNotification);
        e.presetBox.setSelectedId (0, juce::dontSendNotification);
        e.buildDisplayText (program);
        EXPECT_EQ (e.displayLine1, juce::String (name));
        EXPECT_EQ (e.presetNameText(), juce::String::charToString ((juce::juce_wchar) 0x2014));
    }
}
