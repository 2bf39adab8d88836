// The keys of the panel: program keys and lamps, PREV and NEXT, the preset menu, and the undo keys.
#include "EditorRig.h"

#include "engine/FactoryPresets.h"
#include "engine/undo/ParamUndo.h"
#include "panelkit/HeadlessWindow.h"
#include "panelkit/LabelProbe.h"

#include <gtest/gtest.h>

using edtest::EditorRig;

namespace
{
/** Counts the host notifications that say the current program changed. */
struct ProgramChangeListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    // The same callback also reports other changes, such as latency or parameter info, so the flag
    // has to be tested before counting.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.programChanged)
            ++programChanges;
    }
    int programChanges = 0;
};

/** The editor revealed in a window whose mouse can click its children. */
struct ClickableRig : EditorRig
{
    // The window member is already built when this body runs, although it is declared further
    // down. The reveal has to come before the first click, because until then the cover takes the
    // presses.
    ClickableRig()
    {
        window.addAndMakeVisible (ed());
        reveal();
    }
    // This body runs before the window member is destroyed, and the base class with the editor
    // goes last. The editor therefore leaves its parent while both still exist.
    ~ClickableRig() { window.removeChildComponent (editor.get()); }

    // Three moves make one click: arrive with no button, press in place, then release by reporting
    // the same spot without the button. The centre is converted from the component's own
    // coordinates to the window's, so nested components work too.
    void click (juce::Component& c)
    {
        const auto centre = window.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
        window.moveMouseTo (centre);
        window.moveMouseTo (centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        window.moveMouseTo (centre);
    }

    kittest::HeadlessWindow window{860, 404};
};

// The text character is left at 0, so these presses are described by key code and modifiers alone.
const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::ctrlModifier, 0);
const juce::KeyPress ctrlShiftZ ('Z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier,
                                 0);
} // namespace

TEST (EditorKeys, PresetMenuListsThePresetsUnderTheirProgramsWithTheSelectedOneTicked)
{
    EditorRig rig;
    auto& e = rig.ed();

    struct Row
    {
        bool header;
        int id;
        juce::String text;
    };
    std::vector<Row> expected;
    // The numbers are menu ids, one above the index in the preset table. The table is not grouped
    // by program: ids 15 to 17 belong to Hall and 18 to Slap, so the menu has to gather each
    // section from separate places while keeping table order within it.
    const std::pair<const char*, std::vector<int>> sections[] = {{"HALL", {1, 2, 3, 15, 16, 17}},
                                                                 {"PLATE", {4, 5, 6, 7}},
                                                                 {"SLAP", {8, 9, 10, 18}},
                                                                 {"SYMPHONY", {11, 12, 13}},
                                                                 {"DOUBLE", {14}}};
    for (const auto& [header, ids] : sections)
    {
        expected.push_back ({true, 0, header});
        for (const int id : ids)
            expected.push_back ({false, id, juce::String (factoryPresets[id - 1].name).toUpperCase()});
    }

    // These are table indices. Index 9 becomes id 10, and -1 becomes id 0, which selects nothing
    // and so must leave the whole menu without a tick.
    for (const int selected : {0, 9, 17, -1})
    {
        SCOPED_TRACE (selected);
        e.presetBox.setSelectedId (selected + 1, juce::dontSendNotification);
        auto menu = e.buildPresetMenu();

        size_t row = 0;
        int ticked = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            // Has to stop the test before the row is used as an index; a menu with too many items
            // would otherwise read past the end of the expected rows.
            ASSERT_LT (row, expected.size());
            EXPECT_EQ (item.isSectionHeader, expected[row].header) << row;
            EXPECT_EQ (item.itemID, expected[row].id) << row;
            EXPECT_EQ (item.text, expected[row].text) << row;
            if (!item.isSectionHeader)
            {
                EXPECT_TRUE (item.isEnabled);
                EXPECT_EQ (item.isTicked, item.itemID == selected + 1) << row;
                ticked += item.isTicked ? 1 : 0;
            }
            ++row;
        }
        // The loop notices surplus or wrong items, but a menu that ends early shows up only in
        // this count.
        EXPECT_EQ (row, expected.size());
        EXPECT_EQ (ticked, selected >= 0 ? 1 : 0);
    }
    // The expected texts come from the same table the menu is checked against, so one literal name
    // pins down where the table starts.
    EXPECT_EQ (juce::String (factoryPresets[0].name).toUpperCase(), juce::String ("HALL 2.6"));
}

