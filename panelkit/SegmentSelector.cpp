#include "panelkit/SegmentSelector.h"

namespace zelkui
{

SegmentSelector::SegmentSelector (juce::RangedAudioParameter& parameter,
                                  const juce::StringArray& segmentLabels, juce::UndoManager* undoManager)
    : labels (segmentLabels), attachment (
                                  parameter, [this] (float v) { valueChanged (v); }, undoManager)
{
    attachment.sendInitialUpdate();
}

void SegmentSelector::valueChanged (float newValue)
{
    value = juce::roundToInt (newValue);
    repaint();
}

void SegmentSelector::mouseDown (const juce::MouseEvent& e)
{
    const int n = labels.size();
    const float width = (float) getWidth();
    if (n == 0 || width <= 0.0f)
        return;

    // The index truncates toward zero; anything left of the row picks the first segment and
    // anything right of it the last. Comparing as floats keeps far-off positions out of int range.
    const float position = e.position.x / (width / (float) n);
    if (position <= -1.0f)
        attachment.setValueAsCompleteGesture (0.0f);
    else
        attachment.setValueAsCompleteGesture (
            (float) (position >= (float) n ? n - 1 : juce::jmin ((int) position, n - 1)));
}

void SegmentSelector::mouseMove (const juce::MouseEvent& e)
{
    const int n = labels.size();
    const float width = (float) getWidth();
    if (n == 0 || width <= 0.0f)
        return;

    const float position = e.position.x / (width / (float) n);
    setHoverIndex (position <= 0.0f ? 0 : (position >= (float) n ? n - 1 : (int) position));
}

void SegmentSelector::mouseExit (const juce::MouseEvent&)
{
    setHoverIndex (-1);
}

void SegmentSelector::setHoverIndex (int index)
{
    // Moving within one segment repaints only once, on entering it.
    if (index == hoverIndex)
        return;

    hoverIndex = index;
    repaint();
}

void SegmentSelector::paint (juce::Graphics& g)
{
    const int selected = value;
    drawSegmentRow (
        g, getLocalBounds().toFloat(), labels, [selected] (int i) { return i == selected; }, hoverIndex,
        dimmed, 13.0f, decorate, textInset);
}

} // namespace zelkui
