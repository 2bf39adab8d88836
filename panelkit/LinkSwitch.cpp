/*
 * Shows one parameter as a clickable pair of links. Values arrive through the attachment's
 * callback, which stores the rounded value and asks for a repaint; painting reads just that stored
 * value. A click writes to the parameter and leaves the stored value alone, so the picture follows
 * the parameter whether a click, the host or an undo changed it.
 */
#include "panelkit/LinkSwitch.h"

#include "panelkit/Palette.h"

namespace zelkui
{

LinkSwitch::LinkSwitch (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager)
    : attachment (
          parameter, [this] (float v) { valueChanged (v); }, undoManager)
{
    // The links brighten under the mouse, so entering and leaving must redraw them.
    setRepaintsOnMouseActivity (true);
    // Must run once the members are built: it calls valueChanged with the current value, replacing
    // the initial 0.
    attachment.sendInitialUpdate();
}

void LinkSwitch::valueChanged (float newValue)
{
    // Rounding settles in-between values: 0.4 stores 0 and 0.6 stores 1.
    value = juce::roundToInt (newValue);
    repaint();
}

void LinkSwitch::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    // Releasing outside the switch cancels the click.
    if (p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight())
        attachment.setValueAsCompleteGesture (value < 1 ? 1.0f : 0.0f);
}

void LinkSwitch::paint (juce::Graphics& g)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float cx = centre.x;
    const float cy = centre.y;
    const bool over = isMouseOver (false);

    juce::Colour link;
    float spread;

    if (value >= 1)
    {
        link = over ? palette::amber.brighter (0.2f) : palette::amber;
        g.setColour (palette::amber.withAlpha ((juce::uint8) 0x2e));
        g.fillEllipse (cx - 15.0f, cy - 9.0f, 30.0f, 18.0f);
        spread = 0.0f;
    }
    else
    {
        link = over ? palette::labelText : palette::mutedText;
        spread = 3.0f;
    }

    // On, the two outlines overlap by 4 px; off, 2 px separate them.
    const juce::PathStrokeType stroke (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (link);

    for (const float linkCentreX : {cx - 4.5f - spread, cx + 4.5f + spread})
    {
        juce::Path outline;
        outline.addRoundedRectangle (linkCentreX - 6.5f, cy - 3.5f, 13.0f, 7.0f, 3.5f);
        g.strokePath (outline, stroke);
    }
}

} // namespace zelkui
