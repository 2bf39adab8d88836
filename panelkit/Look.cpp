/*
 * Paints stock JUCE widgets from fixed colours and supplies the fonts and sizes the framework asks
 * for. The constructor fills the colour table once; after that the framework calls in to measure
 * and to paint, and the methods keep no state of their own between calls. Some methods come in
 * pairs that must agree on padding: menu item size with menu item drawing, tooltip bounds with
 * tooltip drawing, combo text position with the combo arrow. Sliders steer the rotary drawing
 * through named properties on the component.
 */
#include "panelkit/Look.h"

#include "panelkit/Fonts.h"
#include "panelkit/PanelPainters.h"
#include "panelkit/Palette.h"

#include <cmath>

namespace zelkui
{

namespace
{
const juce::Colour windowBackground{0xff20201e};
const juce::Colour raisedFill{0xff262624};
const juce::Colour raisedFillHover{0xff2c2c2a};
const juce::Colour sunkenFill{0xff1b1b19};
const juce::Colour highlightFill{0xff3a2a1e};

// Both tooltip methods must measure the same layout, or the bubble and its text disagree.
juce::TextLayout layoutTooltip (const juce::String& text)
{
    juce::AttributedString string;
    string.append (text, makeSansFont (13.0f, 0, 0.0f), palette::text);

    // Lines wrap at 280 px and are evened out in length; with the 20 px of padding added in
    // getTooltipBounds, wrapped text gives a bubble of up to 300 px.
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (string, 280.0f);
    return layout;
}
} // namespace

Look::Look()
{
    setColour (juce::ResizableWindow::backgroundColourId, windowBackground);
    setColour (juce::PopupMenu::backgroundColourId, windowBackground);
    setColour (juce::PopupMenu::textColourId, palette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, highlightFill);
    setColour (juce::PopupMenu::highlightedTextColourId, palette::amber);
    setColour (juce::PopupMenu::headerTextColourId, palette::labelText);
    setColour (juce::ComboBox::textColourId, palette::text);
    setColour (juce::ComboBox::backgroundColourId, raisedFill);
    setColour (juce::ComboBox::outlineColourId, palette::outline);
    setColour (juce::ComboBox::arrowColourId, palette::labelText);
    setColour (juce::Label::textColourId, palette::text);
    setColour (juce::TextEditor::backgroundColourId, sunkenFill);
    setColour (juce::TextEditor::textColourId, palette::text);
    setColour (juce::TextEditor::highlightColourId, highlightFill);
    setColour (juce::TextEditor::highlightedTextColourId, palette::amber);
    setColour (juce::TextEditor::outlineColourId, palette::outline);
    setColour (juce::TextEditor::focusedOutlineColourId, palette::amber);
    setColour (juce::CaretComponent::caretColourId, palette::amber);
    setColour (juce::AlertWindow::backgroundColourId, windowBackground);
    setColour (juce::AlertWindow::textColourId, palette::text);
    setColour (juce::AlertWindow::outlineColourId, palette::outline);
    setColour (juce::TextButton::buttonColourId, raisedFill);
    setColour (juce::TextButton::textColourOffId, palette::text);
    setColour (juce::TextButton::textColourOnId, palette::amber);
    setColour (juce::TooltipWindow::backgroundColourId, windowBackground);
    setColour (juce::TooltipWindow::textColourId, palette::text);
    setColour (juce::BubbleComponent::backgroundColourId, windowBackground);
    setColour (juce::BubbleComponent::outlineColourId, palette::outline);
    setColour (juce::Slider::textBoxTextColourId, palette::text);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxHighlightColourId, highlightFill);
}

