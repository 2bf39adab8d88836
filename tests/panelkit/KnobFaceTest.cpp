#include "panelkit/Fonts.h"
#include "panelkit/Knob.h"
#include "panelkit/Look.h"
#include "panelkit/Palette.h"

#include "HeadlessWindow.h"
#include "PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kittest;
namespace palette = zelkui::palette;

namespace
{
// The knob's own sweep: 1.25 pi to 2.75 pi, clockwise from twelve o'clock.
const float startAngle = juce::MathConstants<float>::pi * 1.25f;
const float endAngle = juce::MathConstants<float>::pi * 2.75f;

// Alpha byte of b drawn over a on a transparent pixel.
int stacked (int a, int b)
{
    return juce::roundToInt (a + b * (255 - a) / 255.0);
}

// On a 100 x 100 area: diameter 94, ring radius 45 around (50, 50); at the top the ring's centre
// line lies at y = 5.003, so row 2 is covered by the 7-wide glow only, row 3 by both glows, row 4
// by the 2-wide arc. The body has radius 37.01; its gradient starts at y = 27.79.
class KnobFace : public ::testing::Test
{
protected:
    juce::SharedResourcePointer<zelkui::Fonts> fonts;
    zelkui::Look look;

    juce::Image draw (juce::Slider& slider, float position, juce::Rectangle<int> area = {0, 0, 100, 100},
                      int imageWidth = 100, int imageHeight = 100)
    {
        auto image = blankImage (imageWidth, imageHeight);
        juce::Graphics g (image);
        look.drawRotarySlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), position,
                               startAngle, endAngle, slider);
        return image;
    }

    static juce::Point<float> onRing (float proportion, float radius = 45.0f)
    {
        const auto t = startAngle + proportion * (endAngle - startAngle);
        return {50.0f + radius * std::sin (t), 50.0f - radius * std::cos (t)};
    }

    static int peakAlpha (const juce::Image& image, juce::Point<float> p)
    {
        int peak = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                peak = juce::jmax (peak, (int) image.getPixelAt ((int) p.x + dx, (int) p.y + dy).getAlpha());
        return peak;
    }
};
} // namespace

