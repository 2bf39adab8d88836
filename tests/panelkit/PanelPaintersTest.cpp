#include "panelkit/Fonts.h"
#include "panelkit/PanelPainters.h"
#include "panelkit/Palette.h"

#include "PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using kittest::blankImage;
using kittest::hex;
using kittest::over;
using kittest::premultipliedDistance;

namespace
{
class PanelPaintersTest : public ::testing::Test
{
protected:
    juce::SharedResourcePointer<zelkui::Fonts> fonts;
};

juce::Colour withAlphaByte (juce::uint32 argb, int alpha)
{
    return juce::Colour (argb).withAlpha ((juce::uint8) alpha);
}

// Images store premultiplied pixels, so compare in that form: straight colours of faint pixels
// lose precision in the round trip.
constexpr int tolerance = 3;

#define EXPECT_PIXEL_NEAR(image, x, y, expected)                                                             \
    EXPECT_LE (premultipliedDistance ((image).getPixelAt (x, y), (expected)), tolerance)                     \
        << "at (" << (x) << ", " << (y) << "): " << hex ((image).getPixelAt (x, y)) << " vs "                \
        << hex (expected)
} // namespace

//==============================================================================
TEST_F (PanelPaintersTest, UnlitLedIsOneDarkDiscWhateverTheColour)
{
    for (const auto colour :
         {juce::Colour (0xffff3b2f), juce::Colour (0xff8dbf94), juce::Colour (0x40ffffff)})
    {
        SCOPED_TRACE (hex (colour));
        auto image = blankImage (40, 40);
        {
            juce::Graphics g (image);
            zelkui::drawLed (g, {20.0f, 20.0f}, false, colour, 20.0f);
        }

        EXPECT_EQ (image.getPixelAt (20, 20), juce::Colour (0xff3a2a28));
        EXPECT_EQ (image.getPixelAt (12, 22), juce::Colour (0xff3a2a28));
        // No halo beyond the disc: 1.5 px outside its edge is untouched.
        EXPECT_EQ (image.getPixelAt (31, 20).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (20, 31).getAlpha(), 0);
    }
}

TEST_F (PanelPaintersTest, LitLedHasTwoHalosAndAHighlightUpperLeft)
{
    const juce::Colour colour (0xffff3b2f);
    auto image = blankImage (40, 40);
    {
        juce::Graphics g (image);
        zelkui::drawLed (g, {20.0f, 20.0f}, true, colour, 20.0f);
    }

    const auto outerHalo = colour.withAlpha ((juce::uint8) juce::roundToInt (0.10f * 255.0f));
    const auto innerHalo =
        over (outerHalo, colour.withAlpha ((juce::uint8) juce::roundToInt (0.22f * 255.0f)));
    const auto highlight = over (colour, withAlphaByte (0xffffffff, 0xb2));

    EXPECT_PIXEL_NEAR (image, 32, 20, outerHalo); // 12..13 from the centre: outer halo only
    EXPECT_PIXEL_NEAR (image, 30, 20, innerHalo); // 10..11: both halos
    EXPECT_EQ (image.getPixelAt (22, 22), colour);
    // Highlight: diameter 6 centred 3 px up and left of the centre.
    EXPECT_PIXEL_NEAR (image, 17, 17, highlight);
    EXPECT_EQ (image.getPixelAt (34, 20).getAlpha(), 0); // beyond the outer halo (radius 14)
}

