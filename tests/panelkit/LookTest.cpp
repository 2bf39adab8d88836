/*
 * Checks the look by asking it for colours, fonts and sizes and by having it draw into blank
 * images whose pixels are then probed. Expected colours are mostly literals or palette entries, so
 * a changed shade shows up as a failure. Where the result depends on hover or keyboard focus, the
 * component is placed in a HeadlessWindow and its pointer or focus is moved before drawing. A
 * drawing test usually closes the scope of its Graphics before reading pixels, so that the drawing
 * is finished by then. Components that were given the fixture's look are detached from it before
 * the test ends.
 */
#include "panelkit/Fonts.h"
#include "panelkit/Look.h"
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
const juce::Colour windowBackground{0xff20201e};
const juce::Colour sunkenFill{0xff1b1b19};
const juce::Colour highlightFill{0xff3a2a1e};
// Stands for a pixel nothing was drawn on, and is passed to the probes as the background of an
// otherwise empty image.
const juce::Colour transparent{0x00000000};

// For text with bytes above 127: juce::String built directly from a char pointer expects plain
// ASCII.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// A new fixture is made for each test, so colours or state changed in one look cannot reach the
// next test. The fonts are declared first and therefore outlive the look.
class LookTest : public ::testing::Test
{
protected:
    juce::SharedResourcePointer<zelkui::Fonts> fonts;
    zelkui::Look look;

    // Most draws take a component only for its state; the look reads no colour id of it.
    juce::Image drawMenuItem (juce::Rectangle<int> area, bool separator, bool active, bool highlighted,
                              bool ticked, const juce::String& text = "HHHH", bool extras = false)
    {
        // Sized by the right and bottom edges rather than width and height, so an area that does
        // not start at the origin still fits.
        auto image = blankImage (area.getRight(), area.getBottom());
        juce::Graphics g (image);
        const juce::Colour red (0xffff0000);
        juce::DrawableRectangle icon;
        icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 10, 10)));
        // The one extras flag turns on the sub-menu arrow, the shortcut text, the icon and the
        // item's own colour together. The icon and the colour are passed by address and only have
        // to live through this call.
        look.drawPopupMenuItem (g, area, separator, active, highlighted, ticked, extras, text,
                                extras ? "Ctrl+Z" : "", extras ? &icon : nullptr, extras ? &red : nullptr);
        return image;
    }
};
} // namespace

TEST_F (LookTest, PaletteHoldsTheNamedColours)
{
    struct Entry
    {
        const char* name;
        juce::Colour colour;
        juce::uint32 argb;
    };

    const std::vector<Entry> entries{
        {"mutedText", palette::mutedText, 0xff8a877e},
        {"text", palette::text, 0xffeae8dc},
        {"dimText", palette::dimText, 0xff8e9297},
        {"outline", palette::outline, 0xff3c3c38},
        {"toggleOn", palette::toggleOn, 0xff6fb3a0},
        {"keyFace", palette::keyFace, 0xff2a2c2f},
        {"amber", palette::amber, 0xffcb7941},
        {"green", palette::green, 0xff8dbf94},
        {"white", palette::white, 0xffffffff},
        {"black", palette::black, 0xff000000},
        {"tick", palette::tick, 0xff6e7378},
        {"separator", palette::separator, 0xff252523},
        {"red", palette::red, 0xffff5a4d},
        {"labelText", palette::labelText, 0xffb9b6aa},
    };

    // The name is streamed into the failure message, as one loop covers the whole table.
    for (const auto& e : entries)
        EXPECT_EQ (e.colour.getARGB(), e.argb) << e.name;
}

