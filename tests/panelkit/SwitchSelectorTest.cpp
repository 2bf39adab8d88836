/*
 * Checks a two-state switch and a four-segment selector bound to real parameters, and the painter
 * that draws a row of segments. Behaviour tests send in mouse events or parameter changes and
 * compare the parameter, the control and the recorded listener calls or repaint requests. Drawing
 * tests render into transparent images and compare single pixels, or whole images, with geometry
 * and colours worked out here. Controls and listeners are locals of each test, so they are
 * destroyed before the fixture's host, whose parameters they refer to.
 */
#include "panelkit/Fonts.h"
#include "panelkit/LinkSwitch.h"
#include "panelkit/Palette.h"
#include "panelkit/PanelPainters.h"
#include "panelkit/SegmentSelector.h"

#include "HeadlessWindow.h"
#include "ParameterHost.h"
#include "PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace
{
using kittest::ParameterHost;

// Counts what a parameter tells its listeners: gestures and value changes.
struct GestureCounter : public juce::AudioProcessorParameter::Listener
{
    // Registers at once and unregisters in the destructor, so the parameter must outlive the
    // counter. It does here: the counter is a local and the parameter belongs to the fixture.
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p)
    {
        parameter.addListener (this);
    }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override
    {
        // A change that arrives with no gesture open raises both counts. Hosts rely on the begin
        // and end around a user's edit, so the click tests expect changesOutsideGestures to stay
        // 0.
        ++changes;
        if (openGestures == 0)
            ++changesOutsideGestures;
    }
    void parameterGestureChanged (int, bool starting) override
    {
        if (starting)
        {
            ++begins;
            ++openGestures;
        }
        else
        {
            ++ends;
            --openGestures;
        }
    }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, openGestures = 0, changes = 0, changesOutsideGestures = 0;
};

juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods = {})
{
    // One instant serves as both event time and press time, and one position as both current and
    // press position, so the event reads as a single click without dragging. The position is
    // relative to c.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, position, now, 1, false);
}

// Records what the component asks to have redrawn.
struct RepaintRecorder : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++repaints;
        // Returning false tells the framework not to pass the repaint on to the window, so
        // requests are counted and go no further.
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        ++repaints;
        // Only a rectangle covering the owner's whole bounds counts as a full repaint. The owner
        // is dereferenced here, so it must be set before the recorder is installed.
        if (!area.contains (owner->getLocalBounds()))
            ++partialRepaints;
        return false;
    }
    void releaseResources() override {}

    juce::Component* owner = nullptr;
    int repaints = 0, partialRepaints = 0;
};

// With no display the framework reads the real pointer at screen (-1, -1). Moving the window so
// that a point of it lies there, and sending the mouse events to that point, makes the
// framework's own hover test (isMouseOver) agree with the events.
void putUnderThePointer (kittest::HeadlessWindow& window, juce::Point<int> pointInWindow)
{
    // For the point (30, 15) the window goes to (-31, -16), which puts that point at (-1, -1) on
    // the screen. The window moves first, so the hover test already agrees when the event arrives.
    window.setTopLeftPosition (-1 - pointInWindow.x, -1 - pointInWindow.y);
    window.moveMouseTo (pointInWindow.toFloat());
}

// GoogleTest builds a new fixture for each test, so each starts with the link off and the mode at
// index 0.
class SwitchSelectorTest : public ::testing::Test
{
protected:
    // Holding this pointer keeps the shared fonts object alive for the whole test, even while no
    // control exists.
    juce::SharedResourcePointer<zelkui::Fonts> fonts;
    ParameterHost host;

    float linkValue() const { return host.link->get() ? 1.0f : 0.0f; }
};
} // namespace

//==============================================================================
TEST_F (SwitchSelectorTest, SwitchClickTogglesItsParameterAsOneGesture)
{
    kittest::HeadlessWindow window (100, 60);
    zelkui::LinkSwitch link (*host.link);
    link.setBounds (10, 10, 40, 30);
    window.addAndMakeVisible (link);
    GestureCounter counter (*host.link);

    for (const bool expected : {true, false, true})
    {
        SCOPED_TRACE (expected ? "turning on" : "turning off");
        const int beginsBefore = counter.begins, changesBefore = counter.changes;

        window.moveMouseTo ({30.0f, 25.0f});
        window.moveMouseTo ({30.0f, 25.0f}, juce::ModifierKeys::leftButtonModifier);
        window.moveMouseTo ({30.0f, 25.0f});

        EXPECT_EQ (host.link->get(), expected);
        EXPECT_EQ (link.isOn(), expected);
        EXPECT_EQ (counter.begins - beginsBefore, 1);
        EXPECT_EQ (counter.ends, counter.begins);
        EXPECT_EQ (counter.changes - changesBefore, 1);
        EXPECT_EQ (counter.changesOutsideGestures, 0);
    }
}

