// The panel's fast painting against its straight drawing, pixel for pixel: the cached static layer
// against drawing every step, and the small repaints a tick asks for against a full render.
#include "EditorRig.h"
#include "RepaintRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using edtest::EditorRig;
using edtest::RepaintRecorder;

namespace
{
// Paints the component and its children into a new, cleared image of its own size. Asking for the
// software image type lets every picture compared here come from the same renderer, and passing
// true to paintEntireComponent() leaves the component's own alpha out of the result.
juce::Image render (juce::Component& c, juce::Image::PixelFormat format)
{
    juce::Image image (format, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

/** Number of pixels of `area` that differ; reports the first few. */
int differingPixels (const juce::Image& a, juce::Point<int> aOrigin, const juce::Image& b,
                     juce::Rectangle<int> area)
{
    int wrong = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // `area` and `b` share one coordinate system, and aOrigin is the point in it where the
            // top left pixel of `a` lies. With aOrigin at 100, 50, pixel 103, 52 of `b` is
            // compared with pixel 3, 2 of `a`.
            const auto pa = a.getPixelAt (x - aOrigin.x, y - aOrigin.y);
            const auto pb = b.getPixelAt (x, y);
            // The increment sits behind &&, so it runs for differing pixels only. It counts all of
            // them, though just the first three are reported.
            if (pa != pb && wrong++ < 3)
                ADD_FAILURE() << "at " << x << ", " << y << ": " << pa.toDisplayString (true)
                              << " instead of " << pb.toDisplayString (true);
        }
    return wrong;
}

// Only stores the values. Callers run timerCallback() afterwards, so the peaks must be in place
// before that tick.
void setPeaks (OrvoProcessor& p, float in, float left, float right)
{
    p.inputPeak = in;
    p.leftPeak = left;
    p.rightPeak = right;
}

// One entry of the table below. setUp expects a freshly revealed rig, so no entry builds on
// another.
struct State
{
    const char* name;
    std::function<void (EditorRig&)> setUp;
};

/** Panel states that change every dynamic step of the painting. */
const std::vector<State>& states()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every test.
    static const std::vector<State> table{
        {"Hall, meters moving",
         [] (EditorRig& rig)
         {
             setPeaks (rig.processor, 0.5f, 0.9f, 0.25f);
             rig.ed().timerCallback();
         }},
        {"Hall, holds falling",
         [] (EditorRig& rig)
         {
             setPeaks (rig.processor, 1.0f, 0.7f, 0.3f);
             rig.ed().timerCallback();
             // No new peaks are set during these 40 ticks, so the panel is painted well after the
             // moment they arrived.
             for (int i = 0; i < 40; ++i)
                 rig.ed().timerCallback();
         }},
        {"NIGHT",
         [] (EditorRig& rig)
         {
             setPeaks (rig.processor, 0.6f, 0.6f, 0.6f);
             // With dontSendNotification the key does not call its click handler, so the handler
             // is called by hand on the next line. The DETAIL states do the same.
             rig.ed().nightKey.setToggleState (true, juce::dontSendNotification);
             rig.ed().handleNightToggle();
             rig.ed().timerCallback();
         }},
        {"DETAIL",
         [] (EditorRig& rig)
         {
             rig.ed().detailKey.setToggleState (true, juce::dontSendNotification);
             rig.ed().handleDetailToggle();
             rig.ed().timerCallback();
         }},
        {"Double, DETAIL, a knob moved",
         [] (EditorRig& rig)
         {
             rig.ed().selectPreset (13);
             rig.ed().timerCallback();
             rig.ed().detailKey.setToggleState (true, juce::dontSendNotification);
             rig.ed().handleDetailToggle();
             rig.setParameter ("rfine", -20.0f);
             setPeaks (rig.processor, 0.1f, 1.0f, 0.95f);
             rig.ed().timerCallback();
         }},
        {"Slap at 900 x 450",
         [] (EditorRig& rig)
         {
             rig.ed().selectPreset (9);
             rig.ed().timerCallback();
             // The new size is set before the last tick, so that tick already works on the 900 x
             // 450 layout.
             rig.ed().setSize (900, 450);
             setPeaks (rig.processor, 0.3f, 0.8f, 0.05f);
             rig.ed().timerCallback();
         }},
    };
    return table;
}

// Reveals the panel on construction, so a test can paint or change it at once.
struct RevealedRig : EditorRig
{
    RevealedRig() { reveal(); }
};
} // namespace

