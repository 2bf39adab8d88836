/*
 * Draws the panel's furniture, such as lamps, meters, shadows and captions, with free functions
 * that take a graphics context and geometry and keep nothing between calls. Larger painters build
 * on smaller ones: panels and segment rows lay down a soft shadow first, then fill, then add edges
 * or text, so the order of calls is the stacking order. Functions that clip or transform save the
 * context's state and restore it on leaving; otherwise colour, gradient and font stay as last set.
 */
#include "panelkit/PanelPainters.h"

#include "panelkit/Fonts.h"
#include "panelkit/Palette.h"

#include <cmath>

namespace zelkui
{

namespace
{
// withAlpha (float) asserts outside 0..1; the painters want plain clamping there.
juce::Colour atAlpha (juce::Colour c, float alpha)
{
    return c.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

juce::Colour atAlphaByte (juce::Colour c, int alphaByte)
{
    return c.withAlpha ((juce::uint8) alphaByte);
}

juce::Rectangle<float> disc (juce::Point<float> centre, float diameter)
{
    return {centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter};
}

juce::Rectangle<float> grown (const juce::Rectangle<float>& r, float by)
{
    return {r.getX() - by, r.getY() - by, juce::jmax (r.getWidth() + 2.0f * by, 0.0f),
            juce::jmax (r.getHeight() + 2.0f * by, 0.0f)};
}

void drawTextUnclipped (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& area,
                        juce::Justification justification)
{
    g.drawText (text, area, justification, false);
}
} // namespace

//==============================================================================
void drawLed (juce::Graphics& g, juce::Point<float> centre, bool lit, juce::Colour colour, float diameter)
{
    if (!lit)
    {
        g.setColour (juce::Colour (0xff3a2a28));
        g.fillEllipse (disc (centre, diameter));
        return;
    }

    // Wide faint discs go under the core to form the glow, which reaches 4 px past the lamp's
    // edge; the caller has to leave that much room or it is cut off. A 6 px lamp gets discs of 14,
    // 10 and 6 px.
    g.setColour (atAlpha (colour, 0.10f));
    g.fillEllipse (disc (centre, diameter + 8.0f));
    g.setColour (atAlpha (colour, 0.22f));
    g.fillEllipse (disc (centre, diameter + 4.0f));
    g.setColour (colour);
    g.fillEllipse (disc (centre, diameter));

    g.setColour (atAlphaByte (palette::white, 0xb2));
    g.fillEllipse (disc ({centre.x - 0.15f * diameter, centre.y - 0.15f * diameter}, 0.3f * diameter));
}

//==============================================================================
void drawRoughRing (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour,
                    float width)
{
    // A fixed seed, made anew on each call, so every repaint draws the same ring.
    juce::Random random (31693);
    // The wobble scales with the ring but never drops below 0.6 px. Radius 40 gives m 1.4, so a
    // ring's radius varies by up to 1.4 px and its centre by up to 0.98 px on each axis.
    const float m = juce::jmax (0.035f * radius, 0.6f);
    const float twoPi = juce::MathConstants<float>::twoPi;

    for (int ring = 0; ring < 4; ++ring)
    {
        // One number per statement: the order of draws fixes the picture.
        const float rr = radius + (2.0f * random.nextFloat() - 1.0f) * m;
        const float x = centre.x + (2.0f * random.nextFloat() - 1.0f) * 0.7f * m;
        const float y = centre.y + (2.0f * random.nextFloat() - 1.0f) * 0.7f * m;
        // Leaves a gap of 2 to 6 % of the circle, 7.2 to 21.6 degrees, so the ends of a ring do
        // not meet.
        const float shortfall = (0.02f + 0.04f * random.nextFloat()) * twoPi;
        const float start = twoPi * random.nextFloat();

        juce::Path arc;
        arc.addCentredArc (x, y, rr, rr, 0.0f, start, start + twoPi - shortfall, true);

        auto ringColour = colour;
        if (ring > 0)
            ringColour = colour.withMultipliedAlpha (0.35f + 0.25f * random.nextFloat());

        g.setColour (ringColour);
        g.strokePath (arc,
                      juce::PathStrokeType (ring == 0 ? width : 0.6f * width, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
    }
}

void drawLogo (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    const juce::Colour ink (0xffdde0e3);
    drawRoughRing (g, centre, radius, ink, juce::jmax (0.08f * radius, 1.5f));

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (makeSansFont (0.78f * radius, 2, 0.01f), "ZELK", 0.0f, 0.0f);
    const auto box = glyphs.getBoundingBox (0, -1, true);

    // Scaling happens before the move, so the box centre must be scaled by 0.8 as well: a centre
    // at 50 lands on 40, and moving by centre.x - 40 puts it on centre.x. The saved state undoes
    // the squeeze for whatever is drawn next.
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::scale (0.8f, 1.0f)
                        .translated (centre.x - 0.8f * (box.getX() + box.getWidth() / 2.0f),
                                     centre.y - (box.getY() + box.getHeight() / 2.0f)));

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        g.setColour (i == 1 ? palette::amber : ink);
        glyphs.getGlyph (i).draw (g);
    }
}

//==============================================================================
void drawSoftShadow (juce::Graphics& g, const juce::Rectangle<float>& area, float corner, float spread,
                     juce::Point<float> offset, float opacity, bool ellipse)
{
    // The layer count stays between 2 and 6, whatever the spread. The alpha per layer is set so
    // that the stack adds up to about the asked opacity: with spread 18 and opacity 0.55, n is 6,
    // a layer has 0.88 / 7 = 0.126, and six overlapping give 1 - 0.874^6, about 0.55.
    const int n = juce::jlimit (2, 6, juce::roundToInt (spread));
    g.setColour (atAlpha (palette::black, opacity * 1.6f / (float) (n + 1)));

    const auto moved = area.translated (offset.x, offset.y);

    // Largest layer first; the overlaps darken the shadow towards the middle.
    for (int k = n; k >= 1; --k)
    {
        // The outermost layer grows by 0.6 of the spread and the others by equal steps: spread 18
        // gives 10.8 down to 1.8 px. Adding the same amount to the corner keeps the rounded edges
        // parallel.
        const float grow = 0.6f * spread * (float) k / (float) n;
        const auto layer = grown (moved, grow);

        if (ellipse)
            g.fillEllipse (layer);
        else
            g.fillRoundedRectangle (layer, corner + grow);
    }
}

void drawRaisedPanel (juce::Graphics& g, const juce::Rectangle<float>& area, float corner)
{
    // This shadow reaches 10.8 px past the sides and 20.8 px below, so the panel needs that room
    // around it.
    drawSoftShadow (g, area, corner, 18.0f, {0.0f, 10.0f}, 0.55f, false);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1a1b1d), area.getY(),
                                                       juce::Colour (0xff0f1011), area.getBottom()));
    g.fillRoundedRectangle (area, corner);

    g.setColour (juce::Colour (0xff2a2b2e));
    g.drawRoundedRectangle ({area.getX() + 0.5f, area.getY() + 0.5f,
                             juce::jmax (area.getWidth() - 1.0f, 0.0f),
                             juce::jmax (area.getHeight() - 1.0f, 0.0f)},
                            corner, 1.0f);

    g.setColour (atAlphaByte (palette::white, 0x0d));
    g.drawLine (area.getX() + corner, area.getY() + 1.5f, area.getRight() - corner, area.getY() + 1.5f, 1.0f);
}

