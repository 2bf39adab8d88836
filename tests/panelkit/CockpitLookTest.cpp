/*
 * Renders the cockpit look's menus, labels and rotary knobs into off-screen images and compares
 * pixels, amounts of ink and sizes with expected values. The fixture gives every test a fresh
 * look, and its helpers call the drawing methods directly with fixed geometry, so expected
 * positions can be worked out by hand. Where hover, dragging or a value label matters, a real knob
 * sits in a headless window: the mouse is moved first, then the knob or label is painted again to
 * pick up the new state.
 */
#include "panelkit/CockpitLook.h"
#include "panelkit/Fonts.h"
#include "panelkit/Knob.h"
#include "panelkit/Palette.h"

#include "HeadlessWindow.h"
#include "LabelProbe.h"
#include "PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kittest;
namespace palette = zelkui::palette;

namespace
{
const juce::Colour brightText{0xffe4e6e8};
const juce::Colour coolText{0xffb9bcc0};
const juce::Colour nearBlack{0xff0b0d0e};
const juce::Colour highlightedItem{0xff1c1f21};
const juce::Colour knobBody{0xff161719};
const juce::Colour knurl{0xff2e3033};
const juce::Colour transparent{0x00000000};

// Angles run clockwise from twelve o'clock. The sweep goes from 225 to 495 degrees, 270 in all, so
// position 0.5 lands on 360 and points straight up.
const float startAngle = juce::MathConstants<float>::pi * 1.25f;
const float endAngle = juce::MathConstants<float>::pi * 2.75f;

juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// top at alpha a (0 to 1) over an opaque colour, in float maths.
juce::Colour blend (juce::Colour bottom, juce::Colour top, float a)
{
    // Dropping the top colour's own alpha leaves a as the only weight. Mixing knurl over knobBody
    // at 0.8 takes red from 22 towards 46 and gives about 41.
    return bottom.interpolatedWith (top.withAlpha ((juce::uint8) 255), a);
}

class CockpitLookTest : public ::testing::Test
{
protected:
    // Declared before the look, so it is built first and destroyed last. It refers to the one
    // shared Fonts object, which lets tests compare typefaces by address.
    juce::SharedResourcePointer<zelkui::Fonts> fonts;
    zelkui::cockpit::Look look;

    juce::Image drawMenuItem (juce::Rectangle<int> area, bool separator, bool active, bool highlighted,
                              bool ticked, bool extras = false)
    {
        // Sized to the area's right and bottom edges, so an area that doesn't start at the origin
        // would still fit.
        auto image = blankImage (area.getRight(), area.getBottom());
        juce::Graphics g (image);
        const juce::Colour red (0xffff0000);
        juce::DrawableRectangle icon;
        icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 10, 10)));
        // The extras flag switches on four arguments together: sub-menu arrow, shortcut text, icon
        // and custom text colour. Drawing with and without it must give the same picture.
        look.drawPopupMenuItem (g, area, separator, active, highlighted, ticked, extras, "HHHH",
                                extras ? "Ctrl+Z" : "", extras ? &icon : nullptr, extras ? &red : nullptr);
        return image;
    }

    // Knob on a 100 x 100 area: scale radius 48 around (50, 50), body radius 40, cap radius 30.4.
    juce::Image drawKnob (juce::Slider& slider, float position)
    {
        auto image = blankImage (100, 100);
        juce::Graphics g (image);
        // The area is passed explicitly, so a knob with other bounds still draws into the 100 x
        // 100 square. The slider contributes its state, such as enabled or hovered.
        look.drawRotarySlider (g, 0, 0, 100, 100, position, startAngle, endAngle, slider);
        return image;
    }

    // Coverage (in pixels) of ink along the ray at angle t between two radii.
    static double inkAlongRay (const juce::Image& image, float t, float fromRadius, float toRadius)
    {
        // Unit vector for a clockwise angle in an image whose y grows downwards: t = 0 gives (0,
        // -1), straight up.
        const juce::Point<float> u{std::sin (t), -std::cos (t)};
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // Pixel centre relative to the knob's centre at (50, 50).
                const juce::Point<float> p{x + 0.5f - 50.0f, y + 0.5f - 50.0f};
                // The dot product is the distance travelled along the ray; the cross product below
                // is the distance sideways from it.
                const auto along = p.x * u.x + p.y * u.y;
                const auto across = std::abs (p.x * u.y - p.y * u.x);
                // Sums alpha over a band 5 px wide, so anti-aliased edges count by their coverage
                // and a tick's total stays close to length times thickness at any angle. A
                // positive fromRadius keeps out the opposite side of the knob.
                if (along >= fromRadius && along <= toRadius && across <= 2.5f)
                    sum += image.getPixelAt (x, y).getAlpha() / 255.0;
            }
        return sum;
    }
};
} // namespace

