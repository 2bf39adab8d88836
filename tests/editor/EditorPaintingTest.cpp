// Where the panel's own painting puts things: probes of paint() alone (the children draw themselves),
// against the kit's painters drawn on their own at the expected places, or against the bounding box
// of the ink that a text leaves on the dark faceplate.
#include "EditorRig.h"

#include "panelkit/DisplayPainters.h"
#include "panelkit/PanelPainters.h"
#include "panelkit/PixelProbe.h"

#include <gtest/gtest.h>

#include <functional>

using edtest::EditorRig;

namespace
{
// Calls paint() directly, so neither the child components nor paintOverChildren() can cover what
// is probed.
juce::Image paintOnly (OrvoEditor& e)
{
    auto image = kittest::blankImage (e.getWidth(), e.getHeight());
    juce::Graphics g (image);
    e.paint (g);
    return image;
}

/** Every fully covered pixel of the painter drawn alone must show unchanged in the panel: its
    position and colours, whatever lies below. Returns the number of such pixels. */
int expectPainterAt (const juce::Image& panel, const std::function<void (juce::Graphics&)>& painter)
{
    auto reference = kittest::blankImage (panel.getWidth(), panel.getHeight());
    {
        // The block ends the Graphics before the pixels of the reference are read.
        juce::Graphics g (reference);
        painter (g);
    }
    int compared = 0, wrong = 0;
    for (int y = 0; y < reference.getHeight(); ++y)
        for (int x = 0; x < reference.getWidth(); ++x)
        {
            const auto r = reference.getPixelAt (x, y);
            // Partly covered pixels, such as antialiased edges, mix with what lies below them in
            // the panel, so only opaque ones can be compared.
            if (r.getAlpha() != 255)
                continue;
            // Callers require a minimum of this count. A painter that left no opaque pixel would
            // otherwise pass without any comparison.
            ++compared;
            if (panel.getPixelAt (x, y) != r && wrong++ < 3)
                ADD_FAILURE() << "at " << x << ", " << y << ": " << kittest::hex (panel.getPixelAt (x, y))
                              << " instead of " << kittest::hex (r);
        }
    EXPECT_EQ (wrong, 0);
    return compared;
}

/** The box around the pixels of an area brighter than the dark panel surfaces. */
juce::Rectangle<int> inkBox (const juce::Image& image, juce::Rectangle<int> area, int threshold = 70)
{
    juce::Rectangle<int> box;
    // Callers may pass areas that reach past the image; only the part inside it is searched.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // The brightest channel decides, so coloured ink counts like white. The limit itself
            // is not ink: at 70, a pixel needs a channel of 71 or more. If none has it, the box
            // stays empty.
            if (juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) > threshold)
                box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({x, y, 1, 1});
        }
    return box;
}

bool sameArea (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    return kittest::samePixels (a.getClippedImage (area), b.getClippedImage (area));
}

// The edges of the box are rounded to whole pixels, then one pixel of slack is given left and
// right but none above or below. A box from y = 101.76 with height 12 allows rows 102 to 113.
void expectInside (juce::Rectangle<int> ink, juce::Rectangle<float> box, const char* what)
{
    EXPECT_FALSE (ink.isEmpty()) << what;
    EXPECT_TRUE (box.toNearestIntEdges().expanded (1, 0).contains (ink))
        << what << ": " << ink.toString() << " outside " << box.toString();
}

// Sits in the unnamed namespace, so it does not clash with the struct of the same name in
// EditorPaintCacheTest.cpp.
struct RevealedRig : EditorRig
{
    RevealedRig() { reveal(); }
};
} // namespace

