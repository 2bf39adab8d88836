#include "panelkit/Fonts.h"
#include "panelkit/Key.h"
#include "panelkit/Palette.h"

#include "HeadlessWindow.h"
#include "PixelProbe.h"

#include <gtest/gtest.h>

#include <vector>

using zelkui::cockpit::Key;

namespace
{
class KeyTest : public ::testing::Test
{
protected:
    juce::SharedResourcePointer<zelkui::Fonts> fonts;

    static juce::Image snapshot (Key& key) { return key.createComponentSnapshot (key.getLocalBounds()); }

    // The bounding box of the pixels in which two pictures differ.
    static juce::Rectangle<int> differences (const juce::Image& a, const juce::Image& b)
    {
        juce::Rectangle<int> box;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({x, y, 1, 1});
        return box;
    }

    // The face's vertical gradient at a pixel row.
    static juce::Colour faceAt (juce::Colour topColour, float top, float height, int row)
    {
        return topColour.interpolatedWith (juce::Colour (0xff18191b), ((float) row + 0.5f - top) / height);
    }
};
} // namespace

TEST_F (KeyTest, ConstructionSetsTheDefaults)
{
    Key key ("NIGHT", true, 0);
    EXPECT_EQ (key.getName(), juce::String ("NIGHT"));
    EXPECT_EQ (key.getButtonText(), juce::String ("NIGHT"));
    EXPECT_TRUE (key.hasLed);
    EXPECT_EQ (key.chevron, 0);
    EXPECT_EQ (key.isLit, nullptr);
    EXPECT_EQ (key.ledColour, juce::Colour (0xffff3b2f));
    EXPECT_FLOAT_EQ (key.labelHeight, 10.5f);
    EXPECT_TRUE (key.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (KeyTest, PressingSinksTheFaceOnePixelWhileTheUnderPlateStays)
{
    kittest::HeadlessWindow window (200, 100);
    Key key ("PREV", true, 0);
    key.setToggleState (true, juce::dontSendNotification); // a lit lamp moves with the face too
    key.setBounds (20, 20, 80, 30);
    window.addAndMakeVisible (key);

    window.moveMouseTo ({60.0f, 35.0f});
    ASSERT_TRUE (key.isOver());
    ASSERT_FALSE (key.isDown());
    const auto up = snapshot (key);

    window.moveMouseTo ({60.0f, 35.0f}, juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE (key.isDown());
    const auto down = snapshot (key);
    window.moveMouseTo ({60.0f, 35.0f});

    // Face, outline, top light, label and lamp: every row of the face, away from the rounded
    // corners, shows one row lower while pressed.
    for (int y = 0; y < 27; ++y)
        for (int x = 9; x < 71; ++x)
            ASSERT_EQ (down.getPixelAt (x, y + 1), up.getPixelAt (x, y)) << x << ", " << y;

    // Lamp and label are really in the compared rows.
    EXPECT_EQ (up.getPixelAt (14, 15), key.ledColour);
    EXPECT_EQ (down.getPixelAt (14, 16), key.ledColour);

    // The under-plate (0.5, 2.5, 79, 27) does not move: 2 px of it show below the raised face
    // (its last row half-covered), and the same last row shows below the pressed one.
    EXPECT_EQ (up.getPixelAt (40, 28), juce::Colour (0xff050505));
    EXPECT_EQ (down.getPixelAt (40, 29), up.getPixelAt (40, 29));
    EXPECT_NEAR (up.getPixelAt (40, 29).getAlpha(), 128, 2);
    EXPECT_LE (kittest::rgbDistance (up.getPixelAt (40, 29), juce::Colour (0xff050505)), 3);
    EXPECT_EQ (up.getPixelAt (40, 0).getAlpha(), 255);
    EXPECT_EQ (down.getPixelAt (40, 0).getAlpha(), 0);
}

TEST_F (KeyTest, HoverBrightensTheTopOfTheFace)
{
    kittest::HeadlessWindow window (200, 100);
    Key key ("DETAIL", false, 0);
    key.setBounds (20, 20, 80, 30);
    window.addAndMakeVisible (key);

    const float top = 0.5f, h = 27.0f;
    const juce::Colour brightened (0xff393b3e); // 255 - (255 - c) / 1.08 per channel, truncated

    const auto normal = snapshot (key);
    window.moveMouseTo ({60.0f, 35.0f});
    ASSERT_TRUE (key.isOver());
    const auto hovered = snapshot (key);

    for (const int row : {4, 14, 24})
    {
        SCOPED_TRACE ("row " + std::to_string (row));
        // Column 5 is clear of the label.
        EXPECT_LE (kittest::channelDistance (normal.getPixelAt (5, row),
                                             faceAt (zelkui::palette::keyFace, top, h, row)),
                   2);
        EXPECT_LE (kittest::channelDistance (hovered.getPixelAt (5, row), faceAt (brightened, top, h, row)),
                   2);
    }
}

TEST_F (KeyTest, InkColourFollowsHoverAndEnablement)
{
    struct Case
    {
        const char* name;
        bool hover, disabled, parentDisabled;
        juce::Colour ink;
    };

    const std::vector<Case> cases{
        {"normal", false, false, false, juce::Colour (0xffd9dbdd)},
        {"hovered", true, false, false, juce::Colour (0xffe4e6e8)},
        {"disabled", false, true, false, zelkui::palette::dimText},
        {"inside a disabled component", false, false, true, zelkui::palette::dimText},
        {"hovered inside a disabled component", true, false, true, zelkui::palette::dimText},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        kittest::HeadlessWindow window (300, 100);
        juce::Component parent;
        parent.setBounds (0, 0, 300, 100);
        window.addAndMakeVisible (parent);

        Key key ("HI", false, 0);
        key.labelHeight = 30.0f; // big enough for fully inked stems
        key.setBounds (20, 20, 200, 60);
        parent.addAndMakeVisible (key);
        key.setEnabled (!c.disabled);
        parent.setEnabled (!c.parentDisabled);

        if (c.hover)
            window.moveMouseTo ({120.0f, 50.0f});

        const auto image = snapshot (key);
        const auto ink = kittest::strongestInk (image, {40, 10, 120, 38}, zelkui::palette::keyFace);
        EXPECT_EQ (ink, c.ink) << kittest::hex (ink);
    }
}

TEST_F (KeyTest, LampFollowsIsLitWhenSetAndTheToggleStateOtherwise)
{
    struct Case
    {
        const char* name;
        int isLit; // -1 unset, 0 returns false, 1 returns true
        bool toggle;
        bool lit;
    };

    const std::vector<Case> cases{
        {"no isLit, toggle off", -1, false, false},
        {"no isLit, toggle on", -1, true, true},
        {"isLit false overrides the toggle", 0, true, false},
        {"isLit true overrides the toggle", 1, false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Key key ("PROG 1", true, 0);
        key.setBounds (0, 0, 80, 30);
        key.ledColour = juce::Colour (0xff8dbf94);
        key.setToggleState (c.toggle, juce::dontSendNotification);
        if (c.isLit >= 0)
            key.isLit = [lit = c.isLit == 1] { return lit; };

        // Lamp at (13.5, top + h / 2) = (13.5, 14), diameter 6.
        const auto image = snapshot (key);
        EXPECT_EQ (image.getPixelAt (14, 15), c.lit ? key.ledColour : juce::Colour (0xff3a2a28));
    }
}

TEST_F (KeyTest, LabelIsCentredWithoutALampAndStartsAfterIt)
{
    const auto labelInk = [] (bool hasLed, int width)
    {
        Key withText ("HI", hasLed, 0), withoutText ("", hasLed, 0);
        withText.setBounds (0, 0, width, 30);
        withoutText.setBounds (0, 0, width, 30);
        return differences (snapshot (withText), snapshot (withoutText));
    };

    // No lamp: centred over (10.5, w - 20) with w = width - 1.
    const auto centred = labelInk (false, 121);
    ASSERT_FALSE (centred.isEmpty());
    EXPECT_NEAR ((float) centred.getX() + (float) centred.getWidth() / 2.0f, 10.5f + 100.0f / 2.0f, 1.5f);

    // A lamp moves the label's left edge 12 px right, to 22.5, and aligns it left.
    const auto afterLamp = labelInk (true, 121);
    ASSERT_FALSE (afterLamp.isEmpty());
    EXPECT_GE (afterLamp.getX(), 22);
    EXPECT_LE (afterLamp.getX(), 24);

    // With fewer than 12 px of label width the shift takes it all: no label.
    EXPECT_TRUE (labelInk (true, 30).isEmpty());
    EXPECT_FALSE (labelInk (false, 60).isEmpty());
}

TEST_F (KeyTest, ChevronKeysPointUpOrDownAndShowNothingElse)
{
    Key blank ("", false, 0);
    blank.setBounds (0, 0, 40, 30);
    const auto face = snapshot (blank);

    // cx = 20, cy = 14; the apex is 2.25 px above the centre for -1 and below it for +1.
    for (const int chevron : {-1, 1})
    {
        SCOPED_TRACE ("chevron " + std::to_string (chevron));
        Key key ("UP", true, chevron);
        key.setToggleState (true, juce::dontSendNotification);
        key.setBounds (0, 0, 40, 30);
        const auto image = snapshot (key);

        const int apexRow = chevron < 0 ? 11 : 16;
        const int openRow = chevron < 0 ? 16 : 11;
        EXPECT_GT (kittest::channelDistance (image.getPixelAt (20, apexRow), face.getPixelAt (20, apexRow)),
                   60);
        EXPECT_EQ (image.getPixelAt (20, openRow), face.getPixelAt (20, openRow));

        // No lamp and no label, whatever hasLed and the text say.
        Key plain ("", false, chevron);
        plain.setBounds (0, 0, 40, 30);
        EXPECT_TRUE (kittest::samePixels (image, snapshot (plain)));
    }
}