TEST_F (CockpitLookTest, ColoursFontsAndMetrics)
{
    struct Entry
    {
        const char* name;
        int id;
        juce::uint32 argb;
    };
    for (const auto& e :
         {Entry{"slider box text", juce::Slider::textBoxTextColourId, 0xffe4e6e8},
          Entry{"tooltip background", juce::TooltipWindow::backgroundColourId, 0xff0b0d0e},
          Entry{"tooltip text", juce::TooltipWindow::textColourId, 0xffe4e6e8},
          Entry{"kept from the base: menu background", juce::PopupMenu::backgroundColourId, 0xff20201e},
          Entry{"kept from the base: slider box background", juce::Slider::textBoxBackgroundColourId,
                0x00000000}})
        EXPECT_EQ (look.findColour (e.id).getARGB(), e.argb) << e.name;

    const auto menuFont = look.getPopupMenuFont();
    // Comparing addresses shows that the very same typeface object is in use, not just one with an
    // equal name.
    EXPECT_EQ (menuFont.getTypefacePtr().get(), fonts->faces[3].get());
    EXPECT_FLOAT_EQ (menuFont.getHeight(), 13.5f);
    EXPECT_FLOAT_EQ (menuFont.getExtraKerningFactor(), 0.0f);
    EXPECT_EQ (look.getPopupMenuBorderSize(), 6);

    // The base look's slider popup stays.
    juce::Slider slider;
    EXPECT_EQ (look.getSliderPopupFont (slider).getTypefacePtr().get(), fonts->faces[4].get());
    EXPECT_EQ (look.getSliderPopupPlacement (slider), (int) juce::BubbleComponent::above);
}

TEST_F (CockpitLookTest, PopupMenuBackgroundAndItemSizes)
{
    auto image = blankImage (120, 60);
    {
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, 120, 60);
    }
    EXPECT_EQ (hex (pixelAt (image, 60, 30)), hex (nearBlack));
    // The middle of each edge, on the outermost row or column of the 120 x 60 image, so the border
    // has to touch the bounds.
    for (const auto& p : {juce::Point<int> (0, 30), juce::Point<int> (119, 30), juce::Point<int> (60, 0),
                          juce::Point<int> (60, 59)})
        EXPECT_EQ (hex (pixelAt (image, p.x, p.y)), hex (juce::Colour (0xff2a2b2e))) << p.toString();

    // Measures with the font expected for menus, so the expected widths follow the font's real
    // metrics instead of a fixed number.
    const auto textWidth = [] (const juce::String& s)
    { return juce::roundToInt (zelkui::makeMonoFont (13.5f, 0, 0.0f).getStringWidthFloat (s)); };

    struct Case
    {
        const char* name;
        juce::String text;
        bool separator;
        int standardHeight, width, height;
    };
    // Each kind is asked for with standard heights of 17 and 40. The results must not change: 9
    // for a separator, 26 for an item.
    const std::vector<Case> cases{
        {"separator", "", true, 17, 50, 9},
        {"separator, tall menu", "", true, 40, 50, 9},
        {"item", "07 CATHEDRAL", false, 17, textWidth ("07 CATHEDRAL") + 54, 26},
        {"item, tall menu", "07 CATHEDRAL", false, 40, textWidth ("07 CATHEDRAL") + 54, 26},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Impossible starting sizes, so an output that is left unwritten fails the comparison.
        int w = -1, h = -1;
        look.getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, w, h);
        EXPECT_EQ (w, c.width);
        EXPECT_EQ (h, c.height);
    }
}