TEST_F (KnobFace, ValueArcRunsFromItsOriginToTheValue)
{
    struct Case
    {
        const char* name;
        bool bipolar;
        float position;
        std::vector<float> lit, unlit; // proportions of the range along the ring
    };

    const float justInside = 0.009f / (1.5f * juce::MathConstants<float>::pi);
    const float justOutside = 0.012f / (1.5f * juce::MathConstants<float>::pi);

    // Probes stay in the upper part of the ring, clear of the body's shadow.
    const std::vector<Case> cases{
        {"unipolar at the minimum: no arc", false, 0.0f, {}, {0.25f, 0.5f, 0.75f}},
        {"unipolar halfway", false, 0.5f, {0.3f, 0.42f}, {0.58f, 0.7f}},
        {"unipolar at the maximum", false, 1.0f, {0.25f, 0.5f, 0.75f}, {}},
        {"bipolar in the middle: no arc", true, 0.5f, {}, {0.25f, 0.45f, 0.5f, 0.55f, 0.75f}},
        {"bipolar within 0.01 rad of the middle: no arc", true, 0.5f + justInside, {}, {0.3f, 0.5f, 0.7f}},
        {"bipolar just beyond 0.01 rad", true, 0.5f + justOutside, {0.5f}, {0.3f, 0.7f}},
        {"bipolar below the middle: up to the middle", true, 0.2f, {0.3f, 0.45f}, {0.58f, 0.7f}},
        {"bipolar above the middle: from the middle", true, 0.8f, {0.55f, 0.7f}, {0.3f, 0.45f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider;
        if (c.bipolar)
            slider.getProperties().set ("bipolar", true);
        const auto image = draw (slider, c.position);

        for (const auto p : c.lit)
            EXPECT_GE (peakAlpha (image, onRing (p)), 200) << "arc expected at " << p;

        // Where there is no arc, only the faint ring (white at 0.08, byte 20) shows.
        for (const auto p : c.unlit)
        {
            EXPECT_GE (peakAlpha (image, onRing (p)), 12) << "ring expected at " << p;
            EXPECT_LE (peakAlpha (image, onRing (p)), 24) << "no arc expected at " << p;
        }

        // The ring leaves the gap at the bottom open: only the black shadow is there.
        EXPECT_EQ (pixelAt (image, 50, 95).getRed(), 0);
    }
}

TEST_F (KnobFace, HoverBrightensAndDisablingFades)
{
    HeadlessWindow window (300, 200);
    zelkui::Knob knob (false, {});
    knob.setLookAndFeel (&look);
    knob.setRange (0.0, 1.0);
    knob.setBounds (10, 10, 100, 130);
    window.addAndMakeVisible (knob);

    struct Case
    {
        const char* name;
        bool hover, drag, enabled;
        int glowAlpha7, glowAlpha4; // 0.06 m k and 0.12 m k
        juce::Colour bodyTop;       // gradient start
        int ringAlpha;              // 0.08 k
    };

    const std::vector<Case> cases{
        {"idle", false, false, true, 15, 31, juce::Colour (0xff2a2a27), 20},
        {"hovered", true, false, true, 23, 46, juce::Colour (0xff31312e), 20},
        {"dragged off the knob: still hot", false, true, true, 23, 46, juce::Colour (0xff31312e), 20},
        {"disabled", false, false, false, 6, 12, juce::Colour (0xff2a2a27), 8},
        {"disabled under the mouse: never hot", true, false, false, 6, 12, juce::Colour (0xff2a2a27), 8},
    };

    const juce::Point<float> onKnob{60.0f, 60.0f}, away{250.0f, 180.0f};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        knob.setEnabled (c.enabled);
        if (c.drag)
            window.pressAndDrag (onKnob, away);
        else
            window.moveMouseTo (c.hover ? onKnob : away);
        ASSERT_EQ (knob.isMouseOverOrDragging(), c.hover || c.drag);

        const auto full = draw (knob, 1.0f);
        EXPECT_EQ ((int) pixelAt (full, 50, 2).getAlpha(), c.glowAlpha7);
        EXPECT_NEAR ((int) pixelAt (full, 50, 3).getAlpha(), stacked (c.glowAlpha7, c.glowAlpha4), 3);
        EXPECT_EQ (hex (pixelAt (full, 40, 27)), hex (c.bodyTop));

        const auto hot = (c.hover || c.drag) && c.enabled;
        if (c.enabled)
        {
            // The 2-wide arc is the accent brightened by 0.4 when hot, 0.2 otherwise.
            EXPECT_LE (channelDistance (pixelAt (full, 50, 4), juce::Colour (hot ? 0xffd99f77 : 0xffd38f60)),
                       4);
        }

        // The ring alone, at the top of a knob at its minimum: 1.6 wide, so a column through it
        // holds 1.6 times its alpha byte.
        const auto empty = draw (knob, 0.0f);
        int column = 0;
        for (int y = 0; y < 10; ++y)
            column += pixelAt (empty, 50, y).getAlpha();
        EXPECT_NEAR (column, 1.6 * c.ringAlpha, 3.0);

        if (c.drag)
            window.moveMouseTo (away);
    }

    knob.setLookAndFeel (nullptr);
}

TEST_F (KnobFace, PointerFollowsTheValueAndFadesWhenDisabled)
{
    juce::Slider slider;

    // Pointing straight up at the middle of the range, from radius 20.4 to 32.6.
    const auto up = draw (slider, 0.5f);
    for (const int y : {20, 24, 29})
    {
        EXPECT_EQ (hex (pixelAt (up, 49, y)), hex (palette::text)) << y;
        EXPECT_EQ (hex (pixelAt (up, 50, y)), hex (palette::text)) << y;
    }
    EXPECT_NE (hex (pixelAt (up, 49, 36)), hex (palette::text)) << "starts at 0.55 of the body radius";
    EXPECT_NE (hex (pixelAt (up, 49, 14)), hex (palette::text)) << "ends at 0.88 of the body radius";

    // At the minimum it points to the lower left, along x + y = 100.
    const auto down = draw (slider, 0.0f);
    EXPECT_EQ (hex (pixelAt (down, 31, 68)), hex (palette::text));
    EXPECT_NE (hex (pixelAt (down, 49, 24)), hex (palette::text));

    // Disabled: the pointer at alpha byte 102 over the unchanged body.
    slider.setEnabled (false);
    const auto bodyOnly = draw (slider, 0.0f);
    const auto faded = draw (slider, 0.5f);
    const auto body = pixelAt (bodyOnly, 49, 24);
    EXPECT_EQ (hex (body), hex (pixelAt (down, 49, 24))) << "the body does not fade";
    const auto expected = body.interpolatedWith (palette::text, 102.0f / 255.0f);
    EXPECT_LE (channelDistance (pixelAt (faded, 49, 24), expected), 2)
        << hex (pixelAt (faded, 49, 24)) << " vs " << hex (expected);
}

TEST_F (KnobFace, AccentColourKeepsItsAlphaOnlyInTheArc)
{
    const auto drawWithAccent = [this] (juce::uint32 argb)
    {
        juce::Slider slider;
        slider.getProperties().set ("accent", (juce::int64) argb);
        return draw (slider, 1.0f);
    };

    const auto opaque = drawWithAccent (0xff3366cc);
    const auto translucent = drawWithAccent (0x803366cc);

    // The glows take the accent's colour at their own alphas, whatever its alpha.
    for (const int y : {2, 3})
        EXPECT_EQ (hex (pixelAt (opaque, 50, y)), hex (pixelAt (translucent, 50, y))) << y;
    const auto glow = pixelAt (opaque, 50, 3);
    EXPECT_LE (premultipliedDistance (glow, juce::Colour (0xff3366cc).withAlpha (glow.getAlpha())), 2)
        << hex (glow);

    // The 2-wide arc: accent brightened by 0.2, keeping alpha 0x80.
    const auto brightened = juce::Colour (0xff3366cc).brighter (0.2f);
    EXPECT_LE (channelDistance (pixelAt (opaque, 50, 4), brightened), 4);

    // Under a half-opaque arc the ring (0.8 covered) and both glows show: their alphas stack.
    const auto below = stacked (stacked (stacked (juce::roundToInt (0.8 * 20), 15), 31), 0x80);
    EXPECT_NEAR ((int) pixelAt (translucent, 50, 4).getAlpha(), below, 3);
}

TEST_F (KnobFace, DiameterPropertyFixesTheSizeAndHangsTheKnobFromTheTop)
{
    const auto drawInArea = [this] (juce::Rectangle<int> area)
    {
        juce::Slider slider;
        slider.getProperties().set ("dia", 40.0);
        return draw (slider, 0.3f, area, 240, 260);
    };

    const auto narrow = drawInArea ({10, 20, 100, 60});
    const auto wide = drawInArea ({10, 20, 160, 200});

    // Centred across the area, 3 below its top: the same picture moved right by 30 (up to the
    // renderer's rounding).
    int worst = 0;
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 200; ++x)
            worst = juce::jmax (
                worst, premultipliedDistance (narrow.getPixelAt (x, y), wide.getPixelAt (x + 30, y)));
    EXPECT_LE (worst, 2);

    // Diameter 40: centre (60, 43), ring radius 18, so the ring's top is at y = 25.
    EXPECT_EQ (inkedPixels (narrow, {0, 0, 240, 24}), 0);
    EXPECT_GT (pixelAt (narrow, 60, 24).getAlpha(), 0);
    EXPECT_EQ (pixelAt (narrow, 60, 43).getAlpha(), 255);
    EXPECT_EQ (inkedPixels (narrow, {0, 70, 240, 190}), 0) << "nothing below the knob's shadow";
}