TEST_F (LookTest, ConstructorInstallsTheColourTable)
{
    struct Entry
    {
        const char* name;
        int id;
        juce::uint32 argb;
    };

    // The slider's box has a fully transparent background and outline, so outside editing its
    // value appears as bare text on whatever lies behind it.
    const std::vector<Entry> entries{
        {"window background", juce::ResizableWindow::backgroundColourId, 0xff20201e},
        {"menu background", juce::PopupMenu::backgroundColourId, 0xff20201e},
        {"menu text", juce::PopupMenu::textColourId, 0xffeae8dc},
        {"menu highlight", juce::PopupMenu::highlightedBackgroundColourId, 0xff3a2a1e},
        {"menu highlighted text", juce::PopupMenu::highlightedTextColourId, 0xffcb7941},
        {"menu header", juce::PopupMenu::headerTextColourId, 0xffb9b6aa},
        {"combo text", juce::ComboBox::textColourId, 0xffeae8dc},
        {"combo background", juce::ComboBox::backgroundColourId, 0xff262624},
        {"combo outline", juce::ComboBox::outlineColourId, 0xff3c3c38},
        {"combo arrow", juce::ComboBox::arrowColourId, 0xffb9b6aa},
        {"label text", juce::Label::textColourId, 0xffeae8dc},
        {"editor background", juce::TextEditor::backgroundColourId, 0xff1b1b19},
        {"editor text", juce::TextEditor::textColourId, 0xffeae8dc},
        {"editor highlight", juce::TextEditor::highlightColourId, 0xff3a2a1e},
        {"editor highlighted text", juce::TextEditor::highlightedTextColourId, 0xffcb7941},
        {"editor outline", juce::TextEditor::outlineColourId, 0xff3c3c38},
        {"editor focused outline", juce::TextEditor::focusedOutlineColourId, 0xffcb7941},
        {"caret", juce::CaretComponent::caretColourId, 0xffcb7941},
        {"alert background", juce::AlertWindow::backgroundColourId, 0xff20201e},
        {"alert text", juce::AlertWindow::textColourId, 0xffeae8dc},
        {"alert outline", juce::AlertWindow::outlineColourId, 0xff3c3c38},
        {"button", juce::TextButton::buttonColourId, 0xff262624},
        {"button text off", juce::TextButton::textColourOffId, 0xffeae8dc},
        {"button text on", juce::TextButton::textColourOnId, 0xffcb7941},
        {"tooltip background", juce::TooltipWindow::backgroundColourId, 0xff20201e},
        {"tooltip text", juce::TooltipWindow::textColourId, 0xffeae8dc},
        {"bubble background", juce::BubbleComponent::backgroundColourId, 0xff20201e},
        {"bubble outline", juce::BubbleComponent::outlineColourId, 0xff3c3c38},
        {"slider box text", juce::Slider::textBoxTextColourId, 0xffeae8dc},
        {"slider box background", juce::Slider::textBoxBackgroundColourId, 0x00000000},
        {"slider box outline", juce::Slider::textBoxOutlineColourId, 0x00000000},
        {"slider box highlight", juce::Slider::textBoxHighlightColourId, 0xff3a2a1e},
    };

    for (const auto& e : entries)
    {
        // Asked separately because findColour also returns a colour for an id that was never set,
        // which would hide a missing entry behind a wrong value.
        EXPECT_TRUE (look.isColourSpecified (e.id)) << e.name;
        EXPECT_EQ (look.findColour (e.id).getARGB(), e.argb) << e.name;
    }
}

TEST_F (LookTest, FontsAndMetricsComeFromTheEmbeddedFaces)
{
    // Passed only because the font getters take a component; none of them is shown or given a
    // size.
    juce::TextButton button;
    juce::ComboBox box;
    juce::Slider slider;

    struct Entry
    {
        const char* name;
        juce::Font font;
        // Index into the shared Fonts object's faces.
        int slot;
        float height, kerning;
    };

    const std::vector<Entry> entries{
        {"text button", look.getTextButtonFont (button, 24), 2, 10.5f, 0.08f},
        {"alert title", look.getAlertWindowTitleFont(), 2, 17.0f, 0.0f},
        {"alert message", look.getAlertWindowMessageFont(), 0, 14.0f, 0.0f},
        {"alert", look.getAlertWindowFont(), 1, 13.0f, 0.0f},
        {"popup menu", look.getPopupMenuFont(), 1, 14.5f, 0.0f},
        {"combo box", look.getComboBoxFont (box), 1, 15.0f, 0.0f},
        {"slider popup", look.getSliderPopupFont (slider), 4, 13.0f, 0.0f},
    };

    for (const auto& e : entries)
    {
        SCOPED_TRACE (e.name);
        // Compares typeface pointers, so the font must use the very face held by the shared fonts
        // and not another one with the same name.
        EXPECT_EQ (e.font.getTypefacePtr().get(), fonts->faces[(size_t) e.slot].get());
        EXPECT_FLOAT_EQ (e.font.getHeight(), e.height);
        // The kerning factor is a proportion of the font height: 0.08 at height 10.5 adds 0.84
        // pixels between letters.
        EXPECT_FLOAT_EQ (e.font.getExtraKerningFactor(), e.kerning);
    }

    EXPECT_EQ (look.getAlertWindowButtonHeight(), 30);
    EXPECT_EQ (look.getPopupMenuBorderSize(), 5);
    EXPECT_EQ (look.getSliderPopupPlacement (slider), (int) juce::BubbleComponent::above);
}