TEST (EditorKeys, NextAndPreviousStepThroughAllPresetsCyclicallyAndTellTheHost)
{
    EditorRig rig;
    auto& e = rig.ed();
    ProgramChangeListener host;
    rig.processor.addListener (&host);

    struct Case
    {
        int selectedId; // 0: none
        bool next;
        int loaded;
    };
    // Ids are one above the index: id 18 is index 17, and NEXT wraps it to 0. With nothing
    // selected the index is -1, and PREV is expected to give 17, whereas plain wrapping, (-1 - 1 +
    // 18) % 18, would give 16.
    for (const auto c : {Case{0, true, 0}, Case{0, false, 17}, Case{18, true, 0}, Case{1, false, 17},
                         Case{6, true, 6}, Case{6, false, 4}})
    {
        SCOPED_TRACE (juce::String (c.selectedId) + (c.next ? " next" : " prev"));
        e.presetBox.setSelectedId (c.selectedId, juce::dontSendNotification);
        const int before = host.programChanges;
        c.next ? e.handleNextPreset() : e.handlePreviousPreset();
        EXPECT_EQ (rig.processor.currentPreset.load(), c.loaded);
        EXPECT_EQ (e.presetBox.getSelectedItemIndex(), c.loaded);
        // One step must tell the host exactly once, even where it changes the program as well as
        // the preset.
        EXPECT_EQ (host.programChanges, before + 1);
    }

    // Eighteen steps of NEXT visit every preset in table order, across the programs, and come back.
    e.selectPreset (0);
    // The remainder brings step 18 back to 0. The step from 13 to 14 goes from Double to a Hall
    // preset, so it also proves that a change of program does not replace the chosen preset with
    // that program's first one.
    for (int i = 1; i <= 18; ++i)
    {
        // Goes through the key's own callback, so the connection from key to handler is covered
        // too.
        e.nextKey.onClick();
        ASSERT_EQ (rig.processor.currentPreset.load(), i % 18);
        EXPECT_EQ (e.programBox.getSelectedItemIndex(), factoryPresets[i % 18].program);
        EXPECT_EQ (e.presetBox.getSelectedItemIndex(), i % 18);
    }

    const int before = host.programChanges;
    // Valid indices run from 0 to 17. The two values just outside must change nothing and send
    // nothing to the host.
    e.selectPreset (18);
    e.selectPreset (-1);
    EXPECT_EQ (host.programChanges, before);
    EXPECT_EQ (rig.processor.currentPreset.load(), 0);
    rig.processor.removeListener (&host);
}

TEST (EditorKeys, AProgramKeyLoadsThatProgramsFirstPresetButTheLitKeyLoadsNothing)
{
    ClickableRig rig;
    auto& e = rig.ed();
    // A marker: Hall 2.6 and Plate 1.8 both set mix to 0.25, so 0.5 survives only as long as
    // neither is loaded.
    rig.setParameter ("mix", 0.5f);

    rig.click (*e.programKeys[0]); // Hall runs already
    // That nothing happens cannot be waited for as a condition, so the message loop gets a fixed
    // time in which an unwanted load would arrive.
    testsupport::pumpFor (30);
    EXPECT_FLOAT_EQ (rig.parameter ("mix"), 0.5f);

    rig.click (*e.programKeys[1]);
    // The click only posts the change, so the message loop has to run before the parameter moves.
    // The checks below depend on it, hence the assertion.
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return rig.parameter ("program") == 1.0f; }));
    EXPECT_EQ (rig.processor.currentPreset.load(), 3); // "Plate 1.8"
    EXPECT_FLOAT_EQ (rig.parameter ("time"), 1.8f);
    EXPECT_FLOAT_EQ (rig.parameter ("mix"), 0.25f);
    EXPECT_EQ (e.presetBox.getSelectedItemIndex(), 3);
    EXPECT_EQ (e.lastProgram, 1);
    EXPECT_EQ (rig.processor.pendingProgram.load(), -1);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (e.isProgramKeyLit (i), i == 1);
    EXPECT_TRUE (e.knobs.at ("predelay")->knob->isVisible());
}

