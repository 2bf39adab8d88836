/*
 * Draws the dark panel's popup menus, slider value labels and rotary knobs by overriding hooks of
 * the base look, which JUCE calls while laying out and painting. The drawing methods keep no state
 * of their own: geometry comes from the arguments of each call and colours from the constants
 * below. Menu layout and painting are separate calls, so getIdealPopupMenuItemSize and
 * drawPopupMenuItem must agree on font and margins. The knob is painted back to front, each layer
 * covering part of the one before.
 */
#include "panelkit/CockpitLook.h"

#include "panelkit/Fonts.h"
#include "panelkit/PanelPainters.h"
#include "panelkit/Palette.h"

namespace zelkui::cockpit
{

namespace
{
const juce::Colour brightText{0xffe4e6e8};
const juce::Colour coolText{0xffb9bcc0};
const juce::Colour nearBlack{0xff0b0d0e};
const juce::Colour menuBorder{0xff2a2b2e};
const juce::Colour menuSeparator{0xff3a3d41};
const juce::Colour highlightedItem{0xff1c1f21};
const juce::Colour knobBody{0xff161719};
const juce::Colour knurl{0xff2e3033};
} // namespace

Look::Look()
{
    // These are defaults of the look; a component that sets the same colour id on itself still
    // takes precedence.
    setColour (juce::Slider::textBoxTextColourId, brightText);
    setColour (juce::TooltipWindow::backgroundColourId, nearBlack);
    setColour (juce::TooltipWindow::textColourId, brightText);
}

//==============================================================================
void Look::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (nearBlack);

    g.setColour (menuBorder);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

void Look::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                              bool isActive, bool isHighlighted, bool isTicked, bool,
                              const juce::String& text, const juce::String&, const juce::Drawable*,
                              const juce::Colour*)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // A separator paints only its line and skips the rest. In the 9 px row asked for below, h / 2
    // is 4, leaving 4 px above and below the line.
    if (isSeparator)
    {
        g.setColour (menuSeparator);
        g.fillRect (juce::Rectangle<int> (x + 10, y + h / 2, juce::jmax (w - 20, 0), 1));
        return;
    }

    // A disabled row under the mouse gets no bar.
    if (isHighlighted && isActive)
    {
        g.setColour (highlightedItem);
        g.fillRect (juce::Rectangle<int> (x + 2, y, juce::jmax (w - 4, 0), h));
    }

    // The lamp sits inside the 30 px left free by textArea, so ticking a row does not move its
    // text.
    if (isTicked)
        drawLed (g, {(float) x + 16.0f, (float) y + (float) h / 2.0f}, true, palette::green, 6.0f);

    // The inactive test comes first, so a disabled row stays dim even when ticked or highlighted.
    // The resting green is set to alpha 0xb8, about 72 percent.
    juce::Colour colour;
    if (!isActive)
        colour = palette::dimText;
    else if (isTicked || isHighlighted)
        colour = palette::green;
    else
        colour = palette::green.withAlpha ((juce::uint8) 0xb8);

    const juce::Rectangle<float> textArea ((float) x + 30.0f, (float) y, (float) juce::jmax (w - 30, 0),
                                           (float) h);
    // Must stay the font that getIdealPopupMenuItemSize measures with, or the text no longer
    // matches the width reserved for it.
    const auto font = getPopupMenuFont();

    if (isTicked || isHighlighted)
        drawGlowText (g, text, textArea, font, colour, juce::Justification::centredLeft);
    else
        drawPlainText (g, text, textArea, font, colour, juce::Justification::centredLeft);
}

// Centres the name in what is left below a 6 px top gap: in a 26 px row the text centre falls at
// 16 instead of 13, nearer the items it introduces.
void Look::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                       const juce::String& sectionName)
{
    g.setFont (makeSansFont (9.0f, 1, 0.18f));
    g.setColour (palette::dimText);
    g.drawText (sectionName,
                juce::Rectangle<float> ((float) area.getX() + 14.0f, (float) area.getY() + 6.0f,
                                        (float) juce::jmax (area.getWidth() - 14, 0),
                                        (float) juce::jmax (area.getHeight() - 6, 0)),
                juce::Justification::centredLeft, false);
}

juce::Font Look::getPopupMenuFont()
{
    return makeMonoFont (13.5f, 0, 0.0f);
}

void Look::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth,
                                      int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 9;
        return;
    }

    // The extra 54 px are the 30 px lamp column plus 24 px free at the right, so text 80.4 px wide
    // gives 80 + 54 = 134.
    idealWidth = juce::roundToInt (getPopupMenuFont().getStringWidthFloat (text)) + 54;
    idealHeight = 26;
}

int Look::getPopupMenuBorderSize()
{
    return 6;
}

//==============================================================================
void Look::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawValueLabel (g, label, coolText, brightText);
}

juce::Font Look::getValueLabelFont (juce::Label&)
{
    return makeMonoFont (13.5f, 0, 0.0f);
}