//==============================================================================
TEST_F (PanelPaintersTest, SoftShadowLayerCountFollowsTheSpread)
{
    // Inside the area every layer overlaps: alpha = 1 - (1 - a)^n with a = opacity * 1.6 / (n + 1).
    struct Case
    {
        float spread;
        int layers;
    };

    const float opacity = 0.5f;
    for (const auto c :
         {Case{0.4f, 2}, Case{1.0f, 2}, Case{3.0f, 3}, Case{4.6f, 5}, Case{18.0f, 6}, Case{40.0f, 6}})
    {
        SCOPED_TRACE ("spread " + std::to_string (c.spread));
        auto image = blankImage (200, 200);
        {
            juce::Graphics g (image);
            zelkui::drawSoftShadow (g, {80.0f, 80.0f, 40.0f, 40.0f}, 0.0f, c.spread, {0.0f, 0.0f}, opacity,
                                    false);
        }

        const float a = (float) juce::roundToInt (opacity * 1.6f / (float) (c.layers + 1) * 255.0f) / 255.0f;
        const float inside = 1.0f - std::pow (1.0f - a, (float) c.layers);
        EXPECT_NEAR (image.getPixelAt (100, 100).getFloatAlpha(), inside, 3.0f / 255.0f);
        EXPECT_EQ (image.getPixelAt (100, 100).getRed(), 0);

        // The outermost layer grows by 0.6 x spread; the next one by 0.6 x spread x (n - 1) / n.
        const float outer = 0.6f * c.spread;
        const float next = outer * (float) (c.layers - 1) / (float) c.layers;
        const int x = (int) std::ceil (80.0f - outer); // a pixel inside the outer layer only, if one fits
        if ((float) x + 1.0f <= 80.0f - next)
        {
            EXPECT_NEAR (image.getPixelAt (x, 100).getFloatAlpha(), a, 2.0f / 255.0f) << "x " << x;
        }
        EXPECT_EQ (image.getPixelAt ((int) std::floor (80.0f - outer) - 1, 100).getAlpha(), 0);
    }
}

TEST_F (PanelPaintersTest, SoftShadowMovesByTheOffsetAndCanBeAnEllipse)
{
    for (const bool ellipse : {false, true})
    {
        SCOPED_TRACE (ellipse ? "ellipse" : "rounded rectangle");
        auto image = blankImage (200, 200);
        {
            juce::Graphics g (image);
            zelkui::drawSoftShadow (g, {60.0f, 60.0f, 80.0f, 80.0f}, 4.0f, 5.0f, {0.0f, 10.0f}, 0.6f,
                                    ellipse);
        }

        // Spread 5: layers grown by up to 3 px around the area moved 10 px down (y 70..150).
        EXPECT_GT (image.getPixelAt (100, 100).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (100, 72).getAlpha(), image.getPixelAt (100, 100).getAlpha());
        EXPECT_EQ (image.getPixelAt (100, 148).getAlpha(), image.getPixelAt (100, 100).getAlpha());
        EXPECT_EQ (image.getPixelAt (100, 66).getAlpha(), 0);
        EXPECT_GT (image.getPixelAt (100, 151).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (100, 153).getAlpha(), 0);

        // The corner of the area is inside a rounded rectangle but far outside the ellipse.
        EXPECT_EQ (image.getPixelAt (62, 72).getAlpha() > 0, !ellipse);
    }
}

//==============================================================================
TEST_F (PanelPaintersTest, RaisedPanelHasOutlineTopHighlightAndADroppedShadow)
{
    auto image = blankImage (200, 160);
    const juce::Rectangle<float> area (40.0f, 30.0f, 120.0f, 80.0f);
    {
        juce::Graphics g (image);
        zelkui::drawRaisedPanel (g, area, 10.0f);
    }

    // The 1 px outline at x + 0.5 covers the first column exactly.
    EXPECT_EQ (image.getPixelAt (40, 70), juce::Colour (0xff2a2b2e));
    EXPECT_EQ (image.getPixelAt (159, 70), juce::Colour (0xff2a2b2e));

    // Fill: vertical gradient from 0xff1a1b1d at the top to 0xff0f1011 at the bottom.
    const auto fillAt = [&] (float y)
    {
        return juce::Colour (0xff1a1b1d)
            .interpolatedWith (juce::Colour (0xff0f1011), (y - area.getY()) / area.getHeight());
    };
    EXPECT_PIXEL_NEAR (image, 100, 70, fillAt (70.5f));
    EXPECT_PIXEL_NEAR (image, 100, 100, fillAt (100.5f));

    // Top highlight: a 1 px white line (alpha byte 0x0d) at y + 1.5, from x + corner to right - corner.
    EXPECT_PIXEL_NEAR (image, 100, 31, over (fillAt (31.5f), withAlphaByte (0xffffffff, 0x0d)));
    EXPECT_PIXEL_NEAR (image, 100, 32, fillAt (32.5f));

    // The shadow hangs 10 px lower: its outermost layer, grown by 10.8, spans y 29.2 to 130.8.
    EXPECT_GT (image.getPixelAt (100, 128).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 131).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 28).getAlpha(), 0);
}