TEST (EditorKeys, ATickBetweenTheKeyAndItsNotificationStillLoadsTheProgramsFirstPreset)
{
    EditorRig rig;
    auto& e = rig.ed();
    rig.reveal();
    rig.setParameter ("mix", 0.5f);

    e.handleProgramKey (1);
    e.timerCallback(); // the box shows Plate before its notification has arrived
    e.timerCallback();
    // The ticks must not adopt the new program on their own. Here lastProgram still names Hall,
    // and it reads 1 only after the notification has been handled.
    EXPECT_EQ (e.lastProgram, 0);
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return rig.parameter ("program") == 1.0f; }));
    // The parameter may already be 1 while other messages are queued. This lets them run, so a
    // second load or a late overwrite would be seen below.
    testsupport::pumpFor (20);

    EXPECT_EQ (rig.processor.currentPreset.load(), 3); // "Plate 1.8", as without the tick
    EXPECT_FLOAT_EQ (rig.parameter ("mix"), 0.25f);
    EXPECT_FLOAT_EQ (rig.parameter ("time"), 1.8f);
    EXPECT_EQ (e.lastProgram, 1);
    EXPECT_EQ (e.presetBox.getSelectedItemIndex(), 3);
    EXPECT_EQ (e.presetNameText(), juce::String ("PLATE 1.8"));
    EXPECT_FALSE (e.programKeyNotificationPending);

    // Clicking the lit key selects nothing new, so nothing waits for a notification.
    e.handleProgramKey (1);
    // The box sends no notification when its selection stays the same. A flag raised here would
    // have nothing to clear it.
    EXPECT_FALSE (e.programKeyNotificationPending);
}

TEST (EditorKeys, AProgramKeysPendingNotificationDiesWithTheEditor)
{
    EditorRig rig;
    rig.ed().handleProgramKey (2);
    rig.close();
    // Runs the loop after the editor is gone. A posted notification that outlived it would act
    // now, setting the program to 2 and loading a Slap preset.
    testsupport::pumpFor (40);
    EXPECT_FLOAT_EQ (rig.parameter ("program"), 0.0f);
    EXPECT_EQ (rig.processor.currentPreset.load(), 0);
}

TEST (EditorKeys, AMenuChoiceOfAnotherProgramKeepsThePresetsValues)
{
    EditorRig rig;
    auto& e = rig.ed();

    e.handlePresetMenuResult (0); // dismissed
    EXPECT_EQ (rig.processor.currentPreset.load(), 0);

    // Menu id 18 is index 17. The load itself changes the program from Hall to Slap, and that
    // change must not bring in Slap's first preset, index 7, over the values just chosen.
    e.handlePresetMenuResult (18); // "Long Echo", a Slap preset, while Hall runs
    EXPECT_EQ (rig.processor.currentPreset.load(), 17);
    EXPECT_FLOAT_EQ (rig.parameter ("program"), 2.0f);
    EXPECT_FLOAT_EQ (rig.parameter ("ltime"), 1000.0f);
    EXPECT_FLOAT_EQ (rig.parameter ("rtime"), 1000.0f);
    EXPECT_FLOAT_EQ (rig.parameter ("feedback"), 0.06f);
    EXPECT_EQ (rig.processor.pendingProgram.load(), -1);
    EXPECT_EQ (e.lastProgram, 2);
    EXPECT_EQ (e.presetBox.getSelectedItemIndex(), 17);
    EXPECT_EQ (e.presetNameText(), juce::String ("LONG ECHO"));
    EXPECT_TRUE (e.knobs.at ("ltime")->knob->isVisible());
}