// Takes one reference with both shortcuts off, then two paints with them on: the first has to
// build the layer, the second finds it ready. No tick runs between the paints, so all three show
// the same state.
TEST (EditorPaintCache, TheCachedPanelEqualsTheStraightDrawingInEveryState)
{
    for (const auto& state : states())
    {
        RevealedRig rig;
        state.setUp (rig);
        auto& e = rig.ed();
        for (const auto format : {juce::Image::RGB, juce::Image::ARGB})
        {
            SCOPED_TRACE (juce::String (state.name) + (format == juce::Image::RGB ? ", RGB" : ", ARGB"));
            e.staticLayerCached = false;
            e.skipStepsOutsideClip = false;
            const auto straight = render (e, format);
            e.staticLayerCached = true;
            e.skipStepsOutsideClip = true;
            // Drops any layer left from before. Without this the ARGB pass would start with the
            // layer made in the RGB pass, and building it for ARGB would go untested.
            e.staticLayer = {};
            const auto cached = render (e, format);

            // Guards the comparison below: if the paint had fallen back to straight drawing, the
            // pictures would match without the layer having taken part.
            ASSERT_TRUE (e.staticLayer.isValid());
            EXPECT_EQ (e.staticLayer.getBounds(), e.getLocalBounds());
            EXPECT_EQ (differingPixels (cached, {}, straight, e.getLocalBounds()), 0);

            // Painted again from the layer made by the first paint.
            EXPECT_EQ (differingPixels (render (e, format), {}, straight, e.getLocalBounds()), 0);
        }
    }
}

TEST (EditorPaintCache, TheLayerIsMadeAgainWhenTheSizeChanges)
{
    RevealedRig rig;
    auto& e = rig.ed();
    // Makes a layer at the old size first. The assertion confirms it exists, so the later check
    // really is about replacing a layer that no longer fits.
    render (e, juce::Image::RGB);
    ASSERT_EQ (e.staticLayer.getBounds(), e.getLocalBounds());

    e.setSize (880, 420);
    const auto cached = render (e, juce::Image::RGB);
    EXPECT_EQ (e.staticLayer.getBounds(), e.getLocalBounds());
    e.staticLayerCached = false;
    EXPECT_EQ (differingPixels (cached, {}, render (e, juce::Image::RGB), e.getLocalBounds()), 0);
}

// Paints the editor through a host component under several transforms and scales, and reads from
// staticLayer whether the paint made a layer.
TEST (EditorPaintCache, OnlyAWholePixelShiftAtScaleOneUsesTheLayer)
{
    struct Case
    {
        const char* name;
        juce::AffineTransform transform;
        float snapshotScale;
        bool usesLayer;
    };
    // The quarter turn and the mirroring also land on whole pixels, yet must not use the layer.
    // Mirroring about x = 430 sends x to 860 - x, so a panel 860 wide covers its own place again.
    const Case cases[] = {
        {"no transform", {}, 1.0f, true},
        {"shifted by 2, 4", juce::AffineTransform::translation (2.0f, 4.0f), 1.0f, true},
        {"shifted by half a pixel", juce::AffineTransform::translation (0.5f, 0.0f), 1.0f, false},
        {"turned a quarter",
         juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, 430.0f, 430.0f), 1.0f, false},
        {"mirrored", juce::AffineTransform::scale (-1.0f, 1.0f, 430.0f, 0.0f), 1.0f, false},
        {"drawn at scale 2", {}, 2.0f, false},
        {"drawn at scale 1.25", {}, 1.25f, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RevealedRig rig;
        auto& e = rig.ed();
        setPeaks (rig.processor, 0.5f, 0.9f, 0.25f);
        e.timerCallback();

        juce::Component host;
        // Large enough for the turned panel too: turned about 430, 430, its width of 860 becomes
        // its height, which still fits in 900.
        host.setBounds (0, 0, 900, 900);
        host.addAndMakeVisible (e);
        e.setTransform (c.transform);

        // The scale multiplies the size of the image: the 900 x 900 host gives 1800 x 1800 pixels
        // at scale 2 and 1125 x 1125 at 1.25.
        const auto snapshot = [&]
        { return host.createComponentSnapshot (host.getLocalBounds(), false, c.snapshotScale); };
        // Switches both shortcuts off for one snapshot and on again before returning, so the next
        // plain snapshot() takes the fast way.
        const auto straightSnapshot = [&]
        {
            e.staticLayerCached = false;
            e.skipStepsOutsideClip = false;
            auto image = snapshot();
            e.staticLayerCached = true;
            e.skipStepsOutsideClip = true;
            return image;
        };

        const auto straight = straightSnapshot();
        // The layer is cleared right before the fast snapshot, so its validity afterwards tells
        // what this one paint did.
        e.staticLayer = {};
        const auto fast = snapshot();

        EXPECT_EQ (e.staticLayer.isValid(), c.usesLayer);
        // Exact equality is required without a transform and wherever the layer is not used. Only
        // the shift by 2, 4 reaches the other branch.
        if (c.transform.isIdentity() || !c.usesLayer)
        {
            EXPECT_EQ (differingPixels (fast, {}, straight, straight.getBounds()), 0);
        }
        else
        {
            // Straight drawing is not quite the same under every shift (coordinates lose low bits), while
            // the layer and the keys keep what the paint at the origin draws: a step of 1 at most.
            int largest = 0;
            for (int y = 0; y < fast.getHeight(); ++y)
                for (int x = 0; x < fast.getWidth(); ++x)
                {
                    const auto p = fast.getPixelAt (x, y), q = straight.getPixelAt (x, y);
                    for (const int d : {p.getRed() - q.getRed(), p.getGreen() - q.getGreen(),
                                        p.getBlue() - q.getBlue(), p.getAlpha() - q.getAlpha()})
                        largest = juce::jmax (largest, std::abs (d));
                }
            EXPECT_LE (largest, 1);
        }

        // The host is declared after the rig and so is destroyed first. The editor is detached
        // before that and left without a transform.
        e.setTransform ({});
        host.removeChildComponent (&e);
    }
}