TEST_F (SwitchSelectorTest, SwitchReleasedOutsideChangesNothing)
{
    kittest::HeadlessWindow window (100, 60);
    zelkui::LinkSwitch link (*host.link);
    link.setBounds (10, 10, 40, 30);
    window.addAndMakeVisible (link);
    GestureCounter counter (*host.link);

    // Press inside, drag off the right edge and the bottom edge, release there.
    for (const auto releaseAt : {juce::Point<float> (50.0f, 25.0f), juce::Point<float> (30.0f, 40.0f),
                                 juce::Point<float> (5.0f, 25.0f)})
    {
        // The switch covers x 10 to 50 and y 10 to 40 of the window, far edges excluded, so (50,
        // 25) and (30, 40) are just outside it; (5, 25) lies off the left edge.
        window.pressAndDrag ({30.0f, 25.0f}, releaseAt);
        window.moveMouseTo (releaseAt);
    }

    EXPECT_FALSE (host.link->get());
    // The parameter alone could hide two stray toggles that cancel out; the gesture count could
    // not.
    EXPECT_EQ (counter.begins, 0);
    EXPECT_EQ (counter.changes, 0);

    // The last pixel row and column are still inside.
    link.mouseUp (mouseEvent (link, {39.0f, 29.0f}));
    // In a 40 x 30 switch the last pixel is (39, 29). No press event came before this release, so
    // mouseUp decides by position alone.
    EXPECT_TRUE (host.link->get());
    link.mouseUp (mouseEvent (link, {40.0f, 29.0f}));
    link.mouseUp (mouseEvent (link, {39.0f, 30.0f}));
    link.mouseUp (mouseEvent (link, {-1.0f, 5.0f}));
    EXPECT_TRUE (host.link->get());
}

TEST_F (SwitchSelectorTest, SwitchFollowsTheParameterAndStartsFromIt)
{
    // Set before the switch exists, so no notification can reach it and it has to read the value
    // itself.
    host.link->setValueNotifyingHost (1.0f);
    zelkui::LinkSwitch link (*host.link);
    EXPECT_TRUE (link.isOn()) << "the first value comes from the parameter";

    // No message loop runs between the change and the check, so the new state must be visible when
    // this call returns.
    host.link->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (link.isOn());
    host.link->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (link.isOn());
}