TEST_F (PanelPaintersTest, RecessedWellStaysInsideItsRoundedOutline)
{
    auto image = blankImage (160, 120);
    const juce::Rectangle<float> area (20.0f, 20.0f, 120.0f, 80.0f);
    {
        juce::Graphics g (image);
        zelkui::drawRecessedWell (g, area, 12.0f);
    }

    const auto fillAt = [&] (float y)
    {
        return juce::Colour (0xff050607)
            .interpolatedWith (juce::Colour (0xff0b0d0e), (y - area.getY()) / area.getHeight());
    };

    // Far from the edges only the gradient shows.
    EXPECT_PIXEL_NEAR (image, 80, 60, fillAt (60.5f));
    // Bottom highlight along the last row.
    EXPECT_PIXEL_NEAR (image, 80, 99, over (fillAt (99.5f), withAlphaByte (0xffffffff, 0x12)));
    // The inner shadow darkens the top rows (its first outline sits at y + 2).
    const auto brightness = [] (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); };
    EXPECT_LT (brightness (image.getPixelAt (80, 21)), brightness (fillAt (21.5f)));
    // Outside the rounded corners nothing is drawn, the shadows included.
    for (const auto& p : {juce::Point<int> (20, 20), juce::Point<int> (139, 20), juce::Point<int> (20, 99),
                          juce::Point<int> (139, 99)})
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();
    EXPECT_EQ (image.getPixelAt (80, 19).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (80, 100).getAlpha(), 0);

    // The inner shadow's outlines slide down, so near the lower corners they would leave the
    // well's rounded outline: every pixel clear of it (by half a pixel) stays empty.
    juce::Path outline;
    outline.addRoundedRectangle (area.expanded (0.5f), 12.5f);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = juce::Rectangle<float> ((float) x, (float) y, 1.0f, 1.0f);
            const bool clear =
                !outline.contains (pixel.getTopLeft()) && !outline.contains (pixel.getTopRight()) &&
                !outline.contains (pixel.getBottomLeft()) && !outline.contains (pixel.getBottomRight());
            if (clear)
            {
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
            }
        }
}

TEST_F (PanelPaintersTest, GlassSheenFadesOutOverTheTopPart)
{
    auto image = blankImage (160, 120);
    const juce::Rectangle<float> area (20.0f, 20.0f, 120.0f, 80.0f);
    {
        juce::Graphics g (image);
        zelkui::drawGlassSheen (g, area, 12.0f);
    }

    EXPECT_NEAR (image.getPixelAt (80, 20).getAlpha(), 14, 1);
    EXPECT_EQ (image.getPixelAt (80, 20).getRed(), 255);
    EXPECT_LT (image.getPixelAt (80, 40).getAlpha(), image.getPixelAt (80, 25).getAlpha());
    EXPECT_EQ (image.getPixelAt (80, 54).getAlpha(), 0); // below 0.42 of the height (y 53.6)
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0); // clipped by the rounded corner
}