// Records the areas one tick asks to repaint, paints only those, and compares them with a full
// straight render made after the same tick. A changed pixel outside the recorded areas is not
// looked at here.
TEST (EditorPaintCache, TheRepaintsOfATickMatchAFullRender)
{
    for (const auto& state : states())
    {
        RevealedRig rig;
        state.setUp (rig);
        auto& e = rig.ed();
        e.setVisible (true); // repaints of a hidden component go nowhere
        // The editor takes ownership of the recorder. Setting nullptr further down deletes it,
        // which is why the areas are copied before that call.
        auto* recorder = new RepaintRecorder (e);
        e.setCachedComponentImage (recorder);

        // The peaks change after the recorder is in place, so the list holds what this tick asks
        // for and nothing from setUp.
        setPeaks (rig.processor, 0.45f, 0.2f, 0.75f);
        e.timerCallback();
        const auto asked = recorder->areas;
        e.setCachedComponentImage (nullptr);
        // An empty list would leave nothing to compare, and the loops below would pass without
        // testing anything.
        ASSERT_FALSE (asked.isEmpty()) << state.name;

        e.staticLayerCached = false;
        e.skipStepsOutsideClip = false;
        const auto full = render (e, juce::Image::RGB);
        e.staticLayerCached = true;
        e.skipStepsOutsideClip = true;

        // Clipped to the list as asked, to its union, and as a peer paints: into an image the size of the
        // union, with the editor's origin moved off it.
        const auto unionArea = asked.getBounds();
        for (const bool toUnion : {false, true})
            for (const bool peerImage : {false, true})
            {
                SCOPED_TRACE (juce::String (state.name) + (toUnion ? ", union" : ", list") +
                              (peerImage ? ", peer image" : ", full image"));
                const auto clip = toUnion ? juce::RectangleList<int> (unionArea) : asked;
                // For a union at 100, 80 of size 300 x 120, the peer image is 300 x 120 and editor
                // pixel 100, 80 lands on its pixel 0, 0.
                const auto origin = peerImage ? unionArea.getPosition() : juce::Point<int>();
                const auto size = peerImage ? unionArea.withZeroOrigin() : e.getLocalBounds();

                juce::Image partial (juce::Image::RGB, size.getWidth(), size.getHeight(), false,
                                     juce::SoftwareImageType());
                // Magenta marks what was not painted: a pixel inside the clip that the paint
                // leaves out keeps this colour and counts as wrong.
                partial.clear (partial.getBounds(), juce::Colours::magenta);
                {
                    auto localClip = clip;
                    // The renderer takes its clip in image coordinates, so the list has to move by
                    // the same offset as the drawing.
                    localClip.offsetAll (-origin.x, -origin.y);
                    juce::LowLevelGraphicsSoftwareRenderer context (partial, -origin, localClip);
                    juce::Graphics g (context);
                    e.paintEntireComponent (g, true);
                }

                int wrong = 0;
                for (const auto& r : clip)
                    wrong += differingPixels (partial, origin, full, r);
                EXPECT_EQ (wrong, 0);
            }
    }
}

