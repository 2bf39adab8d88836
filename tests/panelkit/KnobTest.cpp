/*
 * Checks what a knob sets up when constructed, how it reacts to the pointer entering and leaving,
 * and how far a drag moves its value. The events are built by hand in mouseEvent and passed
 * straight to the knob's own handlers, so the position of the real pointer plays no part. A drag
 * is sent as mouseDown, mouseDrag and mouseUp in that order, because the later handlers work from
 * what the press stored. Repaint requests are caught by a recorder installed as the knob's cached
 * image.
 */
#include "panelkit/Fonts.h"
#include "panelkit/Knob.h"

#include "HeadlessWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using zelkui::Knob;

namespace
{
// Both positions are in the coordinates of c, which serves as event component and originator
// alike. The event counts as dragged only when the two positions differ.
juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                             juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), position, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &c, &c, now, downPosition, now, 1, position != downPosition);
}

// Records what the component asks to have redrawn.
struct RepaintRecorder : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // Returning false tells the framework that the request need not travel on to a parent or
        // window.
        ++wholeRepaints;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        // A rectangle that covers the local bounds counts as whole: for a 100 x 130 knob, (0, 0,
        // 100, 130) does and (0, 0, 100, 129) does not.
        if (area.contains (owner->getLocalBounds()))
            ++wholeRepaints;
        else
            ++partialRepaints;
        return false;
    }
    void releaseResources() override {}

    // Read by invalidate without a null check, so it is set before the recorder is installed.
    juce::Component* owner = nullptr;
    int wholeRepaints = 0;
    int partialRepaints = 0;
};

class KnobTest : public ::testing::Test
{
protected:
    // Keeps the shared fonts alive for the whole test; they are destroyed with the last pointer to
    // them.
    juce::SharedResourcePointer<zelkui::Fonts> fonts;
};
} // namespace

TEST_F (KnobTest, ConstructionPresetsTheRotaryStyleAndCarriesTheBipolarFlag)
{
    for (const bool bipolar : {false, true})
    {
        SCOPED_TRACE (bipolar ? "bipolar" : "unipolar");
        Knob knob (bipolar, "Decay time");

        EXPECT_EQ (knob.bipolar, bipolar);
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);

        const auto rotary = knob.getRotaryParameters();
        // 1.25 pi and 2.75 pi, a sweep of 1.5 pi or 270 degrees.
        EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.9269910f);
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.6393805f);
        EXPECT_TRUE (rotary.stopAtEnd);

        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (knob.isTextBoxEditable());
        EXPECT_EQ (knob.getTextBoxWidth(), 86);
        EXPECT_EQ (knob.getTextBoxHeight(), 24);

        EXPECT_EQ (knob.getMouseDragSensitivity(), 220);
        // Velocity mode is off for plain drags, but its settings still matter because a modifier
        // key can swap it in.
        EXPECT_FALSE (knob.getVelocityBasedMode());
        EXPECT_DOUBLE_EQ (knob.getVelocitySensitivity(), 0.6);
        EXPECT_EQ (knob.getVelocityThreshold(), 1);
        EXPECT_DOUBLE_EQ (knob.getVelocityOffset(), 0.08);
        EXPECT_TRUE (knob.getVelocityModeIsSwappable());

        const auto& property = knob.getProperties()["bipolar"];
        // The type is checked by itself, since an integer 1 would also convert to true below.
        EXPECT_TRUE (property.isBool());
        EXPECT_EQ ((bool) property, bipolar);

        EXPECT_EQ (knob.getTooltip(), juce::String ("Decay time"));
    }
}

TEST_F (KnobTest, EnteringAndLeavingRepaintsTheWholeKnob)
{
    struct Case
    {
        const char* name;
        bool enter;
    };

    for (const auto& c : {Case{"enter", true}, Case{"exit", false}})
    {
        SCOPED_TRACE (c.name);
        Knob knob (false, {});
        knob.setBounds (0, 0, 100, 130);
        // A component starts invisible and drops repaint requests while it is, so the recorder
        // would count nothing.
        knob.setVisible (true);

        auto* recorder = new RepaintRecorder();
        recorder->owner = &knob;
        // The knob takes ownership of the recorder here, hence the plain new.
        knob.setCachedComponentImage (recorder);
        recorder->wholeRepaints = recorder->partialRepaints = 0; // installing it repaints once

        const auto e = mouseEvent (knob, {50.0f, 50.0f}, {50.0f, 50.0f}, {});
        if (c.enter)
            knob.mouseEnter (e);
        else
            knob.mouseExit (e);

        EXPECT_GE (recorder->wholeRepaints, 1);
        // Deletes the recorder, so its counts have to be read before this.
        knob.setCachedComponentImage (nullptr);
    }
}