// The side is chosen for each axis on its own by comparing the anchor with the parent's centre.
// Right and below put the tip at anchor + (12, 18); left and above leave a gap of 12 and 8 between
// the tip and the anchor. Only afterwards is the result pushed back, or shrunk, into the parent.
TEST_F (LookTest, TooltipOpensAwayFromTheNearerEdgesAndStaysInsideTheParent)
{
    const juce::String tip ("Pre-delay before the reverb");

    // The layout the tooltip is measured with.
    juce::AttributedString string;
    string.append (tip, zelkui::makeSansFont (13.0f, 0, 0.0f), palette::text);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (string, 280.0f);
    // The text size is cut to whole pixels before the padding is added, so a text 203.7 wide gives
    // a tip 223 wide.
    const int w = (int) layout.getWidth() + 20;
    const int h = (int) layout.getHeight() + 14;
    // The last check needs a tip larger than its 30 x 12 parent. This settles the width, and the
    // padding alone makes the height at least 14.
    ASSERT_GT (w, 40);

    const juce::Rectangle<int> parent (50, 40, 600, 400); // centre (350, 240)

    struct Case
    {
        const char* name;
        juce::Point<int> anchor;
        juce::Rectangle<int> expected;
    };

    // The centre itself still counts as left and upper, so (350, 240) opens right and below while
    // (351, 241) flips both axes. The last case flips only the vertical one.
    const std::vector<Case> cases{
        {"upper left quarter: right and below", {100, 100}, {112, 118, w, h}},
        {"lower right quarter: left and above", {600, 400}, {600 - w - 12, 400 - h - 8, w, h}},
        {"exactly at the centre: right and below", {350, 240}, {362, 258, w, h}},
        {"one past the centre: left and above", {351, 241}, {351 - w - 12, 241 - h - 8, w, h}},
        {"centre column, lower half: right and above", {350, 300}, {362, 300 - h - 8, w, h}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (look.getTooltipBounds (tip, c.anchor, parent), c.expected);
    }

    // Moved back inside a parent that is only just larger than the tip.
    const juce::Rectangle<int> narrow (0, 0, w + 30, 300);
    // 25 + 12 = 37 would run 7 past the right edge of a parent w + 30 wide, so x becomes 30.
    // Vertically there is room, and y stays at 10 + 18 = 28.
    EXPECT_EQ (look.getTooltipBounds (tip, {25, 10}, narrow), juce::Rectangle<int> (30, 28, w, h));
    const juce::Rectangle<int> low (0, 0, 400, h + 20);
    // Here the height is what runs out: 5 + 18 = 23 is 3 too low for a parent h + 20 high, so y
    // becomes 20, while x stays at 10 + 12 = 22.
    EXPECT_EQ (look.getTooltipBounds (tip, {10, 5}, low), juce::Rectangle<int> (22, 20, w, h));

    // Shrunk to a parent smaller than the tip.
    const juce::Rectangle<int> tiny (5, 5, 30, 12);
    // With no room in either direction the tip takes exactly the parent's position and size.
    EXPECT_EQ (look.getTooltipBounds (tip, {10, 10}, tiny), tiny);
}

TEST_F (LookTest, TooltipIsAFilledPillWithTheTextInsetAndNoOutline)
{
    const int width = 220, height = 34;
    auto image = blankImage (width, height);
    {
        juce::Graphics g (image);
        look.drawTooltip (g, "HHHH HHHH", width, height);
    }

    // Top and left edges away from the corners are pure fill: no outline.
    EXPECT_EQ (hex (pixelAt (image, width / 2, 0)), hex (sunkenFill));
    // The edge pixel equals the fill exactly, which an outline or a half-covered edge would not
    // give.
    EXPECT_EQ (hex (pixelAt (image, 0, height / 2)), hex (sunkenFill));
    EXPECT_LT (pixelAt (image, 0, 0).getAlpha(), 255) << "corners are rounded";

    // The text sits in the inset area: nothing but fill above row 7 or left of column 9.
    EXPECT_EQ (hex (strongestInk (image, {5, 1, width - 10, 6}, sunkenFill)), hex (sunkenFill));
    // strongestInk returns the background itself when the area holds nothing else, so equality
    // with the fill means no text reached this strip.
    EXPECT_EQ (hex (strongestInk (image, {3, 3, 6, height - 6}, sunkenFill)), hex (sunkenFill));
    // The inset of 10 and 7 is half of the 20 and 14 that getTooltipBounds adds around the text.
    // The tolerance allows for antialiasing, which can keep even the strongest pixel short of the
    // pure text colour.
    EXPECT_LE (
        rgbDistance (strongestInk (image, {10, 7, width - 20, height - 14}, sunkenFill), palette::text), 24);
}

TEST_F (LookTest, PopupMenuItemSizes)
{
    // Has to use the same face and height as getPopupMenuFont, or the widths drift apart. A width
    // of 80.2 is rounded up to 81 and gives an item 129 wide.
    const auto textWidth = [] (const juce::String& s)
    { return (int) std::ceil (zelkui::makeSansFont (14.5f, 1, 0.0f).getStringWidthFloat (s)); };

    struct Case
    {
        const char* name;
        juce::String text;
        bool separator;
        // The menu's standard height has no influence: an item is 30 high for 17 and for 40 alike,
        // and a separator 9.
        int standardHeight;
        int width, height;
    };

    const std::vector<Case> cases{
        {"separator", "", true, 17, 50, 9},
        {"separator, tall menu", "Ignored", true, 40, 50, 9},
        {"item", "Large Hall", false, 17, textWidth ("Large Hall") + 48, 30},
        {"item, tall menu", "Large Hall", false, 40, textWidth ("Large Hall") + 48, 30},
        {"empty item", "", false, 24, 48, 30},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starts at values no size can have, so an output the look leaves unwritten fails the
        // checks.
        int w = -1, h = -1;
        look.getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, w, h);
        EXPECT_EQ (w, c.width);
        EXPECT_EQ (h, c.height);
    }
}