TEST (EditorPaintCache, LeavingOutStepsTheClipMissesChangesNoPixel)
{
    // Painted one column at a time and one row at a time: a step left out although one of its pixels
    // lies in the clip shows as that pixel missing in the column or in the row. The reference is
    // painted through the same clips, because the renderer's own antialiasing at a clip edge differs
    // slightly from that of an unclipped paint; so the keys paint themselves here, as they do then.
    const auto paintStrips = [] (OrvoEditor& e, bool columns)
    {
        juce::Image image (juce::Image::RGB, e.getWidth(), e.getHeight(), false, juce::SoftwareImageType());
        image.clear (image.getBounds(), juce::Colours::magenta);
        for (int i = 0; i < (columns ? e.getWidth() : e.getHeight()); ++i)
        {
            juce::Graphics g (image);
            // Each strip needs a Graphics of its own, because reduceClipRegion() can only shrink
            // the clip: with a shared one, the second strip would already have an empty clip.
            g.reduceClipRegion (columns ? juce::Rectangle<int> (i, 0, 1, e.getHeight())
                                        : juce::Rectangle<int> (0, i, e.getWidth(), 1));
            e.paintEntireComponent (g, true);
        }
        return image;
    };

    for (const auto& state : states())
        for (const bool columns : {true, false})
        {
            SCOPED_TRACE (juce::String (state.name) + (columns ? ", columns" : ", rows"));
            RevealedRig rig;
            state.setUp (rig);
            auto& e = rig.ed();
            // The layer stays off for both pictures, so skipping steps is the only difference
            // between them.
            e.staticLayerCached = false;
            e.skipStepsOutsideClip = false;
            const auto everyStep = paintStrips (e, columns);
            e.skipStepsOutsideClip = true;
            EXPECT_EQ (differingPixels (paintStrips (e, columns), {}, everyStep, e.getLocalBounds()), 0);
        }
}

// All steps run in order on one editor and their changes add up: HALL stays moved while later keys
// change. A step put in between therefore alters the starting point of those after it.
TEST (EditorPaintCache, ProgramKeysFollowEveryChangeOfTheirLook)
{
    struct Step
    {
        const char* name;
        std::function<void (OrvoEditor&)> change;
    };
    const Step steps[] = {
        {"as revealed", [] (OrvoEditor&) {}},
        {"HALL hovered", [] (OrvoEditor& e) { e.programKeys[0]->setState (juce::Button::buttonOver); }},
        {"HALL pressed", [] (OrvoEditor& e) { e.programKeys[0]->setState (juce::Button::buttonDown); }},
        {"HALL released", [] (OrvoEditor& e) { e.programKeys[0]->setState (juce::Button::buttonNormal); }},
        {"PLATE lit",
         [] (OrvoEditor& e) { e.programBox.setSelectedItemIndex (1, juce::dontSendNotification); }},
        {"SLAP disabled", [] (OrvoEditor& e) { e.programKeys[2]->setEnabled (false); }},
        {"SLAP enabled", [] (OrvoEditor& e) { e.programKeys[2]->setEnabled (true); }},
        {"HALL moved", [] (OrvoEditor& e) { e.programKeys[0]->setTopLeftPosition (30, 236); }},
        {"a relabelled key", [] (OrvoEditor& e) { e.programKeys[3]->setButtonText ("SYMPH"); }},
        {"a sibling below DOUBLE",
         [] (OrvoEditor& e)
         {
             // Gives the box exactly the bounds of key 4, so that two visible siblings share the
             // same pixels.
             e.programBox.setBounds (e.programKeys[4]->getBounds());
             e.programBox.setVisible (true);
         }},
    };

    RevealedRig rig;
    auto& e = rig.ed();
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        step.change (e);
        // The fast paint comes first, directly after the change, so an outdated copy of a key from
        // the step before would show up in it.
        const auto fast = render (e, juce::Image::RGB);
        e.staticLayerCached = false;
        e.skipStepsOutsideClip = false;
        const auto straight = render (e, juce::Image::RGB);
        e.staticLayerCached = true;
        e.skipStepsOutsideClip = true;

        EXPECT_EQ (differingPixels (fast, {}, straight, e.getLocalBounds()), 0);
        EXPECT_EQ (differingPixels (render (e, juce::Image::RGB), {}, straight, e.getLocalBounds()), 0);

        // The copy holds the key as the straight paint draws it, so it is the copy that was shown.
        const auto& plate = *e.programKeys[1];
        // The origin {} means that keyLayer is compared in the editor's own coordinates, without
        // any offset.
        EXPECT_EQ (differingPixels (e.keyLayer, {}, straight, plate.getBounds()), 0);
    }
}