TEST (EditorKeys, AHostProgramChangeLoadsTheFirstPresetOnlyWhileAnEditorIsOpen)
{
    EditorRig rig;
    rig.setParameter ("mix", 0.5f);
    // Symphony's first preset has menu id 11, so the expected index is 10.
    rig.setParameter ("program", 3.0f);
    EXPECT_EQ (rig.processor.currentPreset.load(), 10); // "Symphony"
    EXPECT_FLOAT_EQ (rig.parameter ("mix"), 0.25f);
    EXPECT_EQ (rig.ed().presetBox.getSelectedItemIndex(), 10);

    rig.close();
    rig.setParameter ("mix", 0.5f);
    // With the editor closed, the program parameter moves alone. Had a preset been loaded as well,
    // the index would be 13, the only Double preset, instead of the earlier 10.
    rig.setParameter ("program", 4.0f);
    EXPECT_EQ (rig.processor.currentPreset.load(), 10);
    EXPECT_FLOAT_EQ (rig.parameter ("mix"), 0.5f);
}

TEST (EditorKeys, CtrlZUndoesAKnobDragAndCtrlShiftZRedoesIt)
{
    ClickableRig rig;
    auto& e = rig.ed();
    auto& time = *e.knobs.at ("time")->knob;

    const auto centre = rig.window.getLocalPoint (&time, time.getLocalBounds().getCentre()).toFloat();
    rig.window.pressAndDrag (centre, centre.translated (0.0f, -60.0f));
    // Reporting the end point without a button releases the mouse, which ends the drag's gesture.
    // The undo step is committed by a posted message after that.
    rig.window.moveMouseTo (centre.translated (0.0f, -60.0f));
    const float dragged = rig.parameter ("time");
    ASSERT_GT (dragged, 2.6f);
    // The keyboard focus stayed on the panel, so the keys reach it.
    EXPECT_TRUE (e.hasKeyboardFocus (false));

    // The drag's commit is still posted; the key commits it first.
    EXPECT_TRUE (e.keyPressed (ctrlZ));
    EXPECT_FLOAT_EQ (rig.parameter ("time"), 2.6f);
    // The knob holds the float widened to double. The literal must be 2.6f too, since the double
    // 2.6 differs from it by about 1e-7 and would fail this comparison.
    EXPECT_DOUBLE_EQ (time.getValue(), 2.6f);

    EXPECT_TRUE (e.keyPressed (ctrlShiftZ));
    EXPECT_FLOAT_EQ (rig.parameter ("time"), dragged);
    // Shift decides between undo and redo, not the case of the letter: 'z' with shift redoes, and
    // 'Z' without it undoes. This redo finds nothing left, yet the key still counts as handled.
    EXPECT_TRUE (e.keyPressed (
        juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ (rig.parameter ("time"), 2.6f);
    EXPECT_TRUE (e.keyPressed (ctrlZ));

    // These combinations must be refused, so that they remain available to whoever handles keys
    // after the panel.
    for (const auto& unused :
         {juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0),
          juce::KeyPress ('z', 0, 0), juce::KeyPress ('Z', juce::ModifierKeys::shiftModifier, 0),
          juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0)})
        EXPECT_FALSE (e.keyPressed (unused)) << unused.getTextDescription();
    EXPECT_FLOAT_EQ (rig.parameter ("time"), 2.6f);

    juce::StringArray lines;
    for (auto& l : rig.messages())
        if (l.startsWith ("undo") || l.startsWith ("redo"))
            lines.add (l);
    // The five accepted presses leave five lines, including the two that found nothing to do. The
    // four refused ones leave none.
    EXPECT_EQ (lines, juce::StringArray (
                          {"undo", "redo", "redo (nothing to redo)", "undo", "undo (nothing to undo)"}));
}