TEST_F (CockpitLookTest, PopupMenuItemStates)
{
    const juce::Rectangle<int> area (0, 0, 220, 26);
    // Baseline for the halo comparison: an active item with neither highlight nor tick. The region
    // spans x 24 to 215, the same as the counting loop below, and starts to the right of the lamp.
    const auto plainInk = inkedPixels (drawMenuItem (area, false, true, false, false), {24, 0, 192, 26});

    // Fill and glow are separate columns because they don't go together in every state: a ticked
    // item glows without a fill, and so does an inactive one under the highlight.
    struct Case
    {
        const char* name;
        bool active, highlighted, ticked;
        juce::Colour fill, text;
        bool glow;
    };
    const std::vector<Case> cases{
        {"ticked: lamp and glowing green", true, false, true, transparent, palette::green, true},
        {"highlighted: glowing green", true, true, false, highlightedItem, palette::green, true},
        {"ticked and highlighted", true, true, true, highlightedItem, palette::green, true},
        {"other active items: plain green at 0xb8", true, false, false, transparent,
         palette::green.withAlpha ((juce::uint8) 0xb8), false},
        {"inactive", false, false, false, transparent, palette::dimText, false},
        {"inactive but highlighted: no fill", false, true, false, transparent, palette::dimText, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = drawMenuItem (area, false, c.active, c.highlighted, c.ticked);

        // The highlight is square-cornered, 2 in from either side, full height.
        EXPECT_EQ (hex (pixelAt (image, 2, 0)), hex (c.fill));
        EXPECT_EQ (hex (pixelAt (image, 217, 25)), hex (c.fill));
        // With x 2 and 217 filled and x 1 and 218 empty, the highlight is exactly 216 px wide.
        // Sampling in opposite corners would also expose rounding.
        EXPECT_EQ (pixelAt (image, 1, 0).getAlpha(), 0);
        EXPECT_EQ (pixelAt (image, 218, 25).getAlpha(), 0);

        // A lit lamp 16 from the left edge, centred vertically.
        EXPECT_EQ (hex (pixelAt (image, 17, 14)), hex (c.ticked ? palette::green : c.fill));

        // The region starts at x 30, past the lamp, so the lamp's green can't be mistaken for the
        // text colour. The tolerance leaves room for anti-aliasing.
        const auto ink = strongestInk (image, {30, 0, 186, 26}, c.fill);
        EXPECT_LE (rgbDistance (ink, c.text), 12) << hex (ink);
        // Translucent text needs an upper bound on alpha as well: painting it twice would keep the
        // hue but push the plain state's alpha above 0xb8, or 184.
        if (c.text.getAlpha() < 255)
        {
            EXPECT_LE ((int) ink.getAlpha(), (int) c.text.getAlpha());
        }

        // Counts pixels that differ from the expected fill rather than transparent ones, since a
        // highlighted row is opaque throughout this region.
        int inked = 0;
        for (int y = 0; y < 26; ++y)
            for (int x = 24; x < 216; ++x)
                inked += pixelAt (image, x, y) != c.fill ? 1 : 0;
        if (c.glow)
            EXPECT_GT (inked, plainInk + 20) << "a one-pixel halo round the text";
        else
            EXPECT_NEAR (inked, plainInk, 3);
        // The strip covers x 24 to 28. Column 29 is left out because the one-pixel halo of text
        // starting at 30 may reach it.
        EXPECT_EQ (hex (strongestInk (image, {24, 0, 5, 26}, c.fill)), hex (c.fill)) << "text starts at 30";

        EXPECT_TRUE (samePixels (image, drawMenuItem (area, false, c.active, c.highlighted, c.ticked, true)))
            << "sub-menu, shortcut, icon and own colour are ignored";
    }

    // A separator is a one-pixel rule at the integer middle, 10 in from either side.
    for (const int height : {26, 9})
    {
        SCOPED_TRACE (height);
        // Every other flag is set too, and none may add anything to the rule.
        const auto separator = drawMenuItem ({0, 0, 220, height}, true, true, true, true, true);
        // Integer division: height 26 gives row 13, height 9 gives row 4.
        const int row = height / 2;
        EXPECT_EQ (hex (pixelAt (separator, 10, row)), hex (juce::Colour (0xff3a3d41)));
        EXPECT_EQ (hex (pixelAt (separator, 209, row)), hex (juce::Colour (0xff3a3d41)));
        // The rule runs from x 10 to 209, so 200 inked pixels in total means one row and nothing
        // else.
        EXPECT_EQ (inkedPixels (separator, separator.getBounds()), 200);
    }
}

TEST_F (CockpitLookTest, SectionHeaderIsSmallDimSansText)
{
    // The second area has a non-zero origin, which catches a header drawn relative to the image
    // instead of its area.
    for (const auto& area : {juce::Rectangle<int> (0, 0, 200, 24), juce::Rectangle<int> (10, 20, 180, 30)})
    {
        SCOPED_TRACE (area.toString());
        auto drawn = blankImage (220, 60), reference = blankImage (220, 60);
        {
            juce::Graphics g (drawn);
            look.drawPopupMenuSectionHeader (g, area, "FACTORY PRESETS");
        }
        {
            juce::Graphics g (reference);
            g.setFont (zelkui::makeSansFont (9.0f, 1, 0.18f));
            g.setColour (palette::dimText);
            // The left and top edges move in by 14 and 6 while right and bottom stay. For the
            // first area the text is centred between y 6 and 24, for the second between 26 and 50.
            g.drawText ("FACTORY PRESETS",
                        juce::Rectangle<float> ((float) area.getX() + 14.0f, (float) area.getY() + 6.0f,
                                                (float) area.getWidth() - 14.0f,
                                                (float) area.getHeight() - 6.0f),
                        juce::Justification::centredLeft, false);
        }
        // Guards the comparison below: two blank images would also be equal.
        EXPECT_GT (inkedPixels (reference, reference.getBounds()), 50);
        EXPECT_TRUE (samePixels (drawn, reference));
    }
}

TEST_F (CockpitLookTest, SliderValueLabelIsMonospacedAndBrightensUnderTheMouse)
{
    HeadlessWindow window (300, 200);
    zelkui::Knob knob (false, {});
    knob.setLookAndFeel (&look);
    knob.setBounds (10, 10, 100, 130);
    window.addAndMakeVisible (knob);

    auto* label = childLabel (knob);
    ASSERT_NE (label, nullptr);
    // Sets the text without notifying listeners, so the slider doesn't take it as a new value.
    label->setText ("-3.5 dB", juce::dontSendNotification);

    const auto w = label->getWidth(), h = label->getHeight();
    const auto reference = [&] (juce::Colour colour)
    {
        // The label holds an ASCII hyphen, but the look is expected to paint U+2212, the true
        // minus sign. The literal is split because a hex escape would otherwise swallow the digit
        // 3 that follows it.
        return centredText (w, h, zelkui::makeMonoFont (13.5f, 0, 0.0f), colour,
                            utf8 ("\xe2\x88\x92"
                                  "3.5 dB"));
    };
    // Paints afresh on each call, so the result reflects the mouse position at that moment.
    const auto drawn = [&] { return paintedLabel (look, *label); };

    struct Case
    {
        const char* name;
        juce::Point<float> mouse;
        juce::Colour colour;
    };
    // The knob spans x 10 to 110 and y 10 to 140 in the window. The label's bounds are relative to
    // the knob, so the knob's position is added. That case matters because a child under the mouse
    // must still brighten the text.
    const std::vector<Case> cases{
        {"mouse elsewhere", {280.0f, 190.0f}, coolText},
        {"mouse over the knob", {60.0f, 50.0f}, brightText},
        {"mouse over the label", label->getBounds().getCentre().toFloat() + knob.getPosition().toFloat(),
         brightText},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        window.moveMouseTo (c.mouse);
        EXPECT_TRUE (samePixels (drawn(), reference (c.colour)));
    }

    window.moveMouseAway();
    label->showEditor();
    ASSERT_TRUE (label->isBeingEdited());
    // During editing the text editor shows the value, so the label itself must paint nothing or
    // the two texts would overlap.
    EXPECT_EQ (inkedPixels (drawn(), {0, 0, w, h}), 0);
    // Passing true discards whatever the editor contains.
    label->hideEditor (true);

    // A label outside a slider is the framework's.
    juce::Label free ("free", "");
    // Empty text on a red background: if the call reaches the standard label painting, the centre
    // pixel is plain red.
    free.setBounds (0, 0, 40, 20);
    free.setColour (juce::Label::backgroundColourId, juce::Colours::red);
    auto image = blankImage (40, 20);
    {
        juce::Graphics g (image);
        look.drawLabel (g, free);
    }
    EXPECT_EQ (hex (pixelAt (image, 20, 10)), hex (juce::Colours::red));

    // A component doesn't own its look, so it is detached while both still exist.
    knob.setLookAndFeel (nullptr);
}

TEST_F (CockpitLookTest, SliderTextBoxColours)
{
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    // The caller owns the returned label, hence the unique_ptr. It is separate from the text box
    // the slider made for itself.
    std::unique_ptr<juce::Label> label (look.createSliderTextBox (slider));
    ASSERT_NE (label, nullptr);

    // This is the font stored in the label, 13 high. The painted value label is compared with 13.5
    // in the test above, so the two sizes are set independently.
    EXPECT_EQ (label->getFont(), zelkui::makeMonoFont (13.0f, 0, 0.0f));
    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));

    struct Entry
    {
        const char* name;
        int id;
        juce::uint32 argb;
    };
    for (const auto& e : {Entry{"text", juce::Label::textColourId, 0xffb9bcc0},
                          Entry{"background", juce::Label::backgroundColourId, 0x00000000},
                          Entry{"outline", juce::Label::outlineColourId, 0x00000000},
                          Entry{"editing text", juce::Label::textWhenEditingColourId, 0xffe4e6e8},
                          Entry{"editing background", juce::Label::backgroundWhenEditingColourId, 0xff0b0d0e},
                          Entry{"editing outline", juce::Label::outlineWhenEditingColourId, 0xff8dbf94}})
        EXPECT_EQ (label->findColour (e.id).getARGB(), e.argb) << e.name;
}