TEST_F (LookTest, PopupMenuItemStates)
{
    const juce::Rectangle<int> area (0, 0, 200, 30);

    struct Case
    {
        const char* name;
        bool active, highlighted, ticked;
        juce::Colour fill; // behind the text, at the right end of the item
        juce::Colour textColour;
    };

    // The cases fix an order of precedence for the text colour: inactive wins over highlighted,
    // and highlighted wins over ticked. The highlight fill needs an item that is both active and
    // highlighted.
    const std::vector<Case> cases{
        {"plain", true, false, false, transparent, palette::labelText},
        {"highlighted", true, true, false, highlightFill, palette::amber},
        {"ticked", true, false, true, transparent, palette::text},
        {"ticked and highlighted", true, true, true, highlightFill, palette::amber},
        {"inactive", false, false, false, transparent, palette::mutedText},
        {"inactive but highlighted: no fill", false, true, false, transparent, palette::mutedText},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = drawMenuItem (area, false, c.active, c.highlighted, c.ticked);

        // Column 180 lies to the right of the four letters, so only the item's background can be
        // there.
        EXPECT_EQ (hex (pixelAt (image, 180, 15)), hex (c.fill));
        // Without a tick this spot has to show the plain background, so the same probe covers both
        // outcomes.
        EXPECT_EQ (hex (pixelAt (image, 14, 14)), hex (c.ticked ? palette::amber : c.fill)) << "tick dot";
        EXPECT_LE (rgbDistance (strongestInk (image, {28, 2, 140, 26}, c.fill), c.textColour), 12);
        // Columns 20 to 26 lie between the tick dot and the text.
        EXPECT_EQ (hex (strongestInk (image, {20, 2, 7, 26}, c.fill)), hex (c.fill)) << "text starts at 28";

        // Sub-menu, shortcut, icon and a colour of the item's own change nothing.
        EXPECT_TRUE (
            samePixels (image, drawMenuItem (area, false, c.active, c.highlighted, c.ticked, "HHHH", true)));
    }

    // A separator is a thin rule across the middle, and nothing else.
    const auto separator = drawMenuItem ({0, 0, 200, 9}, true, true, true, true, "HHHH", true);
    // The rule stops 10 short of either side, although the item is also passed as highlighted and
    // ticked and with a text.
    EXPECT_EQ (inkedPixels (separator, {0, 0, 10, 9}), 0);
    EXPECT_EQ (inkedPixels (separator, {190, 0, 10, 9}), 0);
    // Rows 0 to 3 and 6 to 8 of the 9 are empty, which leaves only rows 4 and 5 for the rule.
    EXPECT_EQ (inkedPixels (separator, {0, 0, 200, 4}) + inkedPixels (separator, {0, 6, 200, 3}), 0);
    EXPECT_LE (
        rgbDistance (strongestInk (separator, {10, 4, 180, 2}, transparent), juce::Colour (0xff494947)), 3);
}

TEST_F (LookTest, PopupMenuBackgroundHasAFaintOutline)
{
    auto image = blankImage (120, 60);
    {
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, 120, 60);
    }
    EXPECT_EQ (hex (pixelAt (image, 60, 30)), hex (windowBackground));
    // 0x99 is 153 of 255, or 0.6, so the red channel comes to about 32 + 0.6 * (60 - 32) = 49.
    const auto edge = over (windowBackground, palette::outline.withAlpha ((juce::uint8) 0x99));
    // One point in the middle of each side, away from the corners.
    for (const auto& p : {juce::Point<int> (0, 30), juce::Point<int> (119, 30), juce::Point<int> (60, 0),
                          juce::Point<int> (60, 59)})
        EXPECT_LE (channelDistance (pixelAt (image, p.x, p.y), edge), 2) << p.toString();
}

