#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelkui
{

/** The panel's rotary control: a slider preset to the panel's style, value box and drag feel.
    Plain drags move by vertical distance; Shift swaps to mouse-speed dragging. The "bipolar"
    property tells the look to draw the value arc from the middle of the range. */
class Knob : public juce::Slider
{
public:
    Knob (bool bipolar, const juce::String& tooltip);
    ~Knob() override = default;

    // The look draws a hover state, so entering and leaving must repaint the whole knob.
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    const bool bipolar;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace zelkui