TEST_F (CockpitLookTest, KnobScaleHasLongTicksAtTheEndsAndMiddle)
{
    juce::Slider slider;
    const auto image = drawKnob (slider, 0.5f);
    slider.setEnabled (false);
    const auto faded = drawKnob (slider, 0.5f);

    // Ticks 4 to 6 lie clear of the body's shadow. Ink along a tick is its length times its
    // thickness: 5 x 1.4 for the middle one, 3 x 1 for the others.
    for (int i = 4; i <= 6; ++i)
    {
        SCOPED_TRACE (i);
        // Eleven ticks divide the 270 degrees into steps of 27. Tick 5 is at 225 + 135 = 360, the
        // top.
        const auto t = startAngle + (float) i * (endAngle - startAngle) / 10.0f;
        // The 1.4 * 1.2 used further down comes from the same long tick: its inner end is at
        // radius 42, which leaves 1.2 of its length inside 43.2.
        const auto expected = i == 5 ? 7.0 : 3.0;
        const auto ink = inkAlongRay (image, t, 41.0f, 48.5f);
        EXPECT_NEAR (ink, expected, 0.35);
        // Dividing by the enabled ink cancels the tick's size, so one expected ratio, 102 / 255 =
        // 0.4, serves long and short ticks alike.
        EXPECT_NEAR (inkAlongRay (faded, t, 41.0f, 48.5f) / ink, 0.4, 0.03) << "disabled ticks at alpha 102";

        // Only the long ticks reach in past radius 44.
        EXPECT_NEAR (inkAlongRay (image, t, 41.0f, 43.2f), i == 5 ? 1.4 * 1.2 : 0.0, 0.3);

        // Nothing between ticks: no value arc, no ring.
        if (i < 6)
        {
            // Half a step further, 13.5 degrees. At radius 41 that is over 9 px from the nearest
            // tick, far outside the 2.5 px half-width of the band, so even a trace of ink means
            // something else was drawn. The gap after tick 6 is skipped as it leads towards the
            // shadow.
            const auto between = t + (endAngle - startAngle) / 20.0f;
            EXPECT_EQ (inkAlongRay (image, between, 41.0f, 50.0f), 0.0);
        }
    }
    // Rows 0 to 7 stay more than 42 px from the centre, beyond the body's radius of 40, so the
    // ticks are the ink found here.
    EXPECT_LE (rgbDistance (strongestInk (image, {0, 0, 100, 8}, transparent), palette::tick), 3);
}