TEST (EditorKeys, RightAfterAStateLoadTheUndoKeyHasNothingToUndo)
{
    EditorRig rig;
    auto& mix = *rig.processor.parameters.getParameter ("mix");
    // A full gesture is needed to create an undo step, and the pump below lets its posted commit
    // run. Without that step the final check would pass even if loading a state kept the history.
    mix.beginChangeGesture();
    mix.setValueNotifyingHost (0.8f);
    mix.endChangeGesture();
    testsupport::pumpFor (20);
    ASSERT_TRUE (rig.processor.paramUndo->undoManager.canUndo());

    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);
    // The state is loaded back unchanged, so the mix value cannot tell whether the history was
    // cleared; an undo that still worked would move it away from 0.8.
    rig.processor.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_TRUE (rig.ed().keyPressed (ctrlZ));
    EXPECT_FLOAT_EQ (mix.getValue(), 0.8f);
    EXPECT_EQ (rig.messages().strings.getLast(), juce::String ("undo (nothing to undo)"));
}

TEST (EditorKeys, ClicksOnKnobsAndKeysLeaveTheFocusOnThePanel)
{
    ClickableRig rig;
    auto& e = rig.ed();
    // With true the check includes the children, with false it asks about the panel itself. The
    // later checks use false, so focus resting on the clicked knob would fail them.
    ASSERT_FALSE (e.hasKeyboardFocus (true));

    rig.click (*e.knobs.at ("mix")->knob);
    EXPECT_TRUE (e.hasKeyboardFocus (false));

    // Another component takes the focus; a click on a key brings it back to the panel.
    juce::TextEditor field;
    rig.window.addAndMakeVisible (field);
    field.setBounds (0, 0, 10, 10);
    field.grabKeyboardFocus();
    ASSERT_TRUE (field.hasKeyboardFocus (false));
    rig.click (e.nightKey);
    EXPECT_TRUE (e.hasKeyboardFocus (false));
    rig.window.removeChildComponent (&field);
}