void drawRecessedWell (juce::Graphics& g, const juce::Rectangle<float>& area, float corner)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff050607), area.getY(),
                                                       juce::Colour (0xff0b0d0e), area.getBottom()));
    g.fillRoundedRectangle (area, corner);

    juce::Graphics::ScopedSaveState saved (g);
    juce::Path clip;
    clip.addRoundedRectangle (area, corner);
    g.reduceClipRegion (clip);

    // Inner shadow: outlines shrinking inwards and sliding down, fading as they go.
    for (int i = 0; i < 4; ++i)
    {
        // Outline 0 starts at y + 2 and outline 3 at y + 8, while the heights shrink by the same 6
        // px. The four bottoms therefore lie 1 px below the area and are clipped away, which
        // leaves shadow along the top and sides.
        const float fi = (float) i;
        g.setColour (atAlpha (palette::black, 0.22f - 0.05f * fi));
        g.drawRoundedRectangle ({area.getX() + fi + 0.5f, area.getY() + 2.0f * fi + 2.0f,
                                 juce::jmax (area.getWidth() - (2.0f * fi + 1.0f), 0.0f),
                                 juce::jmax (area.getHeight() - (2.0f * fi + 1.0f), 0.0f)},
                                corner, 1.5f);
    }

    g.setColour (atAlphaByte (palette::white, 0x12));
    g.drawLine (area.getX() + corner, area.getBottom() - 0.5f, area.getRight() - corner,
                area.getBottom() - 0.5f, 1.0f);
}