//==============================================================================
juce::PathStrokeType Look::roundStroke (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

juce::Point<float> Look::onRadius (float cx, float cy, float radius, float angle)
{
    // Sine drives x and negated cosine drives y because screen y grows downwards: angle 0 gives
    // (cx, cy - radius), and a quarter turn, pi / 2, gives (cx + radius, cy).
    return {cx + radius * std::sin (angle), cy - radius * std::cos (angle)};
}

void Look::drawInnerRim (juce::Graphics& g, float cx, float cy, float radius, juce::Colour colour)
{
    // The stroke is centred on its path, so the path is pulled in by half a pixel: radius 10 gives
    // a 19 px ellipse whose stroke covers radii 9 to 10. The clamp keeps tiny radii from giving a
    // negative size.
    const auto size = juce::jmax (2.0f * radius - 1.0f, 0.0f);
    g.setColour (colour);
    g.drawEllipse ({cx - radius + 0.5f, cy - radius + 0.5f, size, size}, 1.0f);
}

void Look::drawValueLabel (juce::Graphics& g, juce::Label& label, juce::Colour colour, juce::Colour hotColour)
{
    auto* slider = dynamic_cast<juce::Slider*> (label.getParentComponent());

    if (slider == nullptr)
    {
        // The qualified call skips virtual dispatch; a plain drawLabel here would come back
        // through the override and recurse without end.
        juce::LookAndFeel_V2::drawLabel (g, label);
        return;
    }

    // While editing, the label's own text editor draws the text.
    if (label.isBeingEdited())
        return;

    g.setFont (getValueLabelFont (label));
    // Hovering the dial lights the number too. The label is asked as well because it is a separate
    // component that can be under the mouse itself.
    g.setColour (slider->isMouseOverOrDragging() || label.isMouseOver (false) ? hotColour : colour);
    // The minus is swapped only in the drawn copy; the label keeps its hyphen, so editing starts
    // from the plain text.
    g.drawText (withTrueMinus (label.getText()),
                juce::Rectangle<float> (0.0f, 0.0f, (float) label.getWidth(), (float) label.getHeight()),
                juce::Justification::centred, false);
}

//==============================================================================
void Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                 bool highlighted, bool down)
{
    // A 60 by 24 button gives w 59 and h 23: the fill spans 0.5 to 59.5, and the outline's path,
    // half a pixel further in, puts its outer edge on the same line. Half the height as corner
    // makes the ends semicircular.
    const auto w = (float) juce::jmax (button.getWidth() - 1, 0);
    const auto h = (float) juce::jmax (button.getHeight() - 1, 0);
    const auto corner = h / 2.0f;

    g.setColour (palette::white.withAlpha (down ? 0.08f : (highlighted ? 0.05f : 0.02f)));
    g.fillRoundedRectangle ({0.5f, 0.5f, w, h}, corner);

    g.setColour (button.getToggleState() ? palette::amber.withAlpha ((juce::uint8) 0xcc)
                                         : palette::white.withAlpha (highlighted ? 0.22f : 0.14f));
    g.drawRoundedRectangle ({1.0f, 1.0f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f)}, corner,
                            1.0f);
}

juce::Font Look::getTextButtonFont (juce::TextButton&, int)
{
    return makeSansFont (10.5f, 2, 0.08f);
}

void Look::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const bool on = button.getToggleState();
    const auto top = (float) button.getHeight() / 2.0f - 8.0f;

    g.setColour (on ? palette::toggleOn.withAlpha ((juce::uint8) 0x38)
                    : palette::white.withAlpha ((juce::uint8) 0x0a));
    g.fillRoundedRectangle ({1.0f, top, 30.0f, 16.0f}, 8.0f);

    g.setColour (on ? palette::toggleOn.withAlpha ((juce::uint8) 0xb2)
                    : palette::white.withAlpha (highlighted ? 0.22f : 0.14f));
    g.drawRoundedRectangle ({1.5f, top + 0.5f, 29.0f, 15.0f}, 8.0f, 1.0f);

    if (on)
        g.setColour (palette::toggleOn.brighter (0.3f));
    else
        g.setColour (highlighted ? palette::labelText : palette::mutedText);
    // The 10 px knob runs from x 4 to 14 when off and 18 to 28 when on, 3 px from either end of
    // the track, which spans 1 to 31.
    g.fillEllipse (on ? 18.0f : 4.0f, top + 3.0f, 10.0f, 10.0f);

    g.setFont (makeSansFont (10.0f, 2, 0.08f));
    g.setColour (on || highlighted ? palette::text : palette::labelText);
    g.drawText (button.getButtonText(),
                juce::Rectangle<float> (40.0f, 0.0f, (float) juce::jmax (button.getWidth() - 40, 0),
                                        (float) button.getHeight()),
                juce::Justification::centredLeft, false);
}