TEST (EditorPainting, FaceplateLogoDividerAndTitleSitWhereTheLayoutPutsThem)
{
    RevealedRig rig;
    const auto image = paintOnly (rig.ed());

    EXPECT_GT (expectPainterAt (image,
                                [] (juce::Graphics& g) {
                                    zelkui::drawLogo (g, {48.0f, 48.0f}, 20.0f);
                                }),
               0);

    // The divider must be one pixel wide: rows 31 to 64 of column 80 have its exact colour, while
    // the columns beside it and rows 29 and 66 do not. Rows 30 and 65 are left open.
    for (int y = 31; y < 65; ++y)
        ASSERT_EQ (image.getPixelAt (80, y), juce::Colour (0xff3a3d41)) << y;
    EXPECT_NE (image.getPixelAt (80, 29), juce::Colour (0xff3a3d41));
    EXPECT_NE (image.getPixelAt (80, 66), juce::Colour (0xff3a3d41));
    EXPECT_NE (image.getPixelAt (79, 48), juce::Colour (0xff3a3d41));
    EXPECT_NE (image.getPixelAt (81, 48), juce::Colour (0xff3a3d41));

    // The title starts at the box's left edge and is centred on its 24 px height.
    const auto title = inkBox (image, {84, 24, 300, 40});
    EXPECT_GE (title.getX(), 94);
    EXPECT_LE (title.getX(), 96);
    EXPECT_NEAR (title.toFloat().getCentreY(), 48.0f, 1.5f);
    EXPECT_LT (title.getRight(), 94 + 120);
}

// The first cell ends at 44 + 34 = 78 and the second starts at 90, which gives the gap of 12
// pixels.
TEST (EditorPainting, TheProgramNumberFillsTwoEqualCellsTwelvePixelsApart)
{
    struct Case
    {
        int programIndex;
        const char* digits;
    };
    RevealedRig rig;
    auto& e = rig.ed();
    // Index -1 means that nothing is selected, and the display is then expected to show 01, as for
    // the first program.
    for (const auto c : {Case{0, "01"}, Case{2, "03"}, Case{4, "05"}, Case{-1, "01"}})
    {
        SCOPED_TRACE (c.digits);
        // Nothing else is called before painting, so the digits have to follow the selection of
        // the box by themselves.
        e.programBox.setSelectedItemIndex (c.programIndex, juce::dontSendNotification);
        const auto image = paintOnly (e);
        const juce::Colour red (0xffff3b2f);
        EXPECT_GT (expectPainterAt (image,
                                    [&] (juce::Graphics& g)
                                    {
                                        zelkui::drawSevenSegmentDigit (g, c.digits[0], {44, 96, 34, 64}, red);
                                        zelkui::drawSevenSegmentDigit (g, c.digits[1], {90, 96, 34, 64}, red);
                                    }),
                   100);
    }
}

// The origin follows from the dot pitch of 4.625 and the display centre at 436, 128: 47 pitches to
// the left give 218.625 and 7.5 pitches up give 93.3125. The second line lies 9 pitches lower, at
// 134.9375.
TEST (EditorPainting, DotMatrixLinesStartAtTheCentredOrigin)
{
    RevealedRig rig;
    auto& e = rig.ed();
    e.displayLine1 = "ABCDEFGHIJKLMNOP";
    // One character shorter than the first line, yet expected at the same x: the lines are not
    // centred one by one.
    e.displayLine2 = "R DELAY=250.0MS";
    const auto image = paintOnly (e);
    const juce::Colour green (0xff8dbf94);

    EXPECT_GT (expectPainterAt (
                   image,
                   [&] (juce::Graphics& g)
                   {
                       zelkui::drawDotMatrixText (g, e.displayLine1, {218.625f, 93.3125f}, 4.625f, green);
                       zelkui::drawDotMatrixText (g, e.displayLine2, {218.625f, 134.9375f}, 4.625f, green);
                   }),
               200);
}

