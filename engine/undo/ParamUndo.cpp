/*
 * Turns parameter gestures into undo steps. The outermost gesture start takes a snapshot of the
 * values, and the last gesture end posts a commit that files the differences as one transaction.
 * Undo and redo write values back through applyChanges(), whose own gestures are ignored. A loaded
 * state discards the history instead, and prepareForUndoRedo() has to run before an undo or redo
 * so that a waiting commit is settled first.
 */
#include "engine/undo/ParamUndo.h"

#include "engine/OrvoProcessor.h"

#include <cmath>

namespace zelk
{
ParamUndo::Step::Step (ParamUndo& o, juce::Array<Entry> e) : owner (o), entries (std::move (e)) {}

ParamUndo::Step::~Step() = default;

bool ParamUndo::Step::perform()
{
    // UndoManager calls perform() while filing the step, when the parameters already hold the new
    // values; later calls are redos.
    if (skipFirstPerform)
    {
        skipFirstPerform = false;
        return true;
    }

    owner.applyChanges (entries, true);
    return true;
}

bool ParamUndo::Step::undo()
{
    owner.applyChanges (entries, false);
    return true;
}

int ParamUndo::Step::getSizeInUnits()
{
    return 12 * entries.size() + 16;
}

ParamUndo::ParamUndo (OrvoProcessor& p) : processor (p), alive (std::make_shared<std::atomic<bool>> (true))
{
    for (auto* param : processor.getParameters())
    {
        // The position in params is the index that entries and the snapshot use.
        params.add (param);
        param->addListener (this);
    }
}

ParamUndo::~ParamUndo()
{
    // A posted commit holds its own reference to the flag, so it finds false and leaves the
    // destroyed object alone.
    alive->store (false);

    for (auto* param : params)
        param->removeListener (this);

    alive.reset();
}

void ParamUndo::parameterValueChanged (int, float) {}

void ParamUndo::parameterGestureChanged (int, bool gestureIsStarting)
{
    // The thread test comes first, so `applying` is only ever read on the message thread.
    if (! juce::MessageManager::existsAndIsCurrentThread() || applying)
        return;

    if (gestureIsStarting)
    {
        const auto depth = gestureDepth++;

        // While a commit is pending the older snapshot stays, so a gesture that starts before it
        // runs joins the same step.
        if (depth == 0 && ! commitPending)
        {
            snapshot.clearQuick();
            for (auto* param : params)
                snapshot.add (param->getValue());
        }
        return;
    }

    // An end whose start was ignored or reset must not take the depth below zero.
    if (gestureDepth == 0)
        return;

    if (--gestureDepth == 0 && ! commitPending)
    {
        commitPending = true;
        juce::MessageManager::callAsync (
            [this, flag = alive]
            {
                if (flag->load())
                    commitGesture();
            });
    }
}

void ParamUndo::commitGesture()
{
    if (! commitPending)
        return;

    if (gestureDepth > 0)
    {
        // A new gesture began before this commit ran: keep the snapshot, its end posts the next commit.
        commitPending = false;
        return;
    }

    commitPending = false;

    // Values from a loaded state are not a user step, and older entries no longer fit them.
    if (stateLoaded.exchange (false))
    {
        snapshot.clear();
        undoManager.clearUndoHistory();
        return;
    }

    juce::Array<Entry> entries;
    if (snapshot.size() == params.size() && params.size() > 0)
    {
        for (int i = 0; i < params.size(); ++i)
        {
            const float a = params.getUnchecked (i)->getValue();
            const float b = snapshot.getUnchecked (i);
            // A gesture that ends where it began adds no entry, and without entries no transaction
            // is opened.
            if (std::abs (a - b) > 1.0e-6f)
                entries.add ({ (std::int32_t) i, b, a });
        }
    }

    snapshot.clear();

    if (! entries.isEmpty())
    {
        undoManager.beginNewTransaction();
        // The undo manager takes ownership of the step.
        undoManager.perform (new Step (*this, std::move (entries)));
    }
}

void ParamUndo::applyChanges (const juce::Array<Entry>& entries, bool useAfter)
{
    const juce::ScopedValueSetter<bool> applyingNow (applying, true);

    for (const auto& e : entries)
    {
        auto* param = params[e.index];
        if (param == nullptr)
            continue;

        // A step that changes the program brings that program's values back with it: mark the change
        // as a preset load does, so the panel does not load the program's first preset over them.
        if (auto* program = processor.parameters.getParameter ("program"); param == program)
        {
            const int target = juce::roundToInt (program->convertFrom0to1 (useAfter ? e.after : e.before));
            // Compared before the value is set below, while the parameter still holds the old
            // program.
            if (target != (int) processor.parameters.getRawParameterValue ("program")->load())
                processor.pendingProgram.exchange (target);
        }

        param->beginChangeGesture();
        param->setValueNotifyingHost (useAfter ? e.after : e.before);
        param->endChangeGesture();
    }
}

void ParamUndo::prepareForUndoRedo()
{
    if (stateLoaded.exchange (false))
    {
        gestureDepth = 0;
        commitPending = false;
        snapshot.clear();
        undoManager.clearUndoHistory();
    }

    // Commits now; the posted callback then finds commitPending false and returns.
    commitGesture();
}
} // namespace zelk