TEST_F (SwitchSelectorTest, SwitchDrawsOverlappingLinksWhenOnAndApartWhenOff)
{
    // 41 x 30: centre (20.5, 15). Links are 13 x 7 pills with 1.6 px outlines centred 4.5 + s
    // left and right of the centre (s = 0 on, 3 off): their outer ends lie at x 9.5 and 31.5 when
    // on, 6.5 and 34.5 when off.
    struct Case
    {
        const char* name;
        bool on, hover;
        juce::Colour link;
    };

    // With half-length 6.5, the links centred at 16 and 25 when on cover 9.5 to 22.5 and 18.5 to
    // 31.5, sharing 4 px. When off they are centred at 13 and 28, and their inner ends at 19.5 and
    // 21.5 leave 2 px between them.
    const std::vector<Case> cases{
        {"off", false, false, zelkui::palette::mutedText},
        {"off, hovered", false, true, zelkui::palette::labelText},
        {"on", true, false, zelkui::palette::amber},
        {"on, hovered", true, true, juce::Colour (0xffd38f60)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new window and switch per case keep one case's hover out of the next. The parameter is
        // set first, so the switch starts in the right state.
        host.link->setValueNotifyingHost (c.on ? 1.0f : 0.0f);
        kittest::HeadlessWindow window (100, 60);
        zelkui::LinkSwitch link (*host.link);
        link.setBounds (10, 10, 41, 30);
        window.addAndMakeVisible (link);
        if (c.hover)
            putUnderThePointer (window, {30, 15});
        ASSERT_EQ (link.isMouseOver (false), c.hover);

        const auto image = link.createComponentSnapshot (link.getLocalBounds());
        // Against a transparent background the pixel with the most cover wins, and the outline
        // outweighs the faint glow, so this reads the outline's colour.
        EXPECT_EQ (kittest::strongestInk (image, image.getBounds(), juce::Colour (0x00000000)), c.link);

        // On the middle row the outline crosses the outer ends only: one pixel column there is
        // fully inside the 1.6 px stroke, 3 px off it there is nothing.
        for (const int row : {14, 15})
        {
            SCOPED_TRACE ("row " + std::to_string (row));
            // The stroke centred on x 9.5 covers 8.7 to 10.3 and so all of column 9. The limit of
            // 200 is far above the glow's alpha of 0x2e, or 46, so the glow cannot pass for an
            // outline.
            for (const int x : {9, 31})
                EXPECT_EQ (image.getPixelAt (x, row).getAlpha() > 200, c.on) << "x " << x;
            for (const int x : {6, 34})
                EXPECT_EQ (image.getPixelAt (x, row).getAlpha() > 200, !c.on) << "x " << x;
        }

        // The amber glow ellipse (30 x 18) behind the links shows only when on.
        const auto glow = image.getPixelAt (20, 8); // the ellipse spans x 5.5..35.5, y 6..24
        // Row 8 is above the links, whose outlines begin at 15 - 3.5 - 0.8 = 10.7, so only the
        // glow can colour this pixel.
        if (c.on)
            EXPECT_LE (kittest::channelDistance (glow, zelkui::palette::amber.withAlpha ((juce::uint8) 0x2e)),
                       6)
                << kittest::hex (glow);
        else
            EXPECT_EQ (glow.getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (4, 15).getAlpha(), 0);
    }
}

TEST_F (SwitchSelectorTest, SwitchRepaintsWhenTheMouseEntersAndLeaves)
{
    kittest::HeadlessWindow window (100, 60);
    zelkui::LinkSwitch link (*host.link);
    link.setBounds (10, 10, 40, 30);
    window.addAndMakeVisible (link);

    // The component takes ownership in setCachedComponentImage, so this raw pointer is valid only
    // until the image is replaced with null at the end of the test.
    auto* recorder = new RepaintRecorder();
    recorder->owner = &link;
    link.setCachedComponentImage (recorder);
    // Installing the image itself requests a repaint, which must not count.
    recorder->repaints = 0;

    window.moveMouseTo ({30.0f, 25.0f});
    EXPECT_GE (recorder->repaints, 1);
    const int afterEnter = recorder->repaints;
    window.moveMouseTo ({80.0f, 25.0f});
    EXPECT_GT (recorder->repaints, afterEnter);
    link.setCachedComponentImage (nullptr);
}

//==============================================================================
TEST_F (SwitchSelectorTest, SelectorClickPicksTheSegmentUnderItAndClampsOutside)
{
    zelkui::SegmentSelector selector (*host.mode, {"A", "B", "C", "D"});
    selector.setBounds (0, 0, 200, 30); // four segments of 50 px for the click maths
    GestureCounter counter (*host.mode);

    struct Case
    {
        // The expected index is x / 50 rounded down and held to 0..3: 120 gives 2.4 and so 2, 49.9
        // gives 0, 50 gives 1, and 260 gives 5.2, held at 3.
        float x;
        int index;
    };

    // Each click moves the selection, so each must be one gesture.
    const std::vector<Case> cases{
        {120.0f, 2}, {-30.0f, 0}, {260.0f, 3}, {49.9f, 0}, {50.0f, 1}, {-0.5f, 0},
        {199.9f, 3}, {75.0f, 1},  {-1e9f, 0},  {1e9f, 3},  {0.0f, 0},  {150.0f, 3},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("x " + std::to_string (c.x));
        const int beginsBefore = counter.begins;
        selector.mouseDown (mouseEvent (selector, {c.x, 10.0f}, juce::ModifierKeys::leftButtonModifier));
        selector.mouseUp (mouseEvent (selector, {c.x, 10.0f}));

        EXPECT_EQ (host.mode->getIndex(), c.index);
        EXPECT_EQ (selector.getSelectedIndex(), c.index);
        EXPECT_EQ (counter.begins - beginsBefore, 1);
        EXPECT_EQ (counter.ends, counter.begins);
        EXPECT_EQ (counter.changesOutsideGestures, 0);
    }

    // Clicking the segment that is already selected sends nothing.
    const int beginsBefore = counter.begins;
    // The last case left segment 3 selected, and 160 / 50 = 3.2 is the same segment.
    selector.mouseDown (mouseEvent (selector, {160.0f, 10.0f}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (counter.begins, beginsBefore);
}

TEST_F (SwitchSelectorTest, SelectorFollowsTheParameter)
{
    host.mode->setValueNotifyingHost (host.mode->convertTo0to1 (2.0f));
    zelkui::SegmentSelector selector (*host.mode, {"A", "B", "C", "D"});
    EXPECT_EQ (selector.getSelectedIndex(), 2);

    *host.mode = 1; // through the parameter's own setter, as the host would
    EXPECT_EQ (selector.getSelectedIndex(), 1);
}

TEST_F (SwitchSelectorTest, SelectorRepaintsOnlyWhenTheHoveredSegmentChanges)
{
    kittest::HeadlessWindow window (300, 60);
    zelkui::SegmentSelector selector (*host.mode, {"A", "B", "C", "D"});
    selector.setBounds (20, 10, 200, 30);
    window.addAndMakeVisible (selector);

    auto* recorder = new RepaintRecorder();
    recorder->owner = &selector;
    selector.setCachedComponentImage (recorder);
    recorder->repaints = recorder->partialRepaints = 0;

    struct Step
    {
        float x; // in the window
        int hover;
        int repaints; // total so far
    };

    // The selector starts at window x 20, so 69 is 49 inside it, still segment 0, while 70 is 50,
    // the start of segment 1. An unchanged total means the move stayed within one segment.
    const std::vector<Step> steps{
        {25.0f, 0, 1}, {40.0f, 0, 1},  {69.0f, 0, 1}, // within segment 0: once, on entering it
        {70.0f, 1, 2}, {110.0f, 1, 2}, {125.0f, 2, 3}, {219.0f, 3, 4}, {180.0f, 3, 4}, {30.0f, 0, 5},
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE ("x " + std::to_string (s.x));
        window.moveMouseTo ({s.x, 25.0f});
        EXPECT_EQ (selector.getHoverIndex(), s.hover);
        EXPECT_EQ (recorder->repaints, s.repaints);
    }
    EXPECT_EQ (recorder->partialRepaints, 0) << "hover changes repaint the whole control";

    // Leaving the control drops the hover.
    window.moveMouseTo ({280.0f, 25.0f});
    EXPECT_EQ (selector.getHoverIndex(), -1);
    EXPECT_EQ (recorder->repaints, 6);
    selector.setCachedComponentImage (nullptr);
}

//==============================================================================
namespace
{
// The layout the painter is expected to use; n must be at least 1. For four cells in a width of
// 215 starting at x 10, a height of 40 gives gaps of 5, cells of 50 and left edges 10, 65, 120 and
// 175. A height of 20 gives gaps of 3 and cells of 51.5.
struct RowGeometry
{
    juce::Rectangle<float> area;
    int n;

    float gap() const { return area.getHeight() > 24.0f ? 5.0f : 3.0f; }
    float cellWidth() const { return (area.getWidth() - (float) (n - 1) * gap()) / (float) n; }
    float left (int i) const { return area.getX() + (float) i * (cellWidth() + gap()); }
};

juce::Image renderRow (const RowGeometry& row, const juce::StringArray& labels, int selected, int hover,
                       bool dimmed, zelkui::SegmentDecoration decorate = {}, float textInset = 0.0f)
{
    auto image = kittest::blankImage ((int) row.area.getRight() + 10, (int) row.area.getBottom() + 10);
    juce::Graphics g (image);
    zelkui::drawSegmentRow (
        g, row.area, labels, [selected] (int i) { return i == selected; }, hover, dimmed, 13.0f,
        std::move (decorate), textInset);
    return image;
}
} // namespace

TEST_F (SwitchSelectorTest, SegmentRowGapsAndSelectionBarDependOnHeight)
{
    const juce::StringArray blankLabels{"", "", "", ""};

    for (const float height : {20.0f, 24.0f, 25.0f, 40.0f})
    {
        SCOPED_TRACE ("height " + std::to_string (height));
        const RowGeometry row{{10.0f, 10.0f, 215.0f, height}, 4};
        const int selected = 2;
        const auto image = renderRow (row, blankLabels, selected, -1, false);
        const int midY = (int) (row.area.getCentreY());

        // Each segment's first and last whole pixel columns are filled; the columns just outside
        // it (partly or wholly in a gap) hold only shadow or an antialiased edge.
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE ("segment " + std::to_string (i));
            const float left = row.left (i), right = left + row.cellWidth();
            // At height 20, segment 1 runs from 64.5 to 116: columns 65 and 115 are full, column
            // 64 is half covered and column 116 lies in the gap.
            EXPECT_EQ (image.getPixelAt ((int) std::ceil (left), midY).getAlpha(), 255);
            EXPECT_EQ (image.getPixelAt ((int) std::floor (right) - 1, midY).getAlpha(), 255);
            EXPECT_LT (image.getPixelAt ((int) std::ceil (left) - 1, midY).getAlpha(), 255);
            EXPECT_LT (image.getPixelAt ((int) std::floor (right), midY).getAlpha(), 255);
        }

        // The selection bar: 0.4 of the cell wide, 2 px high, 5 px above the bottom; only above 24 px.
        const float barLeft = row.left (selected) + row.cellWidth() * 0.3f;
        // Centring a bar 0.4 wide leaves 0.3 of the cell on each side. At height 40 it starts at
        // 120 + 15 = 135, and 2 px more steps clear of its end, giving column 137.
        const int barX = (int) std::ceil (barLeft) + 2;
        const int barY = (int) (row.area.getBottom() - 5.0f);
        const auto barPixel = image.getPixelAt (barX, barY);
        if (height > 24.0f)
            EXPECT_EQ (barPixel, zelkui::palette::amber) << kittest::hex (barPixel);
        else
            EXPECT_GT (kittest::rgbDistance (barPixel, zelkui::palette::amber), 40)
                << kittest::hex (barPixel);
    }
}

TEST_F (SwitchSelectorTest, SegmentFillShowsSelectionHoverAndDimming)
{
    const RowGeometry row{{10.0f, 10.0f, 215.0f, 40.0f}, 4};
    const juce::StringArray blankLabels{"", "", "", ""};
    const float midY = row.area.getCentreY();
    // Where the sampled pixel's centre falls in the vertical gradient: (30 + 0.5 - 10) / 40 =
    // 0.5125.
    const float t = (std::floor (midY) + 0.5f - row.area.getY()) / row.area.getHeight();

    struct Case
    {
        const char* name;
        int segment;
        bool dimmed;
        juce::uint32 top, bottom;
    };

    const std::vector<Case> cases{
        {"selected", 2, false, 0xff5a3b22, 0xff3e2a1b},
        {"hovered", 1, false, 0xff3d3e39, 0xff2d2e2a},
        {"plain", 0, false, 0xff363733, 0xff282926},
        {"plain, dimmed", 3, true, 0xff363733, 0xff282926},
        {"selected, dimmed", 2, true, 0xff5a3b22, 0xff3e2a1b},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = renderRow (row, blankLabels, 2, 1, c.dimmed);
        const auto fill = juce::Colour (c.top).interpolatedWith (juce::Colour (c.bottom), t);
        const auto pixel = image.getPixelAt ((int) row.left (c.segment) + 20, (int) midY);

        if (!c.dimmed)
        {
            EXPECT_LE (kittest::channelDistance (pixel, fill), 2) << kittest::hex (pixel);
            continue;
        }

        // Dimmed: the fill at alpha 115 (0.45 x 255) over the shadow's three layers, each black
        // at 0.45 x 0.45 x 1.6 / 4.
        const float layer = (float) juce::roundToInt (0.45f * 0.45f * 1.6f / 4.0f * 255.0f) / 255.0f;
        // One layer is 0.081 x 255 = 20.7, rounded to 21 as an 8-bit alpha. Three layers let 0.918
        // cubed, about 0.773, through, so the shadow is about 0.227 and the total alpha 0.451 +
        // 0.227 x 0.549, about 0.576.
        const float shadow = 1.0f - std::pow (1.0f - layer, 3.0f);
        const float fa = 115.0f / 255.0f;
        const float a = fa + shadow * (1.0f - fa);
        EXPECT_NEAR (pixel.getFloatAlpha(), a, 2.0f / 255.0f);
        // The black shadow adds alpha but no colour, so the straight colour is the fill scaled by
        // fa / a, about 0.78.
        EXPECT_NEAR ((float) pixel.getRed(), (float) fill.getRed() * fa / a, 3.0f);
        EXPECT_NEAR ((float) pixel.getGreen(), (float) fill.getGreen() * fa / a, 3.0f);
    }
}

TEST_F (SwitchSelectorTest, SegmentLabelsUseSansForCapitalsAndMonoOtherwise)
{
    // Reference: the same row without labels, then the label drawn as the row should draw it.
    const RowGeometry row{{10.0f, 10.0f, 215.0f, 40.0f}, 4};
    const float inset = 6.0f;

    struct Case
    {
        const char* label;
        bool sans;
    };

    // "aB" shows that one capital anywhere is enough, and "x2" that a letter without a capital is
    // not.
    for (const auto& c : {Case{"HALL", true}, Case{"aB", true}, Case{"1/8", false}, Case{"x2", false}})
    {
        SCOPED_TRACE (c.label);
        const int segment = 1; // hovered, not selected: ink palette::text, full label height
        const juce::StringArray labels{"", c.label, "", ""};
        const auto image = renderRow (row, labels, 3, segment, false, {}, inset);

        // Same selection, hover and inset with blank labels, so the only difference left is the
        // label itself.
        auto expected = renderRow (row, {"", "", "", ""}, 3, segment, false, {}, inset);
        {
            juce::Graphics g (expected);
            g.setFont (c.sans ? zelkui::makeSansFont (13.0f - 1.5f, 2, 0.08f)
                              : zelkui::makeMonoFont (13.0f, 1, 0.0f));
            g.setColour (zelkui::palette::text);
            g.drawText (c.label,
                        juce::Rectangle<float> (row.left (segment) + inset, row.area.getY(),
                                                row.cellWidth() - inset, row.area.getHeight()),
                        juce::Justification::centred, false);
        }
        EXPECT_TRUE (kittest::samePixels (image, expected));
    }
}

TEST_F (SwitchSelectorTest, SelectedLabelIsAmberAndSitsHigherAboveTheBar)
{
    const RowGeometry row{{10.0f, 10.0f, 215.0f, 40.0f}, 4};
    const int segment = 2;
    const auto image = renderRow (row, {"", "", "88", ""}, segment, -1, false);

    auto expected = renderRow (row, {"", "", "", ""}, segment, -1, false);
    {
        juce::Graphics g (expected);
        g.setFont (zelkui::makeMonoFont (13.0f, 1, 0.0f));
        g.setColour (zelkui::palette::amber);
        // The label's box loses 3 px of height, so the centred text moves up by 1.5 px to leave
        // room for the bar.
        g.drawText ("88",
                    juce::Rectangle<float> (row.left (segment), row.area.getY(), row.cellWidth(),
                                            row.area.getHeight() - 3.0f),
                    juce::Justification::centred, false);
    }
    EXPECT_TRUE (kittest::samePixels (image, expected));
}

TEST_F (SwitchSelectorTest, SegmentDecorationIsCalledForEverySegmentBeforeItsLabel)
{
    const RowGeometry row{{10.0f, 10.0f, 215.0f, 20.0f}, 4};
    std::vector<std::tuple<int, juce::Rectangle<float>, bool>> calls;

    renderRow (row, {"A", "B", "C", "D"}, 1, -1, false,
               [&calls] (juce::Graphics&, int i, juce::Rectangle<float> r, bool selected)
               { calls.emplace_back (i, r, selected); });

    // Fatal on failure, because the loop below indexes calls and would read past the end of a
    // shorter list.
    ASSERT_EQ (calls.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        const auto& [index, rect, selected] = calls[(size_t) i];
        EXPECT_EQ (index, i);
        EXPECT_EQ (selected, i == 1);
        // At height 20 the rectangles are 51.5 wide and start at 10, 64.5, 119 and 173.5,
        // undivided by rounding to whole pixels.
        EXPECT_FLOAT_EQ (rect.getX(), row.left (i));
        EXPECT_FLOAT_EQ (rect.getY(), row.area.getY());
        EXPECT_FLOAT_EQ (rect.getWidth(), row.cellWidth());
        EXPECT_FLOAT_EQ (rect.getHeight(), row.area.getHeight());
    }

    // No labels, no segments: nothing drawn and nothing called.
    calls.clear();
    const auto empty = renderRow (row, {}, 0, -1, false,
                                  [&calls] (juce::Graphics&, int i, juce::Rectangle<float> r, bool s)
                                  { calls.emplace_back (i, r, s); });
    EXPECT_TRUE (calls.empty());
    EXPECT_EQ (kittest::inkedPixels (empty, empty.getBounds()), 0);
}
