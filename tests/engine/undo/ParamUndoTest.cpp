// Parameter undo: gesture groups, posted commits, undo and redo, stored-state loads and foreign threads.
#include "engine/undo/ParamUndo.h"
#include "engine/OrvoProcessor.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ParamUndoTest : public ::testing::Test
{
protected:
    OrvoProcessor processor;
    zelk::ParamUndo& undo = *processor.paramUndo;

    juce::RangedAudioParameter& param (const char* id) { return *processor.parameters.getParameter (id); }

    float raw (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }

    void beginGesture (const char* id) { param (id).beginChangeGesture(); }
    void endGesture (const char* id) { param (id).endChangeGesture(); }

    void set (const char* id, float plain)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plain));
    }

    /** A knob drag: one gesture from the present value to the given one. */
    void drag (const char* id, float plain)
    {
        beginGesture (id);
        set (id, plain);
        endGesture (id);
    }

    /** Lets the posted commit run, then a little longer so any further post would run too. */
    void runCommits()
    {
        EXPECT_TRUE (testsupport::pumpUntil ([this] { return ! undo.commitPending; }));
        testsupport::pumpFor (20);
    }

    int steps() { return undo.undoManager.getUndoDescriptions().size(); }

    /** Every parameter a preset sets to its maximum, without gestures: no preset is there. */
    void moveAllButOutputToTheirMaximum()
    {
        for (auto* p : processor.getParameters())
            if (p != processor.parameters.getParameter ("output"))
                p->setValueNotifyingHost (1.0f);
    }
    int units() { return undo.undoManager.getNumberOfUnitsTakenUpByStoredCommands(); }
};

/** Runs a function on a juce::Thread of its own and waits for it. */
void onOtherThread (std::function<void()> job)
{
    struct Worker : juce::Thread
    {
        explicit Worker (std::function<void()> j) : juce::Thread ("undo test worker"), job (std::move (j)) {}
        void run() override { job(); }
        std::function<void()> job;
    };

    Worker worker (std::move (job));
    worker.startThread();
    ASSERT_TRUE (worker.waitForThreadToExit (5000));
}
} // namespace

TEST_F (ParamUndoTest, DragBecomesOneStepThatUndoesAndRedoes)
{
    drag ("mix", 0.5f);
    EXPECT_TRUE (undo.commitPending); // the commit runs later, on the message loop
    EXPECT_EQ (steps(), 0);

    runCommits();
    EXPECT_EQ (steps(), 1);
    EXPECT_EQ (units(), 12 * 1 + 16);
    EXPECT_TRUE (undo.snapshot.isEmpty());

    ASSERT_TRUE (undo.undoManager.undo());
    EXPECT_FLOAT_EQ (raw ("mix"), 0.25f);
    runCommits();
    EXPECT_TRUE (undo.undoManager.canRedo()); // undo's own gestures recorded nothing

    ASSERT_TRUE (undo.undoManager.redo());
    EXPECT_FLOAT_EQ (raw ("mix"), 0.5f);
    runCommits();
    EXPECT_EQ (steps(), 1);
    EXPECT_EQ (units(), 28);
    EXPECT_FALSE (undo.undoManager.canRedo());
    EXPECT_EQ (undo.gestureDepth, 0);
    EXPECT_FALSE (undo.applying);
}

TEST_F (ParamUndoTest, OnlyMovesAboveTheThresholdAreRecorded)
{
    // Parameters snap to their grid, so sub-threshold moves are made in the snapshot instead.
    const std::pair<float, bool> cases[] = { { 0.0f, false }, { 5.0e-7f, false }, { 2.0e-6f, true } };

    for (const auto& [offset, recorded] : cases)
    {
        undo.undoManager.clearUndoHistory();
        beginGesture ("depth");
        const int i = param ("depth").getParameterIndex();
        undo.snapshot.set (i, undo.snapshot[i] + offset);
        endGesture ("depth");
        runCommits();

        EXPECT_EQ (steps(), recorded ? 1 : 0) << offset;
        EXPECT_EQ (units(), recorded ? 28 : 0) << offset;
    }
}

TEST_F (ParamUndoTest, OverlappingGesturesShareOneSnapshotAndOneStep)
{
    beginGesture ("time");
    set ("time", 5.0f);
    beginGesture ("speed");
    set ("time", 6.0f);
    set ("speed", 2.0f);
    endGesture ("time");
    EXPECT_FALSE (undo.commitPending); // "speed" is still held
    endGesture ("speed");
    EXPECT_TRUE (undo.commitPending);
    runCommits();

    EXPECT_EQ (steps(), 1);
    EXPECT_EQ (units(), 12 * 2 + 16);

    ASSERT_TRUE (undo.undoManager.undo());
    EXPECT_FLOAT_EQ (raw ("time"), 2.6f);
    EXPECT_FLOAT_EQ (raw ("speed"), 0.7f);
}