//==============================================================================
void Look::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>&,
                       const juce::Rectangle<float>& body)
{
    // The shadow goes down first so that the body covers its middle. The tip position is unused,
    // so the bubble has no arrow.
    drawSoftShadow (g, body, 5.0f, 8.0f, {0.0f, 2.0f}, 0.5f, false);

    g.setColour (sunkenFill);
    g.fillRoundedRectangle (body, 5.0f);
}

//==============================================================================
void Look::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                         juce::TextLayout& textLayout)
{
    const juce::Rectangle<float> bounds (0.0f, 0.0f, (float) alert.getWidth(), (float) alert.getHeight());

    g.setColour (windowBackground);
    g.fillRect (bounds);

    g.setColour (palette::outline);
    g.drawRect (bounds, 1.0f);

    g.setColour (palette::amber);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) alert.getWidth(), 3.0f));

    textLayout.draw (g, juce::Rectangle<float> ((float) textArea.getX(), (float) textArea.getY() + 6.0f,
                                                (float) textArea.getWidth(),
                                                (float) juce::jmax (textArea.getHeight() - 6, 0)));
}

int Look::getAlertWindowButtonHeight()
{
    return 30;
}

juce::Font Look::getAlertWindowTitleFont()
{
    return makeSansFont (17.0f, 2, 0.0f);
}

juce::Font Look::getAlertWindowMessageFont()
{
    return makeSansFont (14.0f, 0, 0.0f);
}

juce::Font Look::getAlertWindowFont()
{
    return makeSansFont (13.0f, 1, 0.0f);
}

//==============================================================================
void Look::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (windowBackground);

    g.setColour (palette::outline.withAlpha ((juce::uint8) 0x99));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

void Look::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                              bool isActive, bool isHighlighted, bool isTicked, bool,
                              const juce::String& text, const juce::String&, const juce::Drawable*,
                              const juce::Colour*)
{
    const auto r = area.toFloat();
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    if (isSeparator)
    {
        g.setColour (palette::separator.brighter (0.2f));
        g.fillRect (juce::Rectangle<float> (x + 10.0f, y + h / 2.0f, juce::jmax (w - 20.0f, 0.0f), 1.0f));
        return;
    }

    // Only an active item gets the highlight bar, so a disabled row under the mouse stays flat and
    // keeps its muted text.
    if (isHighlighted && isActive)
    {
        g.setColour (highlightFill);
        g.fillRoundedRectangle (
            {x + 3.0f, y + 1.0f, juce::jmax (w - 6.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f)}, 4.0f);
    }

    if (isTicked)
    {
        g.setColour (palette::amber);
        g.fillEllipse (x + 12.0f, y + h / 2.0f - 3.0f, 6.0f, 6.0f);
    }

    if (!isActive)
        g.setColour (palette::mutedText);
    else if (isHighlighted)
        g.setColour (palette::amber);
    else if (isTicked)
        g.setColour (palette::text);
    else
        g.setColour (palette::labelText);

    g.setFont (getPopupMenuFont());
    g.drawText (text, juce::Rectangle<float> (x + 28.0f, y, juce::jmax (w - 28.0f, 0.0f), h),
                juce::Justification::centredLeft, false);
}

juce::Font Look::getPopupMenuFont()
{
    return makeSansFont (14.5f, 1, 0.0f);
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

    // The 48 is the 28 px text indent used in drawPopupMenuItem plus 20 px on the right; rounding
    // up keeps a fractional width from cutting the text. A text 71.3 px wide gives 72 + 48 = 120.
    // The font must be the one the item is drawn with.
    idealWidth = (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text)) + 48;
    idealHeight = 30;
}

int Look::getPopupMenuBorderSize()
{
    return 5;
}