TEST_F (LookTest, ButtonBackgroundStates)
{
    struct Case
    {
        const char* name;
        bool toggled, highlighted, down;
        juce::uint8 fillAlpha; // white
        bool amberOutline;
    };

    // Pressing outranks hovering: the fill is 20 with or without the highlight. The toggle state
    // leaves the fill alone and changes only the outline.
    const std::vector<Case> cases{
        {"normal", false, false, false, 5, false},   {"highlighted", false, true, false, 13, false},
        {"down", false, true, true, 20, false},      {"down only", false, false, true, 20, false},
        {"toggled on", true, false, false, 5, true}, {"toggled on, highlighted", true, true, false, 13, true},
    };

    // Set by the cases "normal" and "highlighted" and compared after the loop. 0.22 and 0.14 of
    // 255 are about 20 apart, so a difference of more than 10 leaves room for partial coverage of
    // the edge pixels.
    juce::Colour plainEdge, highlightedEdge;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button ("Go");
        // Odd sizes give the button a true middle pixel at (40, 12).
        button.setBounds (0, 0, 81, 25);
        button.setToggleState (c.toggled, juce::dontSendNotification);

        auto image = blankImage (81, 25);
        {
            juce::Graphics g (image);
            // Red is passed as the button's background colour, yet white is expected below, so the
            // look must not use it.
            look.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down);
        }

        EXPECT_EQ (hex (pixelAt (image, 40, 12)), hex (palette::white.withAlpha (c.fillAlpha)));

        // Along the top edge, the outline's own colour shows through the faint fill.
        const auto edge = strongestInk (image, {38, 0, 4, 3}, transparent);
        // A white outline over a white fill has equal red and blue at any alpha, whereas amber has
        // far more red than blue.
        if (c.amberOutline)
            EXPECT_LE (rgbDistance (edge, palette::amber), 20) << hex (edge);
        else
            EXPECT_LE (std::abs ((int) edge.getRed() - (int) edge.getBlue()), 2) << hex (edge);

        // Only the two untoggled, unpressed cases are kept, each in its own variable.
        if (!c.toggled && !c.down)
            (c.highlighted ? highlightedEdge : plainEdge) = edge;
    }
    // The outline is 0.22 white when highlighted, 0.14 when not.
    EXPECT_GT (highlightedEdge.getAlpha(), plainEdge.getAlpha() + 10);
}

TEST_F (LookTest, ToggleButtonSwitchAndText)
{
    struct Case
    {
        const char* name;
        bool on, highlighted;
        // A column of the track that the thumb leaves free: the thumb covers column 9 when off and
        // 23 when on, so the track is probed at the opposite end.
        int trackX;
        juce::Colour track, thumb, text;
    };

    const std::vector<Case> cases{
        {"off", false, false, 24, palette::white.withAlpha ((juce::uint8) 0x0a), palette::mutedText,
         palette::labelText},
        {"off, highlighted", false, true, 24, palette::white.withAlpha ((juce::uint8) 0x0a),
         palette::labelText, palette::text},
        {"on", true, false, 8, palette::toggleOn.withAlpha ((juce::uint8) 0x38), juce::Colour (0xff90c4b5),
         palette::text},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ToggleButton button ("HHHH");
        button.setBounds (0, 0, 120, 30);
        button.setToggleState (c.on, juce::dontSendNotification);
        auto image = blankImage (120, 30);
        {
            juce::Graphics g (image);
            look.drawToggleButton (g, button, c.highlighted, false);
        }

        // top = 30 / 2 - 8 = 7: track rows 7..22, thumb 10 x 10 at y = 10.
        EXPECT_LE (channelDistance (pixelAt (image, c.trackX, 15), c.track), 3)
            << hex (pixelAt (image, c.trackX, 15));
        // The colour must match exactly here, as the probe sits inside the opaque thumb and not on
        // its antialiased rim.
        EXPECT_EQ (hex (pixelAt (image, c.on ? 23 : 9, 15)), hex (c.thumb));
        EXPECT_EQ (pixelAt (image, 16, 4).getAlpha(), 0) << "nothing above the track";
        EXPECT_LE (rgbDistance (strongestInk (image, {40, 0, 80, 30}, transparent), c.text), 10);
        EXPECT_EQ (inkedPixels (image, {33, 0, 6, 30}), 0) << "text starts at 40";
    }

    // 40 wide leaves no room for text: only the switch is drawn.
    juce::ToggleButton narrow ("HHHH");
    // Text would start at 40, which is exactly where this button ends.
    narrow.setBounds (0, 0, 40, 30);
    // Wider than the button, so that text running past its right edge would be seen.
    auto image = blankImage (60, 30);
    {
        juce::Graphics g (image);
        look.drawToggleButton (g, narrow, false, false);
    }
    EXPECT_EQ (inkedPixels (image, {33, 0, 27, 30}), 0);
    // Guards against an empty drawing, which would pass the check above as well.
    EXPECT_GT (inkedPixels (image, {0, 0, 33, 30}), 300);
}