TEST_F (ParamUndoTest, GestureThatStartsBeforeThePostedCommitJoinsItsGroup)
{
    drag ("ltime", 300.0f);
    ASSERT_TRUE (undo.commitPending);

    beginGesture ("rtime");
    EXPECT_EQ (undo.gestureDepth, 1);
    EXPECT_TRUE (undo.commitPending);

    // The posted commit runs while "rtime" is held: it stands down and keeps the snapshot.
    ASSERT_TRUE (testsupport::pumpUntil ([this] { return ! undo.commitPending; }));
    EXPECT_EQ (steps(), 0);
    EXPECT_FALSE (undo.snapshot.isEmpty());

    set ("rtime", 700.0f);
    endGesture ("rtime");
    runCommits();

    EXPECT_EQ (steps(), 1);
    EXPECT_EQ (units(), 12 * 2 + 16);
    ASSERT_TRUE (undo.undoManager.undo());
    EXPECT_FLOAT_EQ (raw ("ltime"), 100.0f);
    EXPECT_FLOAT_EQ (raw ("rtime"), 200.0f);
}

TEST_F (ParamUndoTest, GroupsEndingWhileTheCommitIsPendingPostOnlyOnce)
{
    drag ("hpf", 100.0f);
    drag ("hpf", 200.0f); // starts and ends in the Posted state: no second post, no new snapshot
    runCommits();

    EXPECT_EQ (steps(), 1);
    ASSERT_TRUE (undo.undoManager.undo());
    EXPECT_FLOAT_EQ (raw ("hpf"), 32.0f);
}

TEST_F (ParamUndoTest, SeparateGroupsAreSeparateTransactions)
{
    drag ("mix", 0.5f);
    runCommits();
    drag ("mix", 0.75f);
    runCommits();

    EXPECT_EQ (steps(), 2);
    ASSERT_TRUE (undo.undoManager.undo());
    EXPECT_FLOAT_EQ (raw ("mix"), 0.5f);
}

TEST_F (ParamUndoTest, GestureThatEndsWhereItBeganRecordsNothing)
{
    beginGesture ("high");
    set ("high", 0.9f);
    set ("high", 0.6f);
    endGesture ("high");
    runCommits();

    EXPECT_EQ (steps(), 0);
    EXPECT_EQ (units(), 0);
    EXPECT_FALSE (undo.undoManager.canUndo());
}

TEST_F (ParamUndoTest, GestureEndWithoutAStartIsIgnored)
{
    endGesture ("mix");
    EXPECT_EQ (undo.gestureDepth, 0);
    EXPECT_FALSE (undo.commitPending);
}

TEST_F (ParamUndoTest, WholePresetIsOneStep)
{
    moveAllButOutputToTheirMaximum(); // without gestures: nothing is recorded for that
    runCommits();
    ASSERT_EQ (steps(), 0);

    processor.setCurrentProgram (0);
    runCommits();

    EXPECT_EQ (steps(), 1);
    EXPECT_EQ (units(), 232);

    ASSERT_TRUE (undo.undoManager.undo());
    EXPECT_FLOAT_EQ (raw ("program"), 4.0f);
    EXPECT_FLOAT_EQ (raw ("time"), 10.0f);
    EXPECT_FLOAT_EQ (raw ("rfine"), 50.0f);
    EXPECT_FLOAT_EQ (raw ("output"), 0.0f);
}

TEST_F (ParamUndoTest, StepsThatChangeTheProgramMarkItAsAPresetLoadDoes)
{
    // The panel loads a program's first preset when the program changes, unless the change is marked;
    // an undo across programs must keep the values it brings back.
    processor.setCurrentProgram (15); // Dark Castle, Hall
    runCommits();
    processor.setCurrentProgram (17); // Long Echo, Slap
    runCommits();
    processor.pendingProgram = -1;

    ASSERT_TRUE (undo.undoManager.undo());
    EXPECT_EQ (processor.pendingProgram.load(), 0);
    EXPECT_FLOAT_EQ (raw ("program"), 0.0f);
    EXPECT_FLOAT_EQ (raw ("time"), 5.8f);

    processor.pendingProgram = -1;
    ASSERT_TRUE (undo.undoManager.redo());
    EXPECT_EQ (processor.pendingProgram.load(), 2);
    EXPECT_FLOAT_EQ (raw ("ltime"), 1000.0f);

    // A step within one program leaves the mark alone.
    processor.pendingProgram = -1;
    drag ("feedback", 0.5f);
    runCommits();
    ASSERT_TRUE (undo.undoManager.undo());
    EXPECT_EQ (processor.pendingProgram.load(), -1);
}