TEST (EditorPainting, MetersShowLevelsAndHeldPeaksInTheirBars)
{
    RevealedRig rig;
    auto& e = rig.ed();
    const float levels[3] = {0.5f, 1.0f, 0.05f}, holds[3] = {0.8f, 1.0f, 0.3f};
    for (int k = 0; k < 3; ++k)
    {
        // Levels and holds are written straight into the editor and no tick follows, so the bars
        // show exactly these values.
        e.levels[k] = levels[k];
        e.peakHolds[k] = holds[k];
    }
    const auto image = paintOnly (e);

    const juce::Rectangle<float> bars[3] = {{744, 104, 11, 64}, {793, 104, 11, 64}, {809, 104, 11, 64}};
    EXPECT_GT (expectPainterAt (image,
                                [&] (juce::Graphics& g)
                                {
                                    for (int k = 0; k < 3; ++k)
                                        zelkui::drawLevelMeter (g, bars[k],
                                                                zelkui::meterProportion (levels[k]),
                                                                zelkui::meterProportion (holds[k]));
                                }),
               100);

    // Scale marks centred on the heights where the bars show 0, -12 and -48 dB; titles over the bars.
    for (const float y : {101.76f, 116.82f, 162.0f})
    {
        // The bars end at x = 755 and start again at 793, so this strip from 757 to 791 holds the
        // marks without any ink of the bars. It begins about 3 pixels above the text box to catch
        // a mark that sits too high.
        const auto ink = inkBox (image, juce::Rectangle<int> (757, juce::roundToInt (y) - 3, 34, 18));
        expectInside (ink, {757.0f, y, 34.0f, 12.0f}, "scale mark");
        EXPECT_NEAR (ink.toFloat().getCentreX(), 774.0f, 3.0f);
        // The middle of each 12 pixel text box is the height of its level: 162 + 6 = 168 is the
        // lower end of the bars, 104 + 64.
        EXPECT_NEAR (ink.toFloat().getCentreY(), y + 6.0f, 1.5f);
    }
    const auto in = inkBox (image, {735, 84, 28, 18});
    expectInside (in, {735.5f, 87.0f, 28.0f, 12.0f}, "IN");
    EXPECT_NEAR (in.toFloat().getCentreX(), 749.5f, 1.5f);
    const auto out = inkBox (image, {787, 84, 39, 18});
    expectInside (out, {787.0f, 87.0f, 39.0f, 12.0f}, "OUT");
    // 806.5 is the middle of the two output bars together, which reach from 793 to 820. IN is
    // centred on its single bar in the same way, at 744 + 5.5.
    EXPECT_NEAR (out.toFloat().getCentreX(), 806.5f, 1.5f);
}

TEST (EditorPainting, CaptionRowsFooterAndKnobLabels)
{
    RevealedRig rig;
    auto& e = rig.ed();
    const auto image = paintOnly (e);

    // The search area is higher than the box on both sides, so that ink outside the box is found
    // and reported rather than cut off.
    struct Caption
    {
        const char* what;
        juce::Rectangle<float> box;
        juce::Rectangle<int> search;
    };
    const Caption captions[] = {
        {"PROGRAM", {28, 186, 112, 10}, {28, 180, 112, 22}},
        {"PROGRAM / PARAMETER", {152, 186, 568, 10}, {152, 180, 568, 22}},
        {"LEVEL dB", {722, 186, 120, 10}, {722, 180, 120, 22}},
    };
    for (const auto& c : captions)
    {
        const auto ink = inkBox (image, c.search);
        expectInside (ink, c.box, c.what);
        EXPECT_NEAR (ink.toFloat().getCentreX(), c.box.getCentreX(), 2.0f) << c.what;
    }

    // Section captions: the rule with its hooks spans the area.
    for (const auto area : {e.programKeyArea, e.editArea, e.outputArea})
    {
        // Searches 4 pixels beyond both ends of the area, so a rule that is too long shows as well
        // as one that is too short.
        const auto ink =
            inkBox (image, juce::Rectangle<int> ((int) area.getX() - 4, 204, (int) area.getWidth() + 8, 16));
        expectInside (ink, {area.getX(), 212.0f, area.getWidth(), 10.0f}, "section caption");
        EXPECT_LE (ink.getX(), (int) area.getX() + 1);
        EXPECT_GE (ink.getRight(), (int) area.getRight() - 1);
    }

    // The lower threshold also catches dimmer ink than the captions need.
    const auto footer = inkBox (image, {14, 350, 832, 40}, 60);
    expectInside (footer, {32, 368, 420, 14}, "footer");
    EXPECT_LE (footer.getX(), 34);
    EXPECT_NEAR (footer.toFloat().getCentreY(), 375.0f, 1.5f);

    // Labels under the visible knobs only.
    for (auto& [id, entry] : e.knobs)
    {
        const auto k = entry->knob->getBounds();
        if (entry->knob->isVisible())
            expectInside (
                inkBox (image, {k.getX() - 10, k.getBottom() - 2, k.getWidth() + 20, 20}),
                {(float) k.getX() - 10.0f, (float) k.getBottom() + 1.0f, (float) k.getWidth() + 20.0f, 14.0f},
                entry->label.toRawUTF8());
    }
    // Hidden knobs never placed sit at the origin: nothing is drawn for them there.
    EXPECT_TRUE (inkBox (image, {0, 0, 12, 16}, 40).isEmpty());

    // Symphony's two columns leave the middle of the three-knob page empty.
    e.programBox.setSelectedItemIndex (3, juce::dontSendNotification);
    // The selection was changed without a notification, so the new layout has to be asked for by
    // hand before painting.
    e.resized();
    const auto symphony = paintOnly (e);
    // The gap is checked together with a stretch around it that must hold ink; a page without any
    // labels would pass the first check alone.
    EXPECT_TRUE (inkBox (symphony, {486, 319, 16, 14}).isEmpty());
    EXPECT_FALSE (inkBox (symphony, {403 - 10, 319, 100, 14}).isEmpty());
}

