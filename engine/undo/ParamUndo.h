#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

class OrvoProcessor;

namespace zelk
{
/** Undo history of parameter moves, independent of the host's undo.

    Overlapping change gestures on the message thread form a group: the first start takes a snapshot of
    every parameter, the last end posts a commit, and the commit records every parameter that moved as one
    step. Gestures from other threads are ignored, so everything but `stateLoaded` and `alive` belongs to
    the message thread. */
class ParamUndo : public juce::AudioProcessorParameter::Listener
{
public:
    /** One parameter of a step, by its index in the processor's parameter list; normalised values. */
    struct Entry
    {
        std::int32_t index;
        float before;
        float after;
    };

    /** One recorded group. Its first perform finds the values already in place. */
    class Step : public juce::UndoableAction
    {
    public:
        Step (ParamUndo& owner, juce::Array<Entry> entries);
        ~Step() override;

        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override;

        ParamUndo& owner;
        juce::Array<Entry> entries;
        bool skipFirstPerform = true;
    };

    explicit ParamUndo (OrvoProcessor& processor);
    ~ParamUndo() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    /** Records the finished group as a step; run by the posted commit and by prepareForUndoRedo. */
    void commitGesture();

    /** Sets the entries' before or after values, each in its own gesture, without recording. */
    void applyChanges (const juce::Array<Entry>& entries, bool useAfter);

    /** Brings the history up to date right before the editor's undo or redo key acts. */
    void prepareForUndoRedo();

    OrvoProcessor& processor;
    juce::Array<juce::AudioProcessorParameter*> params;
    juce::Array<float> snapshot;
    int gestureDepth = 0;
    bool commitPending = false;
    bool applying = false;
    juce::UndoManager undoManager{ 30000, 200 };
    std::atomic<bool> stateLoaded{ false };
    std::shared_ptr<std::atomic<bool>> alive;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamUndo)
};
} // namespace zelk
