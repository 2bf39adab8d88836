// What a freshly opened panel holds: its children in stacking order, their set-up, the preset box, the
// cover, and the trace lines of opening and closing.
#include "EditorRig.h"

#include "panelkit/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <vector>

using edtest::EditorRig;

// JUCE paints children from first to last and hit-tests them in reverse, so a child's place in the
// list decides what covers it. A child added to the panel needs its entry at the same place in the
// list below.
TEST (EditorConstruction, ChildrenAreStackedInTheirOrderWithTheCoverOnTop)
{
    EditorRig rig;
    auto& e = rig.ed();

    std::vector<juce::Component*> expected{&e.programBox, &e.presetBox};
    for (auto& key : e.programKeys)
        expected.push_back (key.get());
    for (auto* c : std::initializer_list<juce::Component*>{&e.prevKey, &e.nextKey, &e.readout, &e.nightKey})
        expected.push_back (c);
    // The ids are written out because the order comes from this list, not from the knobs map; at()
    // throws if an id is missing.
    for (const char* id :
         {"time", "predelay", "high", "lpf", "hpf", "ltime", "rtime", "feedback", "speed", "depth", "lpitch",
          "lfine", "rpitch", "rfine", "ldelay", "rdelay", "mix", "output"})
        expected.push_back (e.knobs.at (id)->knob.get());
    expected.push_back (&e.detailKey);
    expected.push_back (&e.cover);

    const auto& children = e.getChildren();
    // Two boxes, five program keys, four further controls, 18 knobs, the detail key and the cover
    // make 31. A different count ends the test here, before the loop pairs children with the wrong
    // entries.
    ASSERT_EQ ((size_t) children.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (children[(int) i], expected[i]) << "child " << i;

    // The tooltip window shows tips without being one of the panel's children.
    EXPECT_EQ (e.tipWindow.getParentComponent(), nullptr);
    // A component without a parent has none to inherit a look from and falls back on the default
    // one, so the panel's look has to reach this window by another way than the children's.
    EXPECT_EQ (&e.tipWindow.getLookAndFeel(), &e.look);
}

// The body does not pump the message loop itself; the last test in this file does, and there the
// timer reveals the panel.
TEST (EditorConstruction, TheCoverHidesTheWholePanelAndTakesEveryClickUntilTheReveal)
{
    EditorRig rig;
    auto& e = rig.ed();

    EXPECT_EQ (e.getWidth(), 860);
    EXPECT_EQ (e.getHeight(), 404);
    EXPECT_FALSE (e.revealed);
    EXPECT_TRUE (e.cover.isVisible());
    EXPECT_TRUE (e.cover.isOpaque());
    EXPECT_EQ (e.cover.getBounds(), e.getLocalBounds());
    EXPECT_EQ (&e.getLookAndFeel(), &e.look);
    EXPECT_TRUE (e.getWantsKeyboardFocus());

    e.setVisible (true); // as the host's window shows it; hit tests skip invisible components
    // getComponentAt returns the topmost component at a point, so over a key, a knob or the
    // readout it would name that control if the cover were not in front. The first and last points
    // lie at opposite corners, (859, 403) being the last pixel of an 860 by 404 panel.
    for (const auto point : {juce::Point<int> (1, 1), e.programKeys[1]->getBounds().getCentre(),
                             e.knobs.at ("time")->knob->getBounds().getCentre(),
                             e.readout.getBounds().getCentre(), juce::Point<int> (859, 403)})
        EXPECT_EQ (e.getComponentAt (point), &e.cover) << point.toString();

    // Before the reveal the panel paints nothing but its background, the cover the same colour on top.
    const auto image = rig.snapshot();
    // A grid of every seventh pixel keeps this quick: at 860 by 404 it is 123 columns by 58 rows.
    // ASSERT stops at the first wrong pixel instead of reporting thousands.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            ASSERT_EQ (image.getPixelAt (x, y), juce::Colour (0xff1b1c1e)) << x << ", " << y;
}

TEST (EditorConstruction, KeysKnobsAndReadoutAreSetUpWithTheirTextsAndTooltips)
{
    EditorRig rig;
    auto& e = rig.ed();

    struct KeyCase
    {
        // Points into the open editor without owning the key, so the table is valid only until the
        // rig closes that editor.
        zelkui::cockpit::Key* key;
        const char* text;
        bool led;
        // Minus one on PREV, one on NEXT and zero on the keys that have no chevron.
        int chevron;
        float labelHeight;
        const char* tooltip;
    };
    const KeyCase keys[] = {
        {e.programKeys[0].get(), "HALL", true, 0, 9.5f, "Hall: the big digital hall"},
        {e.programKeys[1].get(), "PLATE", true, 0, 9.5f, "Plate: dense and bright"},
        {e.programKeys[2].get(), "SLAP", true, 0, 9.5f, "Slap: left and right repeats"},
        {e.programKeys[3].get(), "SYMPHONY", true, 0, 9.5f, "Symphony: three moving voices, wide chorus"},
        {e.programKeys[4].get(), "DOUBLE", true, 0, 9.5f, "Double: the detune doubler"},
        {&e.prevKey, "PREV", false, -1, 10.5f, "Previous preset"},
        {&e.nextKey, "NEXT", false, 1, 10.5f, "Next preset"},
        {&e.nightKey, "NIGHT", true, 0, 9.5f, "Night: dims everything but the display"},
        {&e.detailKey, "DETAIL", true, 0, 9.5f,
         "Detail: the input filters (Hall, Plate) or the extra delays (Double)"},
    };
    ASSERT_EQ (e.programKeys.size(), 5u);
    for (const auto& k : keys)
    {
        SCOPED_TRACE (k.text);
        EXPECT_EQ (k.key->getButtonText(), juce::String (k.text));
        EXPECT_EQ (k.key->hasLed, k.led);
        EXPECT_EQ (k.key->chevron, k.chevron);
        EXPECT_FLOAT_EQ (k.key->labelHeight, k.labelHeight);
        EXPECT_EQ (k.key->getTooltip(), juce::String (k.tooltip));
        // The panel itself wants keyboard focus, so a click on a key must not take it away.
        EXPECT_FALSE (k.key->getMouseClickGrabsKeyboardFocus());
    }
    for (auto& key : e.programKeys)
        EXPECT_NE (key->isLit, nullptr);
    // Night and detail carry their own on/off state, flipped by a click. The program keys have an
    // isLit callback instead, and a click does not toggle them.
    EXPECT_TRUE (e.nightKey.getClickingTogglesState());
    EXPECT_TRUE (e.detailKey.getClickingTogglesState());
    EXPECT_FALSE (e.programKeys[0]->getClickingTogglesState());

    EXPECT_EQ (e.readout.getTooltip(), juce::String ("Presets: click for the list, or step with the arrows"));
    EXPECT_TRUE (e.readout.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_NE (e.readout.text, nullptr);
    EXPECT_NE (e.readout.onClick, nullptr);

    struct KnobCase
    {
        // Serves both as the key in the knobs map and as the parameter's id, so the two must stay
        // the same string.
        const char* id;
        const char* label;
        const char* tooltip;
    };
    const KnobCase knobCases[] = {
        {"time", "TIME", "Reverb time: how long the mids take to fall 60 dB"},
        {"predelay", "DELAY", "Time before the first reflection"},
        {"high", "HIGH", "How long the treble lasts compared with the mids (1.0 = the program's own)"},
        {"lpf", "LPF", "Low-pass on the way in (THRU at the top)"},
        {"hpf", "HPF", "High-pass on the way in (THRU at the bottom)"},
        {"ltime", "LEFT", "Left repeat time"},
        {"rtime", "RIGHT", "Right repeat time"},
        {"feedback", "FEEDBACK", "How long the repeats go on; they darken as they fade"},
        {"speed", "SPEED", "How fast the three voices move"},
        {"depth", "DEPTH", "How far the voices move; high depth pins them for a touch of flange"},
        {"lpitch", "L PITCH", "Left shift in semitones"},
        {"lfine", "L FINE", "Left shift in cents (the factory setting: +8)"},
        {"rpitch", "R PITCH", "Right shift in semitones"},
        {"rfine", "R FINE", "Right shift in cents (the factory setting: -8)"},
        {"ldelay", "L DELAY", "Extra delay on the left, on top of the shifter's own"},
        {"rdelay", "R DELAY", "Extra delay on the right, on top of the shifter's own"},
        {"mix", "MIX", "Dry/wet. 100 % on a bus"},
        {"output", "OUTPUT", "Output level"},
    };
    // Together with the at() lookups of 18 different ids, this count rules out both a missing knob
    // and an extra one.
    ASSERT_EQ (e.knobs.size(), 18u);
    for (const auto& k : knobCases)
    {
        SCOPED_TRACE (k.id);
        auto& entry = *e.knobs.at (k.id);
        EXPECT_EQ (entry.label, juce::String (k.label));
        EXPECT_EQ (entry.knob->getTooltip(), juce::String (k.tooltip));
        EXPECT_FALSE (entry.knob->bipolar);
        EXPECT_NE (entry.attachment, nullptr);
        // The attachment gives the knob its parameter's value and value text.
        EXPECT_FLOAT_EQ ((float) entry.knob->getValue(), rig.parameter (k.id));
        EXPECT_EQ (entry.knob->getTextFromValue (entry.knob->getValue()),
                   rig.processor.parameters.getParameter (k.id)->getCurrentValueAsText());
    }

    // Hidden, yet filled and kept selected: other tests read the current program and preset from
    // these boxes.
    EXPECT_FALSE (e.programBox.isVisible());
    EXPECT_FALSE (e.presetBox.isVisible());
    EXPECT_EQ (e.programBox.getNumItems(), 5);
    EXPECT_EQ (e.programBox.getItemText (3), juce::String ("Symphony"));
    EXPECT_EQ (e.presetBox.getNumItems(), 18);
    EXPECT_EQ (e.presetBox.getItemText (17), juce::String ("Long Echo"));
    // Item ids are the index plus one, because a ComboBox uses id 0 for no selection.
    EXPECT_EQ (e.presetBox.getItemId (17), 18);
}

TEST (EditorConstruction, ThePresetBoxShowsTheStoredPresetOrNothingOutsideTheTable)
{
    struct Case
    {
        int currentPreset;
        int selectedId;
    };
    // The table holds presets 0 to 17. Index 5 gives id 6 and index 17 gives id 18, while 18 and
    // -1, one step outside at either end, must give 0 and not 19 or a neighbouring preset.
    for (const auto c : {Case{0, 1}, Case{5, 6}, Case{17, 18}, Case{18, 0}, Case{-1, 0}})
    {
        SCOPED_TRACE (c.currentPreset);
        EditorRig rig;
        rig.close();
        // Written straight into the field while no editor is open, so the out-of-range values get
        // through and the next constructor is what has to cope with them.
        rig.processor.currentPreset = c.currentPreset;
        rig.open();
        EXPECT_EQ (rig.ed().presetBox.getSelectedId(), c.selectedId);
        if (c.currentPreset == 5)
            EXPECT_EQ (rig.ed().presetBox.getText(), juce::String ("Dark Plate"));
    }
}

TEST (EditorConstruction, ProgramBoxFollowsTheParameterAndSetsLastProgram)
{
    EditorRig rig;
    rig.close();
    // The change happens with the panel closed, so the new one meets program 3 as its starting
    // value and not as a change to react to.
    rig.setParameter ("program", 3.0f);
    rig.open();
    EXPECT_EQ (rig.ed().programBox.getSelectedItemIndex(), 3);
    EXPECT_EQ (rig.ed().lastProgram, 3);
    // The attachment's first selection is no program change: no preset was loaded for Symphony.
    EXPECT_EQ (rig.processor.currentPreset.load(), 0);
    // A second witness besides the preset index: a preset load would also have written parameter
    // values.
    EXPECT_FLOAT_EQ (rig.parameter ("time"), 2.6f);
}

TEST (EditorConstruction, NightComesBackWithTheProcessorAndDetailStartsOff)
{
    EditorRig rig;
    EXPECT_FALSE (rig.ed().nightKey.getToggleState());
    // The state is set silently and the handler called by hand, so the handler runs at once,
    // without a simulated click.
    rig.ed().nightKey.setToggleState (true, juce::dontSendNotification);
    rig.ed().handleNightToggle();
    // Switched on as well, so that finding it off after reopening shows that detail is not carried
    // over, unlike night.
    rig.ed().detailKey.setToggleState (true, juce::dontSendNotification);
    rig.ed().handleDetailToggle();
    // The flag lives in the processor, which outlasts the editor; if it were not set here, the
    // checks after reopening would mean nothing.
    ASSERT_TRUE (rig.processor.nightMode.load());

    rig.close();
    rig.open();
    EXPECT_TRUE (rig.ed().nightKey.getToggleState());
    EXPECT_TRUE (rig.ed().nightApplied);
    // The framework keeps a component's alpha in a byte.
    EXPECT_NEAR (rig.ed().programKeys[0]->getAlpha(), 0.08f, 0.5f / 255.0f);
    EXPECT_FALSE (rig.ed().detailKey.getToggleState());
}

TEST (EditorConstruction, OpeningAndClosingWriteTheirTraceLinesInOrder)
{
    EditorRig rig; // attaches its stream after the processor's own line, then opens
    rig.close();
    rig.open();
    rig.close();

    // Five lines for each of the two lives. The constructor's line falls between creating and
    // created, and closed comes before the destruction ends.
    const juce::StringArray expected{
        "editor: creating",        "editor: constructor done", "editor: created",          "editor: closed",
        "editor: fully destroyed", "editor: creating",         "editor: constructor done", "editor: created",
        "editor: closed",          "editor: fully destroyed"};
    // The arrays are compared whole, so an extra, missing or swapped line fails the test.
    EXPECT_EQ (rig.messages(), expected);
}

TEST (EditorConstruction, TheTimerRevealsThePanelAndStopsWithTheEditor)
{
    EditorRig rig;
    // Waited for separately, so that slow font loading does not use up the three seconds allowed
    // for the reveal.
    ASSERT_TRUE (edtest::waitForWarmFonts());
    // Here timerCallback is not called by hand: pumping lets the editor's own timer fire, which
    // shows that it was started.
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return rig.ed().revealed; }, 3000));
    EXPECT_FALSE (rig.ed().cover.isVisible());

    // A tick after this would run into freed memory (the sanitizer build reports it).
    rig.close();
    testsupport::pumpFor (150);
    // Also shows that no further trace line was written while the loop was pumped after closing.
    EXPECT_EQ (rig.messages().strings.getLast(), juce::String ("editor: fully destroyed"));
}
