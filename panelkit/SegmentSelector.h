#pragma once

#include "panelkit/PanelPainters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace zelkui
{

/** A row of labelled segments bound to a parameter: the selected index is the parameter's value,
    and a click on a segment sets it as one complete gesture. */
class SegmentSelector : public juce::Component
{
public:
    SegmentSelector (juce::RangedAudioParameter& parameter, const juce::StringArray& segmentLabels,
                     juce::UndoManager* undoManager = nullptr);
    ~SegmentSelector() override = default;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    int getSelectedIndex() const noexcept { return value; }
    int getHoverIndex() const noexcept { return hoverIndex; }

    /** Optional extra drawing per segment: index, segment rectangle, selected. */
    SegmentDecoration decorate;
    /** The label area starts this far right of a segment's left edge. */
    float textInset = 0.0f;

private:
    void valueChanged (float newValue);
    void setHoverIndex (int index);

    juce::StringArray labels;
    juce::ParameterAttachment attachment;
    int value = 0;
    int hoverIndex = -1;

public:
    /** Draws the whole row at reduced opacity. */
    bool dimmed = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentSelector)
};

} // namespace zelkui