void drawGlassSheen (juce::Graphics& g, const juce::Rectangle<float>& area, float corner)
{
    juce::Graphics::ScopedSaveState saved (g);
    juce::Path clip;
    clip.addRoundedRectangle (area, corner);
    g.reduceClipRegion (clip);

    // The sheen covers the upper 42 %, fading to nothing where the fill ends, so no lower edge
    // shows. The clip rounds the square fill at the corners.
    const float depth = 0.42f * area.getHeight();
    g.setGradientFill (juce::ColourGradient::vertical (atAlphaByte (palette::white, 0x0e), area.getY(),
                                                       atAlphaByte (palette::white, 0), area.getY() + depth));
    g.fillRect (juce::Rectangle<float> (area.getX(), area.getY(), area.getWidth(), juce::jmax (depth, 0.0f)));
}

//==============================================================================
float meterProportion (float gain)
{
    // Silence, a negative gain or NaN takes the -60 branch, so the logarithm never sees them. The
    // scale then runs from -48 dB at 0 to +3 dB at 1: gain 1 is 0 dB and gives 48 / 51 = 0.94.
    const float dB = gain > 0.0f ? juce::jmax (20.0f * std::log10 (gain), -60.0f) : -60.0f;
    return juce::jlimit (0.0f, 1.0f, (dB + 48.0f) / 51.0f);
}

void drawLevelMeter (juce::Graphics& g, const juce::Rectangle<float>& area, float level, float peak)
{
    // Twelve segments have eleven 2 px gaps, hence 22: a height of 118 gives 8 px segments.
    const float sh = (area.getHeight() - 22.0f) / 12.0f;
    const int lit = juce::roundToInt (12.0f * juce::jlimit (0.0f, 1.0f, level));
    // The peak becomes an index rather than a count: 0.75 rounds to 9 and marks segment 8, the
    // ninth from the bottom. A peak of 0 gives -1, which matches no segment.
    const int hold = juce::roundToInt (12.0f * juce::jlimit (0.0f, 1.0f, peak)) - 1;

    for (int i = 0; i < 12; ++i)
    {
        const juce::Rectangle<float> segment (
            area.getX(), area.getBottom() - (float) (i + 1) * sh - 2.0f * (float) i, area.getWidth(), sh);
        const juce::Colour colour = i < 10 ? juce::Colour (0xff8dbf94) : juce::Colour (0xffff5a4d);

        // A hold in the bottom segment is not shown on its own.
        const bool on = i < lit || (i == hold && hold >= 1);

        if (on)
        {
            g.setColour (atAlphaByte (colour, 0x2e));
            g.fillRoundedRectangle (grown (segment, 1.5f), 2.0f);
            g.setColour (atAlphaByte (colour, 0xff));
            g.fillRoundedRectangle (segment, 1.0f);
        }
        else
        {
            g.setColour (atAlphaByte (colour, 0x1a));
            g.fillRoundedRectangle (segment, 1.0f);
        }
    }
}

//==============================================================================
void drawSectionCaption (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::String& text,
                         float opacity)
{
    const auto font = makeSansFont (9.0f, 1, 0.18f);
    // The text gets 8 px of air on each side. A 44 px text makes the gap 60, so in an area centred
    // on 100 the line breaks from 70 to 130.
    const float gap = font.getStringWidthFloat (text) + 16.0f;
    const float y = area.getY() + 5.0f;
    const float cx = area.getCentreX();
    const float left = area.getX() + 0.5f;
    const float right = area.getRight() - 0.5f;

    g.setColour (juce::Colour (0xff6e7378).withMultipliedAlpha (opacity));
    g.drawLine (left, y, cx - gap / 2.0f, y, 1.0f);
    g.drawLine (cx + gap / 2.0f, y, right, y, 1.0f);
    g.drawLine (left, y, left, y + 6.0f, 1.0f);
    g.drawLine (right, y, right, y + 6.0f, 1.0f);

    g.setFont (font);
    g.setColour (juce::Colour (0xff8e9297).withMultipliedAlpha (opacity));
    drawTextUnclipped (g, text, {cx - gap / 2.0f, area.getY(), gap, 10.0f}, juce::Justification::centred);
}

void drawGlowText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& area,
                   const juce::Font& font, juce::Colour colour, juce::Justification justification)
{
    g.setFont (font);
    // Four faint copies, each moved by one pixel, make the halo; the real text goes last so that
    // it stays sharp on top.
    g.setColour (atAlphaByte (colour, 0x29));
    drawTextUnclipped (g, text, area.translated (-1.0f, 0.0f), justification);
    drawTextUnclipped (g, text, area.translated (1.0f, 0.0f), justification);
    drawTextUnclipped (g, text, area.translated (0.0f, -1.0f), justification);
    drawTextUnclipped (g, text, area.translated (0.0f, 1.0f), justification);

    g.setColour (colour);
    drawTextUnclipped (g, text, area, justification);
}