//==============================================================================
TEST_F (PanelPaintersTest, MeterProportionMapsDecibelsFromMinus48ToPlus3)
{
    struct Case
    {
        float gain;
        float expected;
    };

    const auto dB = [] (float d) { return std::pow (10.0f, d / 20.0f); };
    const std::vector<Case> cases{
        {0.0f, 0.0f},
        {-0.5f, 0.0f},
        {0.001f, 0.0f},
        {dB (-48.0f), 0.0f},
        {dB (-24.0f), 24.0f / 51.0f},
        {dB (-6.0f), 42.0f / 51.0f},
        {1.0f, 48.0f / 51.0f},
        {dB (3.0f), 1.0f},
        {1.5f, 1.0f},
        {100.0f, 1.0f},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (zelkui::meterProportion (c.gain), c.expected, 1e-5f) << "gain " << c.gain;
}

TEST_F (PanelPaintersTest, LevelMeterLightsSegmentsForLevelAndHold)
{
    // Twelve segments of 10 px with 2 px between them: segment i spans
    // bottom - (i + 1) * 10 - 2i .. + 10.
    const juce::Rectangle<float> area (10.0f, 10.0f, 12.0f, 142.0f);
    const auto segmentCentreY = [&] (int i)
    { return (int) (area.getBottom() - (float) (i + 1) * 10.0f - 2.0f * (float) i) + 5; };

    struct Case
    {
        const char* name;
        float level, peak;
        std::vector<int> on;
    };

    const std::vector<Case> cases{
        {"full", 1.0f, 0.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"hold only", 0.0f, 0.5f, {5}},
        {"hold in the bottom segment is hidden", 0.0f, 0.05f, {}},
        {"level and hold", 0.5f, 0.75f, {0, 1, 2, 3, 4, 5, 8}},
        {"hold inside the lit part", 0.5f, 0.25f, {0, 1, 2, 3, 4, 5}},
        {"level rounds to nothing", 0.04f, 0.0f, {}},
        {"out of range is limited", 3.0f, -1.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"top hold is red", 0.0f, 1.0f, {11}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = blankImage (32, 170);
        {
            juce::Graphics g (image);
            zelkui::drawLevelMeter (g, area, c.level, c.peak);
        }

        for (int i = 0; i < 12; ++i)
        {
            const auto colour = juce::Colour (i < 10 ? 0xff8dbf94 : 0xffff5a4d);
            const bool on = std::find (c.on.begin(), c.on.end(), i) != c.on.end();
            const auto expected = on ? colour : colour.withAlpha ((juce::uint8) 0x1a);
            SCOPED_TRACE ("segment " + std::to_string (i));
            EXPECT_PIXEL_NEAR (image, 16, segmentCentreY (i), expected);
        }
    }
}

TEST_F (PanelPaintersTest, LevelMeterHaloSurroundsOnlyLitSegments)
{
    const juce::Rectangle<float> area (10.0f, 10.0f, 12.0f, 142.0f);
    auto image = blankImage (32, 170);
    {
        juce::Graphics g (image);
        zelkui::drawLevelMeter (g, area, 0.0f, 0.5f); // only segment 5
    }

    // Segment 5 spans y 82..92; its halo reaches 1.5 px further out on every side.
    EXPECT_PIXEL_NEAR (image, 16, 92, withAlphaByte (0xff8dbf94, 0x2e));
    EXPECT_PIXEL_NEAR (image, 9, 87, withAlphaByte (0xff8dbf94, 0x2e));
    // Around an unlit segment the gap stays empty.
    EXPECT_EQ (image.getPixelAt (16, 140).getAlpha(), 0); // between segments 0 and 1
    EXPECT_EQ (image.getPixelAt (9, 147).getAlpha(), 0);
}

//==============================================================================
TEST_F (PanelPaintersTest, RoughRingAndLogoDrawTheSamePictureEveryTime)
{
    const auto render = [] (bool logo, float radius)
    {
        auto image = blankImage (120, 120);
        juce::Graphics g (image);
        if (logo)
            zelkui::drawLogo (g, {60.0f, 60.0f}, radius);
        else
            zelkui::drawRoughRing (g, {60.0f, 60.0f}, radius, juce::Colour (0xffdde0e3), 2.0f);
        return image;
    };

    for (const bool logo : {false, true})
    {
        SCOPED_TRACE (logo ? "logo" : "ring");
        const auto first = render (logo, 40.0f);
        EXPECT_TRUE (kittest::samePixels (first, render (logo, 40.0f)));
        EXPECT_GT (kittest::inkedPixels (first, first.getBounds()), 200);
        EXPECT_FALSE (kittest::samePixels (first, render (logo, 30.0f)));
    }
}

TEST_F (PanelPaintersTest, RoughRingStaysNearItsRadius)
{
    // Ring radii vary by at most max(0.035 r, 0.6) and their centres by 0.7 of that.
    const float r = 40.0f;
    const float m = 0.035f * r;
    auto image = blankImage (120, 120);
    {
        juce::Graphics g (image);
        zelkui::drawRoughRing (g, {60.0f, 60.0f}, r, juce::Colour (0xffffffff), 2.0f);
    }

    const float reach = m + 0.7f * m * std::sqrt (2.0f) + 1.0f + 1.0f; // + half the width + antialiasing
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                const float d =
                    juce::Point<float> (60.0f, 60.0f).getDistanceFrom ({(float) x + 0.5f, (float) y + 0.5f});
                ASSERT_LE (std::abs (d - r), reach) << "pixel " << x << ", " << y;
            }
}

TEST_F (PanelPaintersTest, LogoDrawsItsSecondLetterInAmber)
{
    const juce::Point<float> c (100.0f, 60.0f);
    const float r = 50.0f;
    auto image = blankImage (200, 120);
    {
        juce::Graphics g (image);
        zelkui::drawLogo (g, c, r);
    }

    // Where the second glyph lands: the line of "ZELK" scaled by 0.8 in x and centred on c.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (zelkui::makeSansFont (0.78f * r, 2, 0.01f), "ZELK", 0.0f, 0.0f);
    const auto box = glyphs.getBoundingBox (0, -1, true);
    const auto place = juce::AffineTransform::scale (0.8f, 1.0f)
                           .translated (c.x - 0.8f * box.getCentreX(), c.y - box.getCentreY());
    const auto second = glyphs.getBoundingBox (1, 1, true).transformedBy (place).expanded (1.5f);

    int amberPixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getAlpha() == 255 && kittest::rgbDistance (p, zelkui::palette::amber) <= 2)
            {
                ++amberPixels;
                EXPECT_TRUE (second.contains ((float) x + 0.5f, (float) y + 0.5f)) << x << ", " << y;
            }
        }
    EXPECT_GT (amberPixels, 30);

    // The other letters are light grey: the first glyph's middle holds it.
    const auto first = glyphs.getBoundingBox (0, 1, true).transformedBy (place).toNearestInt();
    EXPECT_EQ (kittest::strongestInk (image, first, juce::Colour (0x00000000)), juce::Colour (0xffdde0e3));
}