// The look takes hover and focus from the component and not from arguments, so the box has to sit
// in a window where both can really be set.
TEST_F (LookTest, ComboBoxFollowsHoverAndKeyboardFocus)
{
    HeadlessWindow window (400, 200);
    juce::ComboBox box;
    box.setLookAndFeel (&look);
    // A label accepts keyboard focus only when it is editable, which the label case below depends
    // on.
    box.setEditableText (true);
    box.setBounds (20, 20, 200, 30);
    window.addAndMakeVisible (box);

    // The label sits at (5, 1, width - 30, height - 2) in the combo box font.
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    // Stops the test here on failure, since the label is dereferenced from now on.
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (5, 1, 170, 28));
    EXPECT_EQ (label->getFont(), zelkui::makeSansFont (15.0f, 1, 0.0f));

    struct Case
    {
        const char* name;
        bool hover;
        int focus; // 0 none, 1 the box, 2 its label
        juce::Colour fill, arrow;
        bool amberOutline;
    };

    const std::vector<Case> cases{
        {"idle", false, 0, juce::Colour (0xff262624), palette::labelText, false},
        {"hovered", true, 0, juce::Colour (0xff2c2c2a), palette::text, false},
        {"focused", false, 1, juce::Colour (0xff262624), palette::labelText, true},
        {"label focused", false, 2, juce::Colour (0xff262624), palette::labelText, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Over the arrow, clear of the label.
        window.moveMouseTo (c.hover ? juce::Point<float> (205.0f, 35.0f)
                                    : juce::Point<float> (380.0f, 180.0f));
        // Focus carries over from the previous case, so each case begins by clearing it.
        juce::Component::unfocusAllComponents();
        if (c.focus == 1)
            box.grabKeyboardFocus();
        else if (c.focus == 2)
            label->grabKeyboardFocus();
        // The argument includes child components, so focus on the label counts as focus on the
        // box.
        ASSERT_EQ (box.hasKeyboardFocus (true), c.focus != 0);

        auto image = blankImage (200, 30);
        // Makes the look see the pointer of the headless window while it draws.
        paintAsIfPointerWereReal (
            [&]
            {
                juce::Graphics g (image);
                look.drawComboBox (g, 200, 30, false, 170, 0, 30, 30, box);
            });

        EXPECT_EQ (hex (pixelAt (image, 100, 15)), hex (c.fill));
        const auto edge = pixelAt (image, 100, 0);
        // Amber has 203 - 65 = 138 more red than blue and the plain outline only 4, so 80 tells
        // them apart even when the edge is blended.
        if (c.amberOutline)
            EXPECT_GT ((int) edge.getRed() - (int) edge.getBlue(), 80) << hex (edge);
        else
            EXPECT_EQ (hex (edge), hex (palette::outline));
        EXPECT_LE (rgbDistance (strongestInk (image, {176, 10, 16, 10}, c.fill), c.arrow), 16);
    }

    // Keyboard focus is shared by the whole process, so it is released here and does not reach
    // later tests.
    juce::Component::unfocusAllComponents();
    box.setLookAndFeel (nullptr);
}

// Compares whole images: the value box must look exactly like a reference text drawn with a real
// minus sign, in a colour that depends on whether the pointer is over the slider or its label.
TEST_F (LookTest, SliderValueLabelIsCentredWithATrueMinus)
{
    HeadlessWindow window (300, 200);
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    slider.setLookAndFeel (&look);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 86, 24);
    slider.setBounds (10, 10, 100, 130);
    window.addAndMakeVisible (slider);

    // Fetched only after the look and the box style are set, because a slider builds a new label
    // when either changes.
    auto* label = childLabel (slider);
    ASSERT_NE (label, nullptr);
    // The text holds an ordinary hyphen, which the look has to replace when drawing. Without a
    // notification the slider does not try to read it as a value.
    label->setText ("-12.0 dB", juce::dontSendNotification);
    // The label's bounds are relative to the slider, so the slider's position is added to get
    // window coordinates.
    const auto labelCentre = label->getBounds().getCentre().toFloat() + slider.getPosition().toFloat();

    const auto w = label->getWidth(), h = label->getHeight();
    const auto reference = [&] (juce::Colour colour)
    {
        // The literal is split after the three bytes of U+2212 because the digits 12 would
        // otherwise be read as part of the last hex escape.
        return centredText (w, h, zelkui::makeMonoFont (13.0f, 0, 0.0f), colour,
                            utf8 ("\xe2\x88\x92"
                                  "12.0 dB"));
    };
    // Redraws on each call, since the result depends on where the pointer is at that moment.
    const auto drawn = [&] { return paintedLabel (look, *label); };

    struct Case
    {
        const char* name;
        juce::Point<float> mouse;
        juce::Colour colour;
    };

    const std::vector<Case> cases{
        {"mouse elsewhere", {280.0f, 190.0f}, palette::labelText},
        {"mouse over the slider", {60.0f, 40.0f}, palette::text},
        {"mouse over the label", labelCentre, palette::text},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        window.moveMouseTo (c.mouse);
        EXPECT_TRUE (samePixels (drawn(), reference (c.colour)));
    }

    // While the label is being edited its editor draws; the look adds nothing.
    window.moveMouseAway();
    // The editor is a component of its own and is not part of what drawLabel paints, so the image
    // must stay empty.
    label->showEditor();
    ASSERT_TRUE (label->isBeingEdited());
    EXPECT_EQ (inkedPixels (drawn(), {0, 0, w, h}), 0);
    label->hideEditor (true);

    // This makes the slider replace its value box, so label must not be used after it.
    slider.setLookAndFeel (nullptr);
}

