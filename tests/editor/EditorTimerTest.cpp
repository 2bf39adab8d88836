// The 33 ms tick: the reveal and its log lines, the meters with peak hold, the preset and program
// following the processor, NIGHT from the processor, and what a tick asks to have repainted.
#include "EditorRig.h"

#include "panelkit/Fonts.h"

#include <gtest/gtest.h>

using edtest::EditorRig;

namespace
{
/** Pretends the font warm-up is still running, and puts the real state back afterwards (before the
    processor's destructor, which waits while the warm-up runs). */
struct WarmUpStillRunning
{
    WarmUpStillRunning() : saved (zelkui::fontWarmUpState.exchange (1)) {}
    ~WarmUpStillRunning() { zelkui::fontWarmUpState = saved; }
    int saved;
};

/** Records what a component asks to have redrawn. */
struct RepaintRecorder : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.add ({0, 0, 99999, 99999});
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return false;
    }
    void releaseResources() override {}
    juce::Array<juce::Rectangle<int>> areas;
};

juce::String emDash()
{
    return juce::String::charToString ((juce::juce_wchar) 0x2014);
}
} // namespace

TEST (EditorTimer, WithWarmFontsTheFirstTickRevealsAndLogsTwoLines)
{
    EditorRig rig;
    rig.ed().stopTimer(); // this test ticks by hand, once the fonts are warm
    ASSERT_TRUE (edtest::waitForWarmFonts());
    rig.ed().timerCallback();

    EXPECT_TRUE (rig.ed().revealed);
    EXPECT_FALSE (rig.ed().cover.isVisible());
    EXPECT_GT (rig.ed().revealWaitStartMs, 0.0);
    const auto lines = rig.messages();
    ASSERT_GE (lines.size(), 2);
    EXPECT_EQ (lines[lines.size() - 2],
               "editor: text input context unchanged (no window yet); background preload: " +
                   zelkui::getFontWarmUpStatus());
    EXPECT_EQ (lines[lines.size() - 1],
               juce::String ("editor: fonts warm after 0 ms waiting; showing the window"));
    for (auto& l : lines)
        EXPECT_FALSE (l.contains ("still warming")) << l;

    // Revealed once: later ticks log nothing more.
    rig.ed().timerCallback();
    EXPECT_EQ (rig.messages().size(), lines.size());
}

TEST (EditorTimer, WhileTheFontsWarmItWaitsUpTo1500MsAndTakesNothingFromTheProcessor)
{
    EditorRig rig;
    auto& e = rig.ed();
    const int linesBefore = rig.messages().size();
    {
        WarmUpStillRunning warming;
        rig.processor.inputPeak = 0.7f;
        rig.processor.pendingProgram = 3;

        e.timerCallback();
        e.timerCallback();
        EXPECT_FALSE (e.revealed);
        EXPECT_TRUE (e.cover.isVisible());
        EXPECT_FLOAT_EQ (rig.processor.inputPeak.load(), 0.7f);
        EXPECT_EQ (rig.processor.pendingProgram.load(), 3);
        EXPECT_TRUE (e.displayLine1.isEmpty());
        EXPECT_EQ (rig.messages().size(), linesBefore);

        e.revealWaitStartMs = juce::Time::getMillisecondCounterHiRes() - 1600.0;
        e.timerCallback();
    }
    EXPECT_TRUE (e.revealed);
    EXPECT_FALSE (e.cover.isVisible());

    const auto lines = rig.messages();
    ASSERT_EQ (lines.size(), linesBefore + 3);
    EXPECT_EQ (lines[linesBefore],
               juce::String ("editor: fonts still warming after 1.5 s; showing the window anyway"));
    EXPECT_TRUE (lines[linesBefore + 1].startsWith (
        "editor: text input context unchanged (no window yet); background preload: "));
    EXPECT_TRUE (lines[linesBefore + 2].startsWith ("editor: fonts warm after 16")) << lines[linesBefore + 2];
    EXPECT_TRUE (lines[linesBefore + 2].endsWith (" ms waiting; showing the window"));

    // The reveal tick goes on: the meters show the largest peak of the whole wait.
    EXPECT_FLOAT_EQ (e.levels[0], 0.7f);
    EXPECT_FLOAT_EQ (rig.processor.inputPeak.load(), 0.0f);
    EXPECT_EQ (e.displayLine1, juce::String ("HALL 2.6"));
}

TEST (EditorTimer, MetersFallEachTickAndHoldThePeakFor30Ticks)
{
    EditorRig rig;
    rig.reveal();
    auto& e = rig.ed();

    rig.processor.leftPeak = 1.0f;
    e.timerCallback();
    EXPECT_FLOAT_EQ (e.levels[1], 1.0f);
    EXPECT_FLOAT_EQ (e.peakHolds[1], 1.0f);
    EXPECT_EQ (e.holdCounters[1], 30);
    EXPECT_FLOAT_EQ (rig.processor.leftPeak.load(), 0.0f);

    float level = 1.0f, hold = 1.0f;
    for (int tick = 1; tick <= 40; ++tick)
    {
        e.timerCallback();
        level *= 0.86f;
        if (tick > 30)
            hold = juce::jmax (hold * 0.9f, level);
        ASSERT_FLOAT_EQ (e.levels[1], level) << tick;
        ASSERT_FLOAT_EQ (e.peakHolds[1], hold) << tick;
        ASSERT_EQ (e.holdCounters[1], 30 - tick) << tick;
    }
    EXPECT_FLOAT_EQ (e.levels[1], std::pow (0.86f, 40.0f));
    EXPECT_NEAR (e.levels[1], 0.0024f, 0.0001f);

    // A new peak above the hold takes it at once; the other channels never moved.
    rig.processor.leftPeak = 0.5f;
    e.timerCallback();
    EXPECT_FLOAT_EQ (e.peakHolds[1], 0.5f);
    EXPECT_EQ (e.holdCounters[1], 30);
    EXPECT_FLOAT_EQ (e.levels[0], 0.0f);
    EXPECT_FLOAT_EQ (e.levels[2], 0.0f);

    // A peak below the level does not lower it.
    rig.processor.rightPeak = 0.8f;
    e.timerCallback();
    rig.processor.rightPeak = 0.1f;
    e.timerCallback();
    EXPECT_FLOAT_EQ (e.levels[2], 0.8f * 0.86f);
}