//==============================================================================
void Look::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                         juce::ComboBox& box)
{
    const juce::Rectangle<float> r (0.5f, 0.5f, (float) juce::jmax (width - 1, 0),
                                    (float) juce::jmax (height - 1, 0));
    // Passing true counts child components, so the mouse over the text label still lights the box;
    // the focus test below does the same.
    const bool over = box.isMouseOver (true);

    g.setColour (over ? raisedFillHover : raisedFill);
    g.fillRoundedRectangle (r, 5.0f);

    g.setColour (box.hasKeyboardFocus (true) ? palette::amber.withAlpha ((juce::uint8) 0xb2)
                                             : palette::outline);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);

    const auto cx = (float) width - 16.0f;
    const auto cy = (float) height / 2.0f;
    juce::Path arrow;
    arrow.startNewSubPath (cx - 4.5f, cy - 2.2f);
    arrow.lineTo (cx, cy + 2.6f);
    arrow.lineTo (cx + 4.5f, cy - 2.2f);

    g.setColour (over ? palette::text : palette::labelText);
    g.strokePath (arrow, roundStroke (1.6f));
}

juce::Font Look::getComboBoxFont (juce::ComboBox&)
{
    return makeSansFont (15.0f, 1, 0.0f);
}

void Look::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label ends 25 px before the right edge, clear of the arrow. In a 120 px box it covers x
    // 5 to 95, while the arrow spans 99.5 to 108.5.
    label.setBounds (5, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void Look::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawValueLabel (g, label, palette::labelText, palette::text);
}

juce::Font Look::getValueLabelFont (juce::Label& label)
{
    return label.getFont();
}

//==============================================================================
juce::Label* Look::createSliderTextBox (juce::Slider& slider)
{
    // The base class builds the label, and the caller takes ownership of the returned pointer. The
    // colours below are set on the label itself, so they take precedence over the look's table.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);

    label->setFont (makeMonoFont (13.0f, 0, 0.0f));
    label->setJustificationType (juce::Justification::centred);

    label->setColour (juce::Label::textColourId, palette::labelText);
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    label->setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    label->setColour (juce::Label::textWhenEditingColourId, palette::text);
    label->setColour (juce::Label::backgroundWhenEditingColourId, sunkenFill);
    label->setColour (juce::Label::outlineWhenEditingColourId, palette::amber);

    return label;
}

juce::Font Look::getSliderPopupFont (juce::Slider&)
{
    return makeMonoFont (13.0f, 1, 0.0f);
}

int Look::getSliderPopupPlacement (juce::Slider&)
{
    return juce::BubbleComponent::above;
}

