// The preset readout on its own: its clicks, its text box and its arrow.
#include "editor/OrvoEditor.h"

#include "panelkit/Fonts.h"
#include "panelkit/HeadlessWindow.h"
#include "panelkit/PixelProbe.h"

#include <gtest/gtest.h>

namespace
{
// The fonts are declared first and so are destroyed last, after the window and the readout that
// may draw with them.
struct ReadoutRig
{
    ReadoutRig()
    {
        readout.setBounds (20, 10, 196, 30);
        window.addAndMakeVisible (readout);
        // The callback holds a pointer to this rig, so the rig must stay where it was built: a
        // copy would still count clicks in the first one.
        readout.onClick = [this] { ++clicks; };
    }
    ~ReadoutRig() { window.removeChildComponent (&readout); }

    // Turns a point in the readout's own coordinates into one in the window, using the offset
    // given to setBounds: at (100, 15) is (120, 25) in the window. The two must change together.
    juce::Point<float> at (float x, float y) { return {20.0f + x, 10.0f + y}; }

    // Paints straight into an image of the readout's size, without the window's offset, so pixel
    // positions in the tests are the readout's own. The size has to match setBounds.
    juce::Image paint()
    {
        auto image = kittest::blankImage (196, 30);
        kittest::paintAsIfPointerWereReal (
            [&]
            {
                juce::Graphics g (image);
                readout.paint (g);
            });
        return image;
    }

    juce::SharedResourcePointer<zelkui::Fonts> fonts;
    kittest::HeadlessWindow window{240, 60};
    OrvoEditor::Readout readout;
    int clicks = 0;
};

/** The box around the pixels of an area that are greener than they are red: the preset text. */
juce::Rectangle<int> greenInk (const juce::Image& image, juce::Rectangle<int> area)
{
    // Stays empty when no pixel qualifies, which is how the tests recognise that no text was
    // drawn.
    juce::Rectangle<int> box;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // The margin of 30 over red keeps greys out, however bright they are. The first hit
            // replaces the box, because a union with the default rectangle at (0, 0) would stretch
            // it to the image's corner.
            if (c.getGreen() > 90 && c.getGreen() > c.getRed() + 30)
                box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({x, y, 1, 1});
        }
    return box;
}

// Looks at red alone, which is enough to rank the greys of the arrow. An empty area gives 0.
int brightest (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, (int) image.getPixelAt (x, y).getRed());
    return best;
}
} // namespace

TEST (Readout, StartsEmptyWithAPointingHand)
{
    OrvoEditor::Readout readout;
    EXPECT_EQ (readout.text, nullptr);
    EXPECT_EQ (readout.onClick, nullptr);
    EXPECT_TRUE (readout.getTooltip().isEmpty());
    EXPECT_TRUE (readout.getName().isEmpty());
    EXPECT_TRUE (readout.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (Readout, AClickWithoutADragOpensWithEitherButtonADragDoesNot)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys button;
        float dragBy;
        int clicks;
    };
    const Case cases[] = {
        {"left click", juce::ModifierKeys::leftButtonModifier, 0.0f, 1},
        {"right click", juce::ModifierKeys::rightButtonModifier, 0.0f, 1},
        {"left drag", juce::ModifierKeys::leftButtonModifier, 30.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ReadoutRig rig;
        // Hover, press, move with the button held, release: the button argument is what turns a
        // move into a press or a drag. With dragBy at 0 the third step stays on the spot, and with
        // 30 the release comes at x = 130.
        rig.window.moveMouseTo (rig.at (100, 15));
        rig.window.moveMouseTo (rig.at (100, 15), c.button);
        EXPECT_EQ (rig.clicks, 0); // nothing on the press itself
        rig.window.moveMouseTo (rig.at (100 + c.dragBy, 15), c.button);
        rig.window.moveMouseTo (rig.at (100 + c.dragBy, 15));
        EXPECT_EQ (rig.clicks, c.clicks);
    }

    ReadoutRig rig;
    // Calling an empty std::function throws, so the readout has to check for a handler before it
    // reports the click.
    rig.readout.onClick = nullptr;
    rig.window.moveMouseTo (rig.at (100, 15));
    rig.window.moveMouseTo (rig.at (100, 15), juce::ModifierKeys::leftButtonModifier);
    rig.window.moveMouseTo (rig.at (100, 15)); // and nothing breaks
}

TEST (Readout, TheTextStartsInItsBoxAndIsCutAtItsEnd)
{
    ReadoutRig rig;
    EXPECT_TRUE (greenInk (rig.paint(), {0, 0, 196, 30}).isEmpty()); // no text provider: no text

    rig.readout.text = [] { return juce::String ("HALL 2.6"); };
    const auto shortName = greenInk (rig.paint(), {0, 0, 196, 30});
    EXPECT_GE (shortName.getX(), 65); // its glow reaches 1 px left of the box
    EXPECT_LE (shortName.getX(), 68);
    // Half of the 30 px height: the text is centred vertically, give or take the shape of its
    // letters.
    EXPECT_NEAR (shortName.toFloat().getCentreY(), 15.0f, 1.5f);

    rig.readout.text = [] { return juce::String ("A VERY LONG PRESET NAME INDEED"); };
    const auto longName = rig.paint();
    const auto ink = greenInk (longName, {0, 0, 196, 30});
    // The box starts at x = 66 and is 106 px wide, so it ends at 172. The extra pixel leaves room
    // for the glow on the right.
    EXPECT_LE (ink.getRight(), 66 + 106 + 1);
    EXPECT_GT (ink.getRight(), 160); // runs to the end of the box
}

TEST (Readout, TheArrowBrightensWhileTheMouseIsOverTheReadout)
{
    ReadoutRig rig;
    const juce::Rectangle<int> arrow (178, 12, 11, 8); // tip at (183, 17)

    const auto away = rig.paint();
    rig.window.moveMouseTo (rig.at (100, 15));
    const auto over = rig.paint();
    rig.window.moveMouseAway();
    const auto awayAgain = rig.paint();

    // One pixel above the tip, in the arrow's middle column.
    const auto colourAt = [] (const juce::Image& image) { return image.getPixelAt (183, 16); };
    EXPECT_LE (kittest::rgbDistance (colourAt (away), juce::Colour (0xff8e9297)), 40)
        << kittest::hex (colourAt (away));
    // The two expected greys lie 81 to 86 apart in each channel, about twice the tolerance of 40.
    EXPECT_LE (kittest::rgbDistance (colourAt (over), juce::Colour (0xffe4e6e8)), 40)
        << kittest::hex (colourAt (over));
    // Leaving the readout must restore the first picture exactly, with nothing of the hover left
    // behind.
    EXPECT_TRUE (kittest::samePixels (away, awayAgain));
    EXPECT_GT (brightest (over, arrow), brightest (away, arrow));
}