juce::Label* Look::createSliderTextBox (juce::Slider& slider)
{
    auto* label = zelkui::Look::createSliderTextBox (slider);

    // Set after the base call so that these colours replace any it chose. The slider takes
    // ownership of the returned label.
    label->setColour (juce::Label::textColourId, coolText);
    label->setColour (juce::Label::textWhenEditingColourId, brightText);
    label->setColour (juce::Label::backgroundWhenEditingColourId, nearBlack);
    label->setColour (juce::Label::outlineWhenEditingColourId, palette::green);

    return label;
}

//==============================================================================
void Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The circle hangs from the top edge, not the vertical middle: at 60 x 80, r is 28 and cy is y
    // + 30, so the spare height stays below the knob.
    const auto r = ((float) juce::jmin (width, height) - 4.0f) / 2.0f;
    const auto cx = (float) x + (float) width / 2.0f;
    const auto cy = (float) y + 2.0f + r;

    // sliderPos runs from 0 to 1. With angles 4.0 to 8.8, a position of 0.25 gives 4.0 + 0.25 *
    // 4.8 = 5.2.
    const auto sweep = rotaryEndAngle - rotaryStartAngle;
    const auto a = rotaryStartAngle + sliderPos * sweep;

    // A disabled slider never looks hot, and k fades its ticks and pointer only; the knob body
    // keeps full strength.
    const bool hot = slider.isMouseOverOrDragging() && slider.isEnabled();
    const auto k = slider.isEnabled() ? 1.0f : 0.4f;

    // Scale: longer, thicker ticks at both ends and in the middle.
    g.setColour (palette::tick.withMultipliedAlpha (k));
    for (int i = 0; i <= 10; ++i)
    {
        const auto t = rotaryStartAngle + (float) i * sweep / 10.0f;
        const bool major = i == 0 || i == 5 || i == 10;
        const auto outer = onRadius (cx, cy, r - 1.0f, t);
        const auto inner = onRadius (cx, cy, major ? r - 6.0f : r - 4.0f, t);
        g.drawLine (outer.x, outer.y, inner.x, inner.y, major ? 1.4f : 1.0f);
    }

    // Major ticks end at r - 6, so 2 px stay free between them and the body.
    const auto kr = r - 8.0f;
    const juce::Rectangle<float> body (cx - kr, cy - kr, 2.0f * kr, 2.0f * kr);
    drawSoftShadow (g, body, 0.0f, 0.22f * kr + 2.0f, {1.0f, 0.12f * kr + 2.0f}, 0.65f, true);
    g.setColour (knobBody);
    g.fillEllipse (body);

    // The knurl turns with the value.
    g.setColour (knurl);
    // Thirty ridges lie 12 degrees apart, counted from the pointer angle a, so one of them always
    // lines up with the pointer.
    for (int i = 0; i < 30; ++i)
    {
        const auto t = a + 2.0f * juce::MathConstants<float>::pi * (float) i / 30.0f;
        const auto from = onRadius (cx, cy, 0.8f * kr, t);
        const auto to = onRadius (cx, cy, kr - 0.8f, t);
        g.drawLine (from.x, from.y, to.x, to.y, 1.6f);
    }

    drawInnerRim (g, cx, cy, kr, palette::black);

    // The cap ends inside the ridges, which start at 0.8 kr: for kr = 20 that is 15.2 against 16.
    // Its radial gradient is centred up and to the left, as if lit from there, and does not turn
    // with the value.
    const auto cr = 0.76f * kr;
    g.setGradientFill (juce::ColourGradient (juce::Colour (hot ? 0xff45484c : 0xff3c3f43), cx - 0.3f * cr,
                                             cy - 0.45f * cr, juce::Colour (0xff151618), cx + 0.4f * cr,
                                             cy + 0.9f * cr, true));
    g.fillEllipse (cx - cr, cy - cr, 2.0f * cr, 2.0f * cr);

    drawInnerRim (g, cx, cy, cr, palette::white.withAlpha ((juce::uint8) 0x1a));

    juce::Path pointer;
    pointer.startNewSubPath (onRadius (cx, cy, 0.3f * cr, a));
    pointer.lineTo (onRadius (cx, cy, 0.88f * cr, a));

    const auto pc = hot ? palette::green.brighter (0.25f) : palette::green;
    // The wide faint stroke goes down first as a glow under the core. The minimum widths keep
    // small pointers visible: at cr = 15.2 the factors give 2.7 and 1.2, so 5 and 2.2 are used.
    g.setColour (pc.withAlpha (0.25f * k));
    g.strokePath (pointer, roundStroke (juce::jmax (0.18f * cr, 5.0f)));
    g.setColour (pc.withMultipliedAlpha (k));
    g.strokePath (pointer, roundStroke (juce::jmax (0.08f * cr, 2.2f)));
}

} // namespace zelkui::cockpit