TEST (EditorTimer, ThePresetShownFollowsTheProcessorOnlyWithinTheSelectedProgram)
{
    EditorRig rig;
    rig.reveal();
    auto& e = rig.ed();

    // A host loads a preset of another program while the panel is open.
    rig.processor.setCurrentProgram (5);
    e.timerCallback();
    EXPECT_EQ (e.programBox.getSelectedItemIndex(), 1);
    EXPECT_EQ (e.presetBox.getSelectedItemIndex(), 5);
    EXPECT_EQ (e.readoutText(), juce::String ("DARK PLATE"));
    EXPECT_EQ (rig.processor.pendingProgram.load(), -1);
    EXPECT_FLOAT_EQ (rig.parameter ("high"), 0.1f); // its values, not Plate 1.8's

    // The host changes the program while no panel is open; the new panel shows no preset.
    rig.close();
    rig.setParameter ("program", 3.0f);
    rig.open();
    rig.reveal();
    EXPECT_EQ (rig.ed().presetBox.getSelectedItemIndex(), -1);
    EXPECT_EQ (rig.ed().readoutText(), emDash());
    EXPECT_EQ (rig.ed().displayLine1, juce::String ("SYMPHONY"));

    // A stored preset index outside the table shows no preset either.
    rig.processor.currentPreset = 40;
    rig.ed().timerCallback();
    EXPECT_EQ (rig.ed().presetBox.getSelectedItemIndex(), -1);
    rig.processor.currentPreset = 12; // "Wide Lead", a Symphony preset
    rig.ed().timerCallback();
    EXPECT_EQ (rig.ed().presetBox.getSelectedItemIndex(), 12);
    EXPECT_EQ (rig.ed().displayLine1, juce::String ("WIDE LEAD"));
}

TEST (EditorTimer, TheProgramStepTakesOnlyTheMarkOfTheProgramItSees)
{
    struct Case
    {
        int pending;
        int pendingAfter;
    };
    for (const auto c : {Case{2, -1}, Case{3, 3}, Case{-1, -1}})
    {
        SCOPED_TRACE (c.pending);
        EditorRig rig;
        rig.reveal();
        auto& e = rig.ed();

        e.programBox.setSelectedItemIndex (2, juce::dontSendNotification);
        rig.processor.pendingProgram = c.pending;
        e.timerCallback();

        EXPECT_EQ (rig.processor.pendingProgram.load(), c.pendingAfter);
        EXPECT_EQ (e.lastProgram, 2);
        EXPECT_TRUE (e.knobs.at ("ltime")->knob->isVisible());
        EXPECT_FALSE (e.detailKey.isVisible());
        EXPECT_EQ (rig.processor.currentPreset.load(), 0); // the timer loads no preset
    }
}

TEST (EditorTimer, NightSetInTheProcessorReachesTheKeyAndTheControls)
{
    EditorRig rig;
    rig.reveal();
    auto& e = rig.ed();

    rig.processor.nightMode = true;
    e.timerCallback();
    EXPECT_TRUE (e.nightKey.getToggleState());
    EXPECT_TRUE (e.nightApplied);
    EXPECT_NEAR (e.readout.getAlpha(), 0.08f, 0.5f / 255.0f);
    EXPECT_FALSE (rig.processor.nightMode.load() != true);

    rig.processor.nightMode = false;
    e.timerCallback();
    EXPECT_FALSE (e.nightKey.getToggleState());
    EXPECT_FLOAT_EQ (e.readout.getAlpha(), 1.0f);
}

TEST (EditorTimer, AnIdleTickRepaintsOnlyTheMetersAndTheProgramKeys)
{
    EditorRig rig;
    rig.reveal();
    auto& e = rig.ed();
    e.setVisible (true);
    e.timerCallback();

    // The components own their images.
    auto& panel = *new RepaintRecorder();
    auto& key = *new RepaintRecorder();
    e.setCachedComponentImage (&panel);
    e.programKeys[2]->setCachedComponentImage (&key);
    panel.areas.clear();
    key.areas.clear();

    // The meter panel grown by 2 px, then the lamps of the keys (those without an image of their own
    // pass their repaint up to the panel).
    using Areas = std::vector<juce::Rectangle<int>>;
    const Areas idle{{730, 76, 104, 104},
                     {28, 234, 104, 34},
                     {140, 234, 104, 34},
                     {28, 278, 104, 34},
                     {140, 278, 104, 34}};
    e.timerCallback();
    EXPECT_EQ (Areas (panel.areas.begin(), panel.areas.end()), idle);
    EXPECT_EQ (key.areas.size(), 1);

    // A changed display line adds the two display areas.
    rig.setParameter ("mix", 0.5f);
    panel.areas.clear(); // the knob's own repaint
    e.timerCallback();
    Areas changed{{152, 78, 568, 100}, {28, 78, 112, 100}};
    changed.insert (changed.end(), idle.begin(), idle.end());
    EXPECT_EQ (Areas (panel.areas.begin(), panel.areas.end()), changed);

    EXPECT_EQ (key.areas.size(), 2);
}