TEST_F (LookTest, LabelsOutsideSlidersAreDrawnByTheFramework)
{
    juce::Label label ("free", "");
    label.setBounds (0, 0, 60, 20);
    // The red background tells the two paths apart: the framework's drawing fills it, the look's
    // own does not.
    label.setColour (juce::Label::backgroundColourId, juce::Colours::red);
    auto image = blankImage (60, 20);
    {
        juce::Graphics g (image);
        look.drawLabel (g, label);
    }
    EXPECT_EQ (hex (pixelAt (image, 30, 10)), hex (juce::Colours::red));

    // The same label inside a slider is drawn by the look, which fills no background.
    juce::Slider slider;
    // Only the parent changes; the label keeps its size and its red background colour.
    slider.addAndMakeVisible (label);
    // A fresh image is needed, as the red from the first drawing would still be there.
    image = blankImage (60, 20);
    {
        juce::Graphics g (image);
        look.drawLabel (g, label);
    }
    EXPECT_EQ (pixelAt (image, 30, 10).getAlpha(), 0);
    // The label is a local variable that the slider does not own, so it is taken out again before
    // either goes away.
    slider.removeChildComponent (&label);
}

TEST_F (LookTest, SliderTextBoxIsMonospacedAndTransparent)
{
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    // The caller owns the label that createSliderTextBox returns.
    std::unique_ptr<juce::Label> label (look.createSliderTextBox (slider));
    ASSERT_NE (label, nullptr);

    EXPECT_EQ (label->getFont(), zelkui::makeMonoFont (13.0f, 0, 0.0f));
    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));

    struct Entry
    {
        const char* name;
        int id;
        juce::uint32 argb;
    };
    // The label has no parent here, so findColour cannot fall back on the slider for any of these.
    for (const auto& e : {Entry{"text", juce::Label::textColourId, 0xffb9b6aa},
                          Entry{"background", juce::Label::backgroundColourId, 0x00000000},
                          Entry{"outline", juce::Label::outlineColourId, 0x00000000},
                          Entry{"editing text", juce::Label::textWhenEditingColourId, 0xffeae8dc},
                          Entry{"editing background", juce::Label::backgroundWhenEditingColourId, 0xff1b1b19},
                          Entry{"editing outline", juce::Label::outlineWhenEditingColourId, 0xffcb7941}})
        EXPECT_EQ (label->findColour (e.id).getARGB(), e.argb) << e.name;
}

TEST_F (LookTest, ValueBubbleIsAShadowedPillWithoutOutline)
{
    // BubbleComponent leaves these two methods abstract. Their content does not matter, since the
    // test calls drawBubble directly and gives it the body.
    struct Bubble : public juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;

    const juce::Rectangle<float> body (20.0f, 20.0f, 100.0f, 30.0f);
    auto image = blankImage (140, 90);
    {
        juce::Graphics g (image);
        // The tip lies 30 below the body's bottom edge at y = 50, far enough that a pointer drawn
        // towards it would leave ink between the two.
        look.drawBubble (g, bubble, {70.0f, 80.0f}, body);
    }

    EXPECT_EQ (hex (pixelAt (image, 70, 35)), hex (sunkenFill));
    EXPECT_EQ (hex (pixelAt (image, 70, 20)), hex (sunkenFill)) << "no outline on the top edge";
    EXPECT_EQ (hex (pixelAt (image, 20, 35)), hex (sunkenFill)) << "no outline on the left edge";

    // Two rows below the body, where only the shadow can reach.
    const auto below = pixelAt (image, 70, 52);
    EXPECT_GT (below.getAlpha(), 0) << "shadow under the body";
    EXPECT_EQ (below.getRed(), 0);
    // The shadow has faded out before row 80, so ink here could only come from a pointer.
    EXPECT_EQ (inkedPixels (image, {0, 80, 140, 10}), 0) << "no pointer towards the tip";
}