TEST_F (ParamUndoTest, UndoKeyCommitsAGroupWhoseCommitHasNotRunYet)
{
    drag ("feedback", 0.5f);
    undo.prepareForUndoRedo();
    EXPECT_EQ (steps(), 1);
    EXPECT_FALSE (undo.commitPending);

    ASSERT_TRUE (undo.undoManager.undo());
    EXPECT_FLOAT_EQ (raw ("feedback"), 0.0f);

    runCommits(); // the posted commit finds nothing to do
    EXPECT_TRUE (undo.undoManager.canRedo());
}

TEST_F (ParamUndoTest, StateLoadClearsTheHistoryAtTheNextCommit)
{
    drag ("mix", 0.5f);
    runCommits();
    ASSERT_EQ (steps(), 1);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (undo.stateLoaded.load());

    drag ("depth", 80.0f); // not recorded: its commit clears the history instead
    runCommits();
    EXPECT_EQ (steps(), 0);
    EXPECT_EQ (units(), 0);
    EXPECT_FALSE (undo.stateLoaded.load());

    drag ("depth", 20.0f);
    runCommits();
    EXPECT_EQ (steps(), 1);
}

TEST_F (ParamUndoTest, UndoKeyRightAfterALoadFindsNothingToUndo)
{
    drag ("mix", 0.5f);
    runCommits();
    beginGesture ("time"); // a gesture in progress is dropped with the history

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());

    undo.prepareForUndoRedo();
    EXPECT_FALSE (undo.undoManager.undo());
    EXPECT_EQ (steps(), 0);
    EXPECT_EQ (undo.gestureDepth, 0);
    EXPECT_FALSE (undo.stateLoaded.load());
    endGesture ("time");
}

TEST_F (ParamUndoTest, GesturesFromAnotherThreadAreIgnored)
{
    onOtherThread (
        [this]
        {
            drag ("mix", 0.8f);
            processor.setCurrentProgram (12);
        });

    EXPECT_EQ (undo.gestureDepth, 0);
    EXPECT_FALSE (undo.commitPending);
    EXPECT_TRUE (undo.snapshot.isEmpty());
    testsupport::pumpFor (30);
    EXPECT_EQ (steps(), 0);

    // The values themselves arrived.
    EXPECT_EQ (processor.currentPreset, 12);
    EXPECT_FLOAT_EQ (raw ("depth"), 77.0f);

    // A value moved without a gesture during a group belongs to that group's step.
    beginGesture ("speed");
    onOtherThread ([this] { set ("ldelay", 40.0f); });
    set ("speed", 5.0f);
    endGesture ("speed");
    runCommits();
    EXPECT_EQ (units(), 12 * 2 + 16);
}

TEST_F (ParamUndoTest, HistoryKeepsAtLeastTwoHundredStepsWithinItsUnits)
{
    struct Case
    {
        bool wholePresets; // 18 entries (232 units) per step, or one (28 units)
        int made;
        int kept;
    };
    // Oldest steps go while more than 200 are stored and they exceed 30000 units together.
    const Case cases[] = {
        { true, 201, 200 }, { true, 150, 150 }, { false, 1071, 1071 }, { false, 1100, 1071 }
    };

    for (const auto& c : cases)
    {
        undo.undoManager.clearUndoHistory();
        for (int i = 0; i < c.made; ++i)
        {
            if (c.wholePresets)
            {
                moveAllButOutputToTheirMaximum();
                processor.setCurrentProgram (0);
            }
            else
                drag ("mix", i % 2 == 0 ? 0.1f : 0.9f);
            undo.prepareForUndoRedo();
        }
        runCommits();

        EXPECT_EQ (steps(), c.kept) << c.made;
        EXPECT_EQ (units(), c.kept * (c.wholePresets ? 232 : 28)) << c.made;
    }
}

TEST (ParamUndo, CommitQueuedAtDestructionDoesNothing)
{
    auto processor = std::make_unique<OrvoProcessor>();
    auto& p = *processor->parameters.getParameter ("mix");
    p.beginChangeGesture();
    p.setValueNotifyingHost (0.9f);
    p.endChangeGesture();
    ASSERT_TRUE (processor->paramUndo->commitPending);

    const auto flag = processor->paramUndo->alive;
    processor->paramUndo.reset();
    EXPECT_FALSE (flag->load());
    EXPECT_EQ (flag.use_count(), 2); // this copy and the queued commit's

    // It no longer listens: this gesture must not reach the destroyed undo (ASan would see it).
    p.beginChangeGesture();
    p.setValueNotifyingHost (0.1f);
    p.endChangeGesture();

    processor.reset();
    EXPECT_TRUE (testsupport::pumpUntil ([&flag] { return flag.use_count() == 1; }));
}

TEST (ParamUndo, ListensToEveryParameterInTheProcessorsOrder)
{
    OrvoProcessor processor;
    const auto& all = processor.getParameters();
    ASSERT_EQ (processor.paramUndo->params.size(), all.size());
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ (processor.paramUndo->params[i], all[i]);
}