//==============================================================================
TEST_F (PanelPaintersTest, SectionCaptionLeavesAGapForItsTextInTheRule)
{
    const juce::Rectangle<float> area (10.0f, 10.0f, 200.0f, 20.0f);

    for (const auto& text : {juce::String(), juce::String ("REVERB")})
    {
        SCOPED_TRACE (text.isEmpty() ? "empty" : text.toStdString());
        auto image = blankImage (220, 40);
        {
            juce::Graphics g (image);
            zelkui::drawSectionCaption (g, area, text, 1.0f);
        }

        const float gap = zelkui::makeSansFont (9.0f, 1, 0.18f).getStringWidthFloat (text) + 16.0f;
        const float gapLeft = area.getCentreX() - gap / 2.0f;
        const float gapRight = area.getCentreX() + gap / 2.0f;

        // The rule is a 1 px line on y + 5: it half-covers the rows y + 4 and y + 5.
        const int row = 15;
        EXPECT_GT (image.getPixelAt (30, row).getAlpha(), 100);
        EXPECT_GT (image.getPixelAt ((int) gapLeft - 2, row).getAlpha(), 100);
        EXPECT_GT (image.getPixelAt ((int) gapRight + 2, row).getAlpha(), 100);
        EXPECT_EQ (image.getPixelAt ((int) gapLeft + 1, row).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt ((int) gapRight - 2, row).getAlpha(), 0);
        EXPECT_LE (kittest::rgbDistance (image.getPixelAt (30, row), juce::Colour (0xff6e7378)), 2);

        // Hooks: 6 px down at both ends.
        EXPECT_EQ (image.getPixelAt (10, 19), juce::Colour (0xff6e7378));
        EXPECT_EQ (image.getPixelAt (209, 19), juce::Colour (0xff6e7378));
        EXPECT_EQ (image.getPixelAt (10, 22).getAlpha(), 0);

        // The text sits inside the gap.
        const juce::Rectangle<int> inGap ((int) gapLeft + 1, 10, (int) gap - 2, 10);
        EXPECT_EQ (kittest::inkedPixels (image, inGap) > 0, text.isNotEmpty());
    }
}