TEST_F (CockpitLookTest, KnobFaceHasNoValueArcAndIgnoresBipolar)
{
    for (const float position : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE (position);
        juce::Slider unipolar, bipolar;
        bipolar.getProperties().set ("bipolar", true);
        // Both ends and the middle are compared, since an arc starting from the centre would
        // differ from one starting at the minimum at some of these positions.
        EXPECT_TRUE (samePixels (drawKnob (unipolar, position), drawKnob (bipolar, position)));
    }

    // The ends and the middle differ only inside the body (pointer, knurl): the scale is the same.
    juce::Slider slider;
    const auto low = drawKnob (slider, 0.0f), mid = drawKnob (slider, 0.5f), high = drawKnob (slider, 1.0f);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
        {
            // The body's radius is 40; the extra pixel leaves out its anti-aliased edge.
            if (juce::Point<float> (x + 0.5f - 50.0f, y + 0.5f - 50.0f).getDistanceFromOrigin() < 41.0f)
                continue;
            // ASSERT stops at the first differing pixel, which avoids thousands of failure
            // messages for one misplaced shape.
            ASSERT_EQ (low.getPixelAt (x, y), mid.getPixelAt (x, y)) << x << "," << y;
            ASSERT_EQ (high.getPixelAt (x, y), mid.getPixelAt (x, y)) << x << "," << y;
        }
}