// Compares one caption area in three paints: plain, with DETAIL on, and with DETAIL's key hidden
// by the program. The first and last must be equal.
TEST (EditorPainting, TheMiddleCaptionSaysDetailOnlyWhileTheDetailKeyShowsAndIsOn)
{
    RevealedRig rig;
    auto& e = rig.ed();
    const juce::Rectangle<int> caption (376, 206, 260, 18);

    const auto edit = paintOnly (e);
    e.detailKey.setToggleState (true, juce::dontSendNotification);
    e.handleDetailToggle();
    const auto detail = paintOnly (e);
    EXPECT_FALSE (sameArea (edit, detail, caption));

    e.programBox.setSelectedItemIndex (2, juce::dontSendNotification); // Slap hides the key
    // The test does not switch the key off before this, so the caption has to return to its first
    // form because the key is hidden.
    e.resized();
    EXPECT_TRUE (sameArea (edit, paintOnly (e), caption));
}

TEST (EditorPainting, NightDimsOnlyTheSectionCaptionsAndKnobLabels)
{
    RevealedRig rig;
    auto& e = rig.ed();
    const auto day = paintOnly (e);
    e.nightKey.setToggleState (true, juce::dontSendNotification);
    e.handleNightToggle();
    const auto night = paintOnly (e);

    // Faceplate, title, displays, meters, display captions and footer stay as they were.
    for (const auto area : {juce::Rectangle<int> (0, 0, 860, 200), juce::Rectangle<int> (0, 340, 860, 64)})
        EXPECT_TRUE (sameArea (day, night, area)) << area.toString();

    // The caption rules and the labels fade to 0.08: almost nothing of them stands out any more.
    EXPECT_FALSE (inkBox (day, {20, 204, 820, 16}).isEmpty());
    // The night checks use 40 instead of the default 70, so even ink too dim to count by day would
    // fail here.
    EXPECT_TRUE (inkBox (night, {20, 204, 820, 16}, 40).isEmpty());
    EXPECT_FALSE (inkBox (day, {360, 318, 480, 16}).isEmpty());
    EXPECT_TRUE (inkBox (night, {360, 318, 480, 16}, 40).isEmpty());
}

TEST (EditorPainting, GlassLiesOverTheThreeDisplaysOnlyAndOnlyAfterTheReveal)
{
    // A plain EditorRig, because the first paint has to happen before reveal().
    EditorRig rig;
    auto& e = rig.ed();
    const auto paintOver = [&]
    {
        auto image = kittest::blankImage (860, 404);
        juce::Graphics g (image);
        e.paintOverChildren (g);
        return image;
    };
    EXPECT_EQ (kittest::inkedPixels (paintOver(), {0, 0, 860, 404}), 0);

    rig.reveal();
    const auto glass = paintOver();
    const int inside = kittest::inkedPixels (glass, {28, 78, 112, 100}) +
                       kittest::inkedPixels (glass, {152, 78, 568, 100}) +
                       kittest::inkedPixels (glass, {732, 78, 100, 100});
    EXPECT_GT (inside, 0);
    // The three display areas do not overlap, so their sum counts no pixel twice. If the whole
    // panel has the same count, no glass lies outside them.
    EXPECT_EQ (kittest::inkedPixels (glass, {0, 0, 860, 404}), inside);
}