TEST_F (PanelPaintersTest, SectionCaptionOpacityMultipliesBothColours)
{
    auto image = blankImage (220, 40);
    {
        juce::Graphics g (image);
        zelkui::drawSectionCaption (g, {10.0f, 10.0f, 200.0f, 20.0f}, "X", 0.5f);
    }
    // A hook pixel is fully covered: the rule colour at half its alpha.
    EXPECT_PIXEL_NEAR (image, 10, 19, juce::Colour (0xff6e7378).withAlpha ((juce::uint8) 128));
}

TEST_F (PanelPaintersTest, GlowTextAddsAOnePixelHaloAroundPlainText)
{
    const auto font = zelkui::makeMonoFont (20.0f, 1, 0.0f);
    const juce::Rectangle<float> area (10.0f, 10.0f, 100.0f, 30.0f);
    const juce::Colour colour (0xff8dbf94);

    const auto render = [&] (bool glow)
    {
        auto image = blankImage (120, 50);
        juce::Graphics g (image);
        if (glow)
            zelkui::drawGlowText (g, "A-7", area, font, colour, juce::Justification::centred);
        else
            zelkui::drawPlainText (g, "A-7", area, font, colour, juce::Justification::centred);
        return image;
    };

    const auto inkBounds = [] (const juce::Image& image, int minimumAlpha)
    {
        juce::Rectangle<int> bounds;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() >= minimumAlpha)
                    bounds =
                        bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({x, y, 1, 1});
        return bounds;
    };

    const auto plain = render (false);
    const auto glow = render (true);
    EXPECT_EQ (kittest::strongestInk (plain, plain.getBounds(), juce::Colour (0x00000000)), colour);
    EXPECT_EQ (kittest::strongestInk (glow, glow.getBounds(), juce::Colour (0x00000000)), colour);

    // The halo reaches exactly one pixel beyond the text: around its well-inked part, and no
    // further than one pixel past its faintest ink (whose faint copies may round away).
    const auto glowInk = inkBounds (glow, 1);
    EXPECT_TRUE (glowInk.contains (inkBounds (plain, 64).expanded (1)));
    EXPECT_TRUE (inkBounds (plain, 1).expanded (1).contains (glowInk));

    // Outside the plain ink only the faint copies (alpha byte 0x29) show, in the text's colour: at
    // most four of them overlap there, and where a fully inked pixel has empty neighbours one
    // copy covers them.
    int strongestHalo = 0;
    for (int y = 0; y < plain.getHeight(); ++y)
        for (int x = 0; x < plain.getWidth(); ++x)
            if (plain.getPixelAt (x, y).getAlpha() == 0 && glow.getPixelAt (x, y).getAlpha() > 0)
            {
                const auto halo = glow.getPixelAt (x, y);
                strongestHalo = juce::jmax (strongestHalo, (int) halo.getAlpha());
                EXPECT_LE (premultipliedDistance (halo, colour.withAlpha (halo.getAlpha())), 2)
                    << x << ", " << y;
            }
    const float fourCopies = 1.0f - std::pow (1.0f - 41.0f / 255.0f, 4.0f);
    EXPECT_LE (strongestHalo, juce::roundToInt (fourCopies * 255.0f) + 2);
    EXPECT_GE (strongestHalo, 0x29 - 1);
}

TEST_F (PanelPaintersTest, WithTrueMinusReplacesEveryHyphen)
{
    const auto minus = juce::String::charToString ((juce::juce_wchar) 0x2212);
    struct Case
    {
        juce::String in, out;
    };

    for (const auto& c : {Case{"-12.0 dB", minus + "12.0 dB"}, Case{"12.0 dB", "12.0 dB"}, Case{"", ""},
                          Case{"--3", minus + minus + "3"}, Case{"L-R -1", "L" + minus + "R " + minus + "1"}})
    {
        const auto result = zelkui::withTrueMinus (c.in);
        EXPECT_EQ (result, c.out) << c.in;
        EXPECT_EQ (result.length(), c.in.length());
    }
}