TEST_F (CockpitLookTest, KnobBodyKnurlRimAndCap)
{
    juce::Slider slider;
    const auto mid = drawKnob (slider, 0.5f);
    // 270 / 45 = 6 degrees of rotation.
    const auto halfStep = drawKnob (slider, 0.5f + 1.0f / 45.0f); // knurl turned by half its 12 degree pitch

    // This pixel's centre is about 31.5 from the middle, just outside the cap's 30.4.
    EXPECT_EQ (hex (pixelAt (mid, 50, 81)), hex (knobBody)) << "between cap and knurl";
    // About 39.5 from the middle, the last pixel inside the body. It must stay black when the
    // knurl turns, as the next line confirms.
    EXPECT_EQ (hex (pixelAt (mid, 50, 10)), hex (palette::black)) << "rim";
    EXPECT_EQ (hex (pixelAt (halfStep, 50, 10)), hex (palette::black));

    // A knurl line points at the value: at the top for the middle of the range, 1.6 wide.
    EXPECT_LE (channelDistance (pixelAt (mid, 50, 14), blend (knobBody, knurl, 0.8f)), 3)
        << hex (pixelAt (mid, 50, 14));
    // The nearest lines are now 6 degrees to either side, about 3.7 px away at this radius, which
    // leaves bare body. In the unturned picture the line covers x 49.2 to 50.8, hence the weight
    // of 0.8 for column 50.
    EXPECT_EQ (hex (pixelAt (halfStep, 50, 14)), hex (knobBody));

    // Cap gradient starts at (cx - 0.3 cr, cy - 0.45 cr) = (40.9, 36.3).
    EXPECT_LE (channelDistance (pixelAt (mid, 40, 36), juce::Colour (0xff3c3f43)), 1);
}