TEST_F (KnobTest, LeavingClosesTheValuePopup)
{
    juce::Component parent;
    parent.setBounds (0, 0, 300, 300);
    Knob knob (false, {});
    knob.setRange (0.0, 1.0);
    knob.setBounds (100, 100, 100, 130);
    parent.addAndMakeVisible (knob);
    // Shown on drag, not on hover, and as a child of parent, which makes the popup countable
    // there.
    knob.setPopupDisplayEnabled (true, false, &parent);

    const juce::Point<float> centre{50.0f, 50.0f};
    const auto down = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    knob.mouseDown (mouseEvent (knob, centre, centre, down));
    ASSERT_EQ (parent.getNumChildComponents(), 2) << "the value popup should show while the mouse is down";

    // The button is still down in this event, so it is the exit and not a release that closes the
    // popup.
    knob.mouseExit (mouseEvent (knob, centre, centre, down));
    EXPECT_EQ (parent.getNumChildComponents(), 1);
    knob.mouseUp (mouseEvent (knob, centre, centre, {}));
}

TEST_F (KnobTest, PlainDragsFollowDistanceAndShiftDragsFollowSpeed)
{
    // The framework's velocity drag, with the knob's sensitivity 0.6, threshold 1 and offset 0.08;
    // rotary sliders use a maximum speed of 200 pixels per event.
    const auto velocityStep = [] (double pixels)
    {
        const auto speed = std::abs (pixels);
        // For 40 pixels: 0.08 + 39 / 200 = 0.275, and 0.12 * (1 + sin (1.775 pi)) is about 0.0421.
        // Four moves of 10 give about 0.0091 each, 0.0365 together. From 85 pixels on the step
        // stays at its limit of 0.12.
        const auto shaped =
            0.2 * 0.6 *
            (1.0 + std::sin (juce::MathConstants<double>::pi *
                             (1.5 + std::min (0.5, 0.08 + std::max (0.0, speed - 1.0) / 200.0))));
        return pixels < 0 ? shaped : -shaped; // moving up raises the value
    };

    struct Case
    {
        const char* name;
        double start;
        bool shift;
        std::vector<float> moves; // vertical mouse movement per drag event, negative is up
    };

    const std::vector<Case> cases{
        {"half the range up", 0.0, false, {-110.0f}},
        {"full range up", 0.0, false, {-220.0f}},
        {"a quarter down in two moves", 0.5, false, {30.0f, 25.0f}},
        {"beyond the end stops at the maximum", 0.5, false, {-400.0f}},
        {"shift, one fast move up", 0.2, true, {-40.0f}},
        {"shift, the same distance slowly", 0.2, true, {-10.0f, -10.0f, -10.0f, -10.0f}},
        {"shift, down", 0.5, true, {15.0f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Knob knob (false, {});
        knob.setRange (0.0, 1.0);
        knob.setBounds (0, 0, 100, 130);
        knob.setValue (c.start, juce::dontSendNotification);

        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier |
                                              (c.shift ? juce::ModifierKeys::shiftModifier : 0));
        const juce::Point<float> down{50.0f, 60.0f};
        knob.mouseDown (mouseEvent (knob, down, down, mods));

        auto position = down;
        double expected = c.start;
        for (const auto dy : c.moves)
        {
            position.y += dy;
            knob.mouseDrag (mouseEvent (knob, position, down, mods));
            // Each shifted step depends on the speed of its own event, so the steps are summed one
            // by one.
            expected += c.shift ? velocityStep (dy) : 0.0;
        }
        // A plain drag depends only on the total distance: 30 and then 25 down from 0.5 gives 0.5
        // - 55 / 220 = 0.25.
        if (!c.shift)
            expected = c.start + (down.y - position.y) / 220.0;
        // 400 up from 0.5 would reach about 2.32 and is held at 1. Clamping once at the end is
        // enough because no shifted case comes near a limit.
        expected = juce::jlimit (0.0, 1.0, expected);

        EXPECT_NEAR (knob.getValue(), expected, 1e-9);
        knob.mouseUp (mouseEvent (knob, position, down, mods.withoutMouseButtons()));
    }
}