//==============================================================================
void Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto& properties = slider.getProperties();

    // A missing property converts to 0, which selects the automatic size. With "dia" set, the dial
    // keeps that diameter and hangs from the top with a 3 px margin; without it the dial is
    // centred and fits the shorter side less 6 px, so an 86 by 80 area gives D 74 and R 37.
    const auto dia = (float) (double) properties["dia"];
    const bool hasDia = dia > 0.0f;
    const auto D = hasDia ? dia : (float) juce::jmin (width, height) - 6.0f;
    const auto R = D / 2.0f;

    const auto cx = (float) x + (float) width / 2.0f;
    const auto cy = hasDia ? (float) y + 3.0f + R : (float) y + (float) height / 2.0f;

    // Maps the 0 to 1 position onto the sweep: from 1.25 pi to 2.75 pi, position 0.5 gives 2 pi,
    // straight up.
    const auto a = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    // A disabled slider is never hot, and its ring, arc and pointer are drawn at 40 % strength;
    // the body keeps its full colour.
    const bool hot = slider.isMouseOverOrDragging() && slider.isEnabled();
    const auto k = slider.isEnabled() ? 1.0f : 0.4f;

    // The property holds ARGB as an integer. Widening to 64 bits and masking restores the 32 bits
    // even if it was stored negative: -9456736 becomes 0xff6fb3a0.
    const auto accent = properties.contains ("accent")
                            ? juce::Colour ((juce::uint32) ((juce::int64) properties["accent"] & 0xffffffff))
                            : palette::amber;

    // Pulled in so the widest glow stroke stays in the margin: with R 37 the radius is 35, and the
    // 7 px stroke reaches 38.5 of the 40 px available.
    const auto Rr = R - 2.0f;
    juce::Path ring;
    ring.addCentredArc (cx, cy, Rr, Rr, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (palette::white.withAlpha (0.08f * k));
    g.strokePath (ring, roundStroke (1.6f));

    const bool bipolar = (bool) properties["bipolar"];
    const auto origin = bipolar ? (rotaryStartAngle + rotaryEndAngle) / 2.0f : rotaryStartAngle;

    // Below 0.01 radians the round caps alone would leave a dot at the origin, so a bipolar knob
    // resting in the middle shows no arc.
    if (std::abs (a - origin) > 0.01f)
    {
        juce::Path arc;
        arc.addCentredArc (cx, cy, Rr, Rr, 0.0f, juce::jmin (a, origin), juce::jmax (a, origin), true);

        // Two wide faint strokes under a narrow one make the glow, so the order must run from
        // widest to narrowest. Hovering lifts the faint alphas by half, 0.06 to 0.09 and 0.12 to
        // 0.18.
        const auto m = hot ? 1.5f : 1.0f;
        g.setColour (accent.withAlpha (0.06f * m * k));
        g.strokePath (arc, roundStroke (7.0f));
        g.setColour (accent.withAlpha (0.12f * m * k));
        g.strokePath (arc, roundStroke (4.0f));
        g.setColour (accent.brighter (hot ? 0.4f : 0.2f).withMultipliedAlpha (k));
        g.strokePath (arc, roundStroke (2.0f));
    }

    // Leaves at least 6 px between ring and body: R 20 gives 18 - 6 = 12, while R 37 gives 35 -
    // 6.29 = 28.71.
    const auto kr = Rr - juce::jmax (0.17f * R, 6.0f);
    const juce::Rectangle<float> body (cx - kr, cy - kr, 2.0f * kr, 2.0f * kr);

    drawSoftShadow (g, body, 0.0f, 0.25f * kr + 2.0f, {0.0f, 0.06f * kr + 1.5f}, 0.5f, true);

    g.setGradientFill (juce::ColourGradient (juce::Colour (hot ? 0xff31312e : 0xff2a2a27), cx, cy - 0.6f * kr,
                                             juce::Colour (0xff1a1a18), cx, cy + kr, false));
    g.fillEllipse (body);

    drawInnerRim (g, cx, cy, kr, palette::white.withAlpha ((juce::uint8) 0x12));

    // With kr 12 the pointer runs from 6.6 to 10.56 px from the centre; its width never falls
    // below 1.8 px, so it stays visible on small knobs.
    juce::Path pointer;
    pointer.startNewSubPath (onRadius (cx, cy, 0.55f * kr, a));
    pointer.lineTo (onRadius (cx, cy, 0.88f * kr, a));
    g.setColour (palette::text.withAlpha (k));
    g.strokePath (pointer, roundStroke (juce::jmax (0.06f * kr, 1.8f)));
}

//==============================================================================
void Look::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    g.setColour (palette::mutedText.withAlpha (isMouseOver || isMouseDragging ? 0.8f : 0.35f));

    // Three 2 px dots at a 5 px pitch, measured from the bottom right: a 16 px square puts them at
    // (9, 9), (4, 9) and (9, 4).
    const auto fw = (float) w, fh = (float) h;
    g.fillEllipse (fw - 7.0f, fh - 7.0f, 2.0f, 2.0f);
    g.fillEllipse (fw - 12.0f, fh - 7.0f, 2.0f, 2.0f);
    g.fillEllipse (fw - 7.0f, fh - 12.0f, 2.0f, 2.0f);
}

//==============================================================================
juce::Rectangle<int> Look::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                             juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltip (tipText);
    // The padding is 10 px at each side and 7 px above and below; drawTooltip insets its text by
    // the same amounts, so change them together.
    const auto w = (int) layout.getWidth() + 20;
    const auto h = (int) layout.getHeight() + 14;

    // Past the middle of the parent the tip flips to the other side of the pointer, towards the
    // larger space. In an 800 px wide parent starting at 0, a pointer at 600 with w 150 gives x
    // 438.
    const auto x =
        screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - w - 12 : screenPos.x + 12;
    const auto y =
        screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - h - 8 : screenPos.y + 18;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void Look::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (sunkenFill);
    g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 5.0f);

    layoutTooltip (text).draw (g, juce::Rectangle<float> (10.0f, 7.0f, (float) juce::jmax (width - 20, 0),
                                                          (float) juce::jmax (height - 14, 0)));
}

} // namespace zelkui