TEST_F (CockpitLookTest, KnobPointerIsGreenAndGlowsHotterUnderTheMouse)
{
    HeadlessWindow window (300, 200);
    zelkui::Knob knob (false, {});
    knob.setLookAndFeel (&look);
    knob.setRange (0.0, 1.0);
    knob.setBounds (10, 10, 100, 130);
    window.addAndMakeVisible (knob);

    // The drag flag takes precedence over hover when the mouse is placed. Pointer and capTop are
    // the colours expected for the line and for the start of the cap's gradient.
    struct Case
    {
        const char* name;
        bool hover, drag, enabled;
        juce::Colour pointer, capTop;
    };
    const std::vector<Case> cases{
        {"idle", false, false, true, palette::green, juce::Colour (0xff3c3f43)},
        {"hovered", true, false, true, juce::Colour (0xffa3cba9), juce::Colour (0xff45484c)},
        {"dragged off the knob: still hot", false, true, true, juce::Colour (0xffa3cba9),
         juce::Colour (0xff45484c)},
        {"disabled", false, false, false, palette::green, juce::Colour (0xff3c3f43)},
        {"disabled under the mouse: never hot", true, false, false, palette::green,
         juce::Colour (0xff3c3f43)},
    };

    const juce::Point<float> onKnob{60.0f, 60.0f}, away{250.0f, 180.0f};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // One knob serves all cases, so its enabled state is set again each time.
        knob.setEnabled (c.enabled);
        if (c.drag)
            window.pressAndDrag (onKnob, away);
        else
            window.moveMouseTo (c.hover ? onKnob : away);
        // Confirms the simulated mouse produced the intended state before any colour is judged. A
        // disabled knob under the mouse still reports true here, so the look has to consider the
        // enabled state too before it brightens.
        ASSERT_EQ (knob.isMouseOverOrDragging(), c.hover || c.drag);

        const auto up = drawKnob (knob, 0.5f);    // pointer straight up, x 48.8 to 51.2
        // At position 0 the pointer aims at 225 degrees, down and to the left, so the columns
        // above the centre show the cap as it looks in the same mouse state.
        const auto aside = drawKnob (knob, 0.0f); // pointer away: the bare cap
        EXPECT_LE (channelDistance (pixelAt (up, 40, 36), c.capTop), 1);

        // Three heights along the pointer, all inside the cap, whose top edge is at y 19.6. The
        // cap is a gradient, so its colour is sampled again at each height.
        for (const int y : {26, 30, 38})
        {
            SCOPED_TRACE (y);
            const auto cap = pixelAt (aside, 49, y);
            if (c.enabled)
            {
                // Column 49 lies wholly within the pointer's 48.8 to 51.2, so an opaque line must
                // match exactly.
                EXPECT_EQ (hex (pixelAt (up, 49, y)), hex (c.pointer));
                // The glow, 5.5 wide at alpha 0.25, covers 0.74 of column 52.
                const auto capBeside = pixelAt (aside, 52, y);
                // Column 52 is beyond the pointer's edge at 51.2, so just the glow tints it, with
                // a weight of 0.74 x 0.25 = 0.185.
                EXPECT_LE (channelDistance (pixelAt (up, 52, y), blend (capBeside, c.pointer, 0.74f * 0.25f)),
                           3);
            }
            else
            {
                // Glow at 0.1 (byte 26), then the line at byte 102.
                const auto expected =
                    blend (blend (cap, c.pointer, 26.0f / 255.0f), c.pointer, 102.0f / 255.0f);
                // The two layers leave about 0.9 x 0.6 = 0.54 of the cap visible. The tolerance
                // absorbs rounding from both blends.
                EXPECT_LE (channelDistance (pixelAt (up, 49, y), expected), 2)
                    << hex (pixelAt (up, 49, y)) << " vs " << hex (expected);
            }
        }

        // The drag must not carry over: the next case expects the knob to be neither hovered nor
        // dragged.
        if (c.drag)
            window.moveMouseTo (away);
    }

    knob.setLookAndFeel (nullptr);
}
