#include "panelkit/Knob.h"

namespace zelkui
{

Knob::Knob (bool isBipolar, const juce::String& tooltip) : bipolar (isBipolar)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);

    // 270 degrees clockwise from lower left through the top to lower right.
    const auto pi = juce::MathConstants<float>::pi;
    setRotaryParameters (pi * 1.25f, pi * 2.75f, true);

    setTextBoxStyle (juce::Slider::TextBoxBelow, false, 86, 24);
    setMouseDragSensitivity (220);
    setVelocityModeParameters (0.6, 1, 0.08, true, juce::ModifierKeys::shiftModifier);

    getProperties().set ("bipolar", bipolar);
    setTooltip (tooltip);
}

void Knob::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    repaint();
}

void Knob::mouseExit (const juce::MouseEvent& e)
{
    // The slider's own exit drops a popup value display that may be showing.
    juce::Slider::mouseExit (e);
    repaint();
}

} // namespace zelkui
