/*
 * Paints a push key from its current state on every call: under-plate, face, outline and top
 * highlight, then either a chevron or an optional lamp with the label. Everything on the face is
 * placed relative to its top edge, so the contents sink with it when pressed.
 */
#include "panelkit/Key.h"

#include "panelkit/Fonts.h"
#include "panelkit/PanelPainters.h"
#include "panelkit/Palette.h"

namespace zelkui::cockpit
{

Key::Key (const juce::String& nameAndText, bool withLed, int chevronDirection)
    : juce::Button (nameAndText), hasLed (withLed), chevron (chevronDirection)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void Key::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The half-pixel origin puts the 1 px outline on whole pixels. A key 24 px high has h = 21:
    // the face spans 0.5 to 21.5 when up and 1.5 to 22.5 when down, over a plate ending at 23.5.
    const float w = juce::jmax ((float) getWidth() - 1.0f, 0.0f);
    const float h = juce::jmax (juce::jmax ((float) getHeight() - 1.0f, 0.0f) - 2.0f, 0.0f);
    const float top = down ? 1.5f : 0.5f;
    const juce::Rectangle<float> face (0.5f, top, w, h);
    const juce::Colour shadow (0xff050505);

    // The under-plate stays put, so 2 px of it show below the face when up and 1 px when down.
    g.setColour (shadow);
    g.fillRoundedRectangle ({0.5f, 2.5f, w, h}, 8.0f);

    const auto faceTop = highlighted ? palette::keyFace.brighter (0.08f) : palette::keyFace;
    g.setGradientFill (
        juce::ColourGradient (faceTop, 0.0f, top, juce::Colour (0xff18191b), 0.0f, top + h, false));
    g.fillRoundedRectangle (face, 8.0f);

    g.setColour (shadow);
    g.drawRoundedRectangle (face, 8.0f, 1.0f);

    g.setColour (palette::white.withAlpha ((juce::uint8) 0x14));
    // Stops 6 px short of each side, clear of most of the corner curve.
    g.drawLine (6.5f, top + 1.5f, w - 5.5f, top + 1.5f, 1.0f);

    const auto ink = !isEnabled() ? palette::dimText
                                  : (highlighted ? juce::Colour (0xffe4e6e8) : juce::Colour (0xffd9dbdd));

    if (chevron != 0)
    {
        const float cx = w / 2.0f + 0.5f;
        const float cy = top + h / 2.0f;
        // The sign sets the direction: -1 makes d = -2.25, which puts the tip above the ends.
        const float d = 2.25f * (float) chevron;

        juce::Path path;
        path.startNewSubPath (cx - 4.5f, cy - d);
        path.lineTo (cx, cy + d);
        path.lineTo (cx + 4.5f, cy - d);

        g.setColour (ink);
        g.strokePath (
            path, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // A chevron key shows neither lamp nor label.
        return;
    }

    float x = 10.5f;
    float tw = juce::jmax (w - 20.0f, 0.0f);

    if (hasLed)
    {
        // isLit is asked only while painting, so whoever changes its answer must also repaint the
        // key.
        const bool lit = isLit != nullptr ? isLit() : getToggleState();
        drawLed (g, {13.5f, top + h / 2.0f}, lit, ledColour, 6.0f);

        // Capped at the remaining width so that tw cannot turn negative. With w = 79, the text
        // moves from x = 10.5, width 59, to x = 22.5, width 47.
        const float shift = juce::jmin (tw, 12.0f);
        x += shift;
        tw -= shift;
    }

    g.setFont (makeSansFont (labelHeight, 2, 0.14f));
    g.setColour (ink);
    g.drawText (getButtonText(), juce::Rectangle<float> (x, top, tw, h),
                hasLed ? juce::Justification::centredLeft : juce::Justification::centred, false);
}

} // namespace zelkui::cockpit