TEST (EditorKeys, BeforeTheRevealClicksStopAtTheCover)
{
    EditorRig rig;
    // A plain rig with its own window, because ClickableRig reveals the editor as it is built and
    // the cover would no longer be in the way.
    kittest::HeadlessWindow window (860, 404);
    window.addAndMakeVisible (rig.ed());
    auto& e = rig.ed();

    struct PressCounter : juce::MouseListener
    {
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
        int presses = 0;
    } knobPresses, coverPresses;
    auto& knob = *e.knobs.at ("mix")->knob;
    // True also listens to the knob's children, so a press landing on its value box would be
    // counted as well.
    knob.addMouseListener (&knobPresses, true);
    e.cover.addMouseListener (&coverPresses, false);

    // The bounds are relative to the editor, which sits at the window's origin, so they serve as
    // window coordinates unconverted.
    const auto centre = knob.getBounds().getCentre().toFloat();
    window.moveMouseTo (centre);
    window.moveMouseTo (centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    window.moveMouseTo (centre);
    EXPECT_EQ (knobPresses.presses, 0);
    // Shows that the click really arrived; without this, a click that missed everything would
    // satisfy the check above.
    EXPECT_EQ (coverPresses.presses, 1);
    EXPECT_FALSE (knob.hasKeyboardFocus (true));
    knob.removeMouseListener (&knobPresses);
    e.cover.removeMouseListener (&coverPresses);
    window.removeChildComponent (&e);
}

TEST (EditorKeys, AGestureCommitPostedBeforeThePanelClosesStillLandsInTheHistory)
{
    ClickableRig rig;
    auto& time = *rig.ed().knobs.at ("time")->knob;
    const auto centre = rig.window.getLocalPoint (&time, time.getLocalBounds().getCentre()).toFloat();
    rig.window.pressAndDrag (centre, centre.translated (0.0f, -40.0f));
    rig.window.moveMouseTo (centre.translated (0.0f, -40.0f));
    // If the commit had already run here, the rest would prove nothing about closing the panel
    // while it waits.
    ASSERT_FALSE (rig.processor.paramUndo->undoManager.canUndo()); // the commit is still posted

    rig.window.removeChildComponent (rig.editor.get());
    rig.close();
    // The history belongs to the processor, which outlives the editor, so the posted commit still
    // has somewhere to go.
    testsupport::pumpFor (30);
    EXPECT_TRUE (rig.processor.paramUndo->undoManager.canUndo());
}

TEST (EditorKeys, ATakingOfTheFocusThatTakesMoreThanTwoMillisecondsIsLogged)
{
    ClickableRig rig;
    auto& e = rig.ed();

    // A component elsewhere in the window that takes its time to let the focus go.
    struct SlowToLetGo : juce::Component
    {
        SlowToLetGo() { setWantsKeyboardFocus (true); }
        void focusLost (FocusChangeType) override
        {
            ++losses;
            // Six milliseconds lie well above the two after which the panel logs, and the measured
            // time below must include the whole sleep.
            juce::Thread::sleep (6);
        }
        int losses = 0;
    } slow;
    slow.setBounds (0, 0, 4, 4);
    rig.window.addAndMakeVisible (slow);
    slow.grabKeyboardFocus();
    ASSERT_TRUE (slow.hasKeyboardFocus (false));

    // Hall is the running program, so its key takes the focus without loading a preset.
    rig.click (*e.programKeys[0]);
    EXPECT_TRUE (e.hasKeyboardFocus (false));
    EXPECT_EQ (slow.losses, 1);
    const auto line = rig.messages().strings.getLast();
    EXPECT_TRUE (line.startsWith ("editor: taking keyboard focus took ")) << line;
    EXPECT_TRUE (line.endsWith (" ms"));
    // Reads the number that follows "took "; the conversion stops at the unit behind it.
    EXPECT_GE (line.fromFirstOccurrenceOf ("took ", false, false).getDoubleValue(), 6.0);

    rig.window.removeChildComponent (&slow);
}

TEST (EditorKeys, AClickInAKnobsTypedEntryLeavesTheFocusThere)
{
    ClickableRig rig;
    auto& knob = *rig.ed().knobs.at ("time")->knob;
    auto* valueBox = kittest::childLabel (knob);
    ASSERT_NE (valueBox, nullptr);

    rig.click (*valueBox); // the value box opens its text field
    auto* field = valueBox->getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    ASSERT_TRUE (field->hasKeyboardFocus (false));

    // The first click opened the field, this one lands inside it. If the panel took the focus back
    // here, the user's typing would be cut off.
    rig.click (*field);
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    EXPECT_FALSE (rig.ed().hasKeyboardFocus (false));
}

TEST (EditorKeys, UndoingAProgramKeyBringsBackTheProgramAndTheValuesBeforeIt)
{
    ClickableRig rig;
    auto& e = rig.ed();
    rig.setParameter ("mix", 0.5f);

    rig.click (*e.programKeys[1]);
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return rig.parameter ("program") == 1.0f; }));
    ASSERT_FLOAT_EQ (rig.parameter ("time"), 1.8f);

    EXPECT_TRUE (e.keyPressed (ctrlZ));
    // Undo sets the program back to Hall, and that change could itself trigger a preset load. The
    // pump gives such a load time to arrive before the values are checked.
    testsupport::pumpFor (20);
    EXPECT_FLOAT_EQ (rig.parameter ("program"), 0.0f);
    EXPECT_EQ (e.programBox.getSelectedItemIndex(), 0);
    EXPECT_FLOAT_EQ (rig.parameter ("time"), 2.6f);
    EXPECT_FLOAT_EQ (rig.parameter ("mix"), 0.5f); // not Hall 2.6's 0.25 loaded over it

    EXPECT_TRUE (e.keyPressed (ctrlShiftZ));
    testsupport::pumpFor (20);
    EXPECT_FLOAT_EQ (rig.parameter ("program"), 1.0f);
    EXPECT_FLOAT_EQ (rig.parameter ("time"), 1.8f);
    EXPECT_FLOAT_EQ (rig.parameter ("mix"), 0.25f);
}