void drawPlainText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& area,
                    const juce::Font& font, juce::Colour colour, juce::Justification justification)
{
    g.setFont (font);
    g.setColour (colour);
    drawTextUnclipped (g, text, area, justification);
}

juce::String withTrueMinus (juce::String text)
{
    // Replaces every hyphen in the text with U+2212, not just a leading sign, so the result is for
    // showing and not for parsing.
    return text.replace ("-", juce::String::charToString ((juce::juce_wchar) 0x2212));
}

//==============================================================================
void drawSegmentRow (juce::Graphics& g, juce::Rectangle<float> area, juce::StringArray labels,
                     std::function<bool (int)> isSelected, int hoverIndex, bool dimmed, float textHeight,
                     SegmentDecoration decorate, float textInset)
{
    const int n = labels.size();
    if (n == 0)
        return;

    const float k = dimmed ? 0.45f : 1.0f;
    const float h = area.getHeight();
    const bool tall = h > 24.0f;
    const float gap = tall ? 5.0f : 3.0f;
    // Segments share what the gaps leave: four labels in 215 px with 5 px gaps get (215 - 15) / 4
    // = 50 px, and segment 2 starts at 110.
    const float cw = (area.getWidth() - (float) (n - 1) * gap) / (float) n;
    const auto fillAlpha = (juce::uint8) juce::jmin (juce::roundToInt (255.0f * k), 255);

    for (int i = 0; i < n; ++i)
    {
        // Asked for each segment, so several may be selected at once; an empty function selects
        // none, and a hover index outside the row lights none.
        const bool sel = isSelected != nullptr && isSelected (i);
        const bool hovered = i == hoverIndex;
        const float left = area.getX() + (float) i * (cw + gap);
        const float top = area.getY();
        const juce::Rectangle<float> segment (left, top, cw, h);

        drawSoftShadow (g, segment, 4.0f, 3.0f, {0.0f, 1.0f}, 0.45f * k, false);

        const auto topColour = sel ? 0x5a3b22u : (hovered ? 0x3d3e39u : 0x363733u);
        const auto bottomColour = sel ? 0x3e2a1bu : (hovered ? 0x2d2e2au : 0x282926u);
        g.setGradientFill (
            juce::ColourGradient::vertical (juce::Colour (topColour).withAlpha (fillAlpha), top,
                                            juce::Colour (bottomColour).withAlpha (fillAlpha), top + h));
        g.fillRoundedRectangle (segment, 4.0f);

        if (cw > 6.0f)
        {
            g.setColour (atAlpha (palette::white, 0.07f * k));
            g.fillRect (juce::Rectangle<float> (left + 3.0f, top + 0.5f, cw - 6.0f, 1.0f));
        }

        if (sel && tall)
        {
            const float bw = 0.4f * cw;
            const float bx = left + cw / 2.0f - bw / 2.0f;
            const float by = top + h - 5.0f;
            g.setColour (atAlpha (palette::amber, 0.35f * k));
            g.fillRoundedRectangle ({bx - 2.0f, by - 1.5f, juce::jmax (bw + 4.0f, 0.0f), 5.0f}, 2.0f);
            g.setColour (palette::amber.withMultipliedAlpha (k));
            g.fillRoundedRectangle ({bx, by, bw, 2.0f}, 1.0f);
        }

        // Runs over the finished background and under the label. The context is not saved around
        // it, so a callback that clips or transforms must restore the state itself, or the label
        // and later segments are affected.
        if (decorate != nullptr)
            decorate (g, i, segment, sel);

        const auto label = labels[i];
        const auto ink = sel ? palette::amber : (hovered ? palette::text : palette::labelText);
        // Any capital from A to Z picks the sans font, 1.5 smaller: "Off" is sans, while "1/4" is
        // mono.
        const bool hasCapital = label.containsAnyOf ("ABCDEFGHIJKLMNOPQRSTUVWXYZ");

        g.setFont (hasCapital ? makeSansFont (textHeight - 1.5f, 2, 0.08f)
                              : makeMonoFont (textHeight, 1, 0.0f));
        g.setColour (ink.withMultipliedAlpha (k));
        // Shortening the area by 3 px lifts the centred text by 1.5 px, away from the bar. The
        // inset is taken from the left only, so an inset of 12 moves the text right by 6.
        const float cut = sel && tall ? 3.0f : 0.0f;
        drawTextUnclipped (
            g, label, {left + textInset, top, juce::jmax (cw - textInset, 0.0f), juce::jmax (h - cut, 0.0f)},
            juce::Justification::centred);
    }
}

} // namespace zelkui