TEST_F (LookTest, AlertBoxHasAnAmberBandAndItsTextMovesDown)
{
    // An alert window opens its own desktop window and lays itself out against the screen while
    // it is constructed, so it needs a display (with a window manager, as any window of this
    // framework version does).
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "an alert window can only be made where a display exists";

    juce::AlertWindow alert ("Title", "Message", juce::MessageBoxIconType::NoIcon);
    // Replaces the size the window worked out for itself, so the coordinates below are fixed.
    alert.setSize (300, 160);
    const juce::Rectangle<int> textArea (20, 30, 260, 80);

    juce::AttributedString string;
    string.append ("HHHH", zelkui::makeSansFont (20.0f, 1, 0.0f), palette::text);
    juce::TextLayout layout;
    // Laid out for the width of textArea. The look draws this layout and not the message given to
    // the window.
    layout.createLayout (string, 260.0f);

    auto image = blankImage (300, 160);
    {
        juce::Graphics g (image);
        look.drawAlertBox (g, alert, textArea, layout);
    }

    // The band fills rows 0 to 2 and row 3 is already background, so it is 3 high.
    EXPECT_EQ (hex (pixelAt (image, 150, 0)), hex (palette::amber));
    EXPECT_EQ (hex (pixelAt (image, 150, 2)), hex (palette::amber));
    EXPECT_EQ (hex (pixelAt (image, 150, 3)), hex (windowBackground));
    // The outline is probed on the left, right and bottom sides; along the top the band covers it.
    EXPECT_EQ (hex (pixelAt (image, 0, 80)), hex (palette::outline));
    EXPECT_EQ (hex (pixelAt (image, 299, 80)), hex (palette::outline));
    EXPECT_EQ (hex (pixelAt (image, 150, 159)), hex (palette::outline));
    EXPECT_EQ (hex (pixelAt (image, 150, 140)), hex (windowBackground));

    // The text layout lands 6 lower than the text area.
    auto reference = blankImage (300, 160);
    {
        juce::Graphics g (reference);
        layout.draw (g, textArea.toFloat());
    }
    // Returns the first row with a pixel unlike the background, or -1. It starts at row 4 to pass
    // the band and skips the outermost columns and the last row, where the outline runs.
    const auto firstInkRow = [] (const juce::Image& im, juce::Colour background)
    {
        for (int y = 4; y < im.getHeight() - 1; ++y)
            for (int x = 1; x < im.getWidth() - 1; ++x)
                if (im.getPixelAt (x, y) != background)
                    return y;
        return -1;
    };
    const auto referenceRow = firstInkRow (reference, transparent);
    // Without this, a reference with no text would return -1 and the comparison below would mean
    // nothing.
    ASSERT_GT (referenceRow, 0);
    EXPECT_EQ (firstInkRow (image, windowBackground), referenceRow + 6);
}

TEST_F (LookTest, CornerResizerDrawsThreeDots)
{
    for (const bool active : {false, true})
    {
        SCOPED_TRACE (active ? "over" : "idle");
        auto image = blankImage (30, 30);
        {
            juce::Graphics g (image);
            look.drawCornerResizer (g, 30, 30, active, false);
        }

        // Each 2 x 2 dot holds pi x its alpha byte of coverage.
        const auto alpha = palette::mutedText.withAlpha (active ? 0.8f : 0.35f).getAlpha();
        // Counts the inked pixels inside the three dots. If the whole image holds the same number,
        // nothing was drawn anywhere else.
        int total = 0;
        for (const auto& dot :
             {juce::Point<int> (23, 23), juce::Point<int> (18, 23), juce::Point<int> (23, 18)})
        {
            int sum = 0;
            for (int y = dot.y; y < dot.y + 2; ++y)
                for (int x = dot.x; x < dot.x + 2; ++x)
                    sum += pixelAt (image, x, y).getAlpha();
            // A circle 2 wide has an area of pi. At 0.8 the alpha byte is 204, so the four pixels
            // add up to about 641; at 0.35 it is 89, giving about 280. The tolerance covers the
            // renderer's approximation of the curve.
            EXPECT_NEAR (sum, juce::MathConstants<double>::pi * alpha, 0.12 * alpha) << dot.toString();
            total += inkedPixels (image, {dot.x, dot.y, 2, 2});
            EXPECT_LE (
                rgbDistance (strongestInk (image, {dot.x, dot.y, 2, 2}, transparent), palette::mutedText), 3);
        }
        EXPECT_EQ (inkedPixels (image, image.getBounds()), total) << "nothing outside the dots";
    }

    // Dragging lights the dots as hovering does.
    auto hovered = blankImage (30, 30), dragged = blankImage (30, 30);
    {
        juce::Graphics g1 (hovered), g2 (dragged);
        // The last two arguments are the hover and the drag state, and each image sets just one of
        // them.
        look.drawCornerResizer (g1, 30, 30, true, false);
        look.drawCornerResizer (g2, 30, 30, false, true);
    }
    EXPECT_TRUE (samePixels (hovered, dragged));
}
