// Renders every widget and painter of the panel kit, in its states, into PNG sheets for a
// person to look at. Usage: orvo_gallery <output folder>. Exits non-zero unless every sheet was
// written and is a readable, non-empty PNG.

#include "panelkit/CockpitLook.h"
#include "panelkit/DisplayPainters.h"
#include "panelkit/Fonts.h"
#include "panelkit/Key.h"
#include "panelkit/Knob.h"
#include "panelkit/LinkSwitch.h"
#include "panelkit/Look.h"
#include "panelkit/Palette.h"
#include "panelkit/PanelPainters.h"
#include "panelkit/SegmentSelector.h"

#include "../panelkit/HeadlessWindow.h"
#include "../panelkit/ParameterHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <iostream>
#include <vector>

namespace
{
// juce::String's plain char constructor expects ASCII, so literals holding multi-byte characters,
// such as the minus sign on the display sheet, must come through here.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

const juce::Colour panelBackground (0xff1b1c1e);

//==============================================================================
/** One PNG: a titled faceplate with captioned cells. */
class Sheet
{
public:
    // The raised panel starts 8 px from the left, right and top edges and, being 30 px shorter
    // than the sheet, ends 22 px above the bottom. The software image type lets the sheets be
    // drawn without a display.
    Sheet (juce::String fileName, juce::String title, int width, int height)
        : name (std::move (fileName)),
          image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType()),
          context (std::make_unique<juce::Graphics> (image))
    {
        auto& g = *context;
        g.fillAll (panelBackground);
        zelkui::drawRaisedPanel (
            g, juce::Rectangle<float> (8.0f, 8.0f, (float) width - 16.0f, (float) height - 30.0f), 12.0f);
        zelkui::drawPlainText (g, title, {24.0f, 14.0f, (float) width - 48.0f, 20.0f},
                               zelkui::makeSansFont (13.0f, 2, 0.14f), juce::Colour (0xffdde0e3),
                               juce::Justification::centredLeft);
    }

    // Valid until finish(), which destroys the context this reference points to.
    juce::Graphics& graphics() { return *context; }

    // x and y are the top left of a 12 px high text box, so a caption is centred beside a widget
    // of height h by adding h / 2 - 6 to its y.
    void caption (int x, int y, const juce::String& text, int width = 120)
    {
        zelkui::drawPlainText (*context, text,
                               juce::Rectangle<float> ((float) x, (float) y, (float) width, 12.0f),
                               zelkui::makeSansFont (9.0f, 1, 0.12f), zelkui::palette::dimText,
                               juce::Justification::centredLeft);
    }

    /** Paints a component at a place of the sheet, with its own alpha (NIGHT dims through it). */
    void component (juce::Component& c, int x, int y)
    {
        // The context may come back from painting a component in an altered state, and the origin
        // is moved here, so both are undone before the next drawing.
        juce::Graphics::ScopedSaveState saved (*context);
        context->setOrigin (x, y);
        // The false is JUCE's ignoreAlphaLevel: with true, a component at alpha 0.08 would be
        // painted at full strength.
        c.paintEntireComponent (*context, false);
    }

    /** Runs a drawing job with the origin at a place of the sheet, clipped to its size as a
        component of that size would be (so fillAll fills only that much). */
    void at (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& draw)
    {
        juce::Graphics::ScopedSaveState saved (*context);
        context->setOrigin (area.getPosition());
        // The clip is given in the moved coordinates, so it has to follow setOrigin and start at
        // zero.
        context->reduceClipRegion (area.withZeroOrigin());
        draw (*context);
    }

    /** Ends the drawing; the image is complete after this. */
    juce::Image finish()
    {
        // The context goes first so that nothing is still drawing on the pixels when the image is
        // read. From here on component(), at(), caption() and graphics() must not be called, as
        // they dereference the context.
        context.reset();
        return image;
    }

    // The PNG's file name inside the output folder; it stays readable after finish().
    juce::String name;

private:
    juce::Image image;
    // Declared after the image, so it is created after the image it draws on and destroyed before
    // it. Holding it by pointer also keeps a Sheet movable, which the sheet functions need to
    // return one by value.
    std::unique_ptr<juce::Graphics> context;
};

//==============================================================================
/** Gives components the framework's own mouse states without a display. The window sits on a
    display-less peer; with no display the framework reads the real pointer at screen (-1, -1),
    so the window is moved to put the point under the mouse there, which makes isMouseOver()
    agree with the events it was sent. */
class Stage
{
public:
    Stage() : window (900, 700) {}

    // The bounds are a place in the stage's window and have nothing to do with where the component
    // is painted on a sheet. The caller keeps ownership, and a component takes itself out of the
    // window when it is destroyed.
    void add (juce::Component& c, juce::Rectangle<int> bounds)
    {
        c.setBounds (bounds);
        window.addAndMakeVisible (c);
    }

    void hover (juce::Component& c, juce::Point<int> local) { moveTo (c, local, false); }
    void press (juce::Component& c, juce::Point<int> local) { moveTo (c, local, true); }

    // Sends the point of the last hover or press again, this time without the button, so the press
    // ends on the spot where it began and counts as a click.
    void release() { window.moveMouseTo (lastPoint.toFloat()); }

    // With the window back at (0, 0), the pointer the framework reads at (-1, -1) lies just
    // outside its corner, so nothing in it counts as hovered.
    void leave()
    {
        window.moveMouseAway();
        window.setTopLeftPosition (0, 0);
    }

    // The sheet functions create the stage before the components they put on it, so those
    // components are destroyed first and leave a window that still exists.
    ~Stage() { leave(); }

private:
    void moveTo (juce::Component& c, juce::Point<int> local, bool buttonDown)
    {
        lastPoint = window.getLocalPoint (&c, local);
        // For a component at (100, 100) and a local point of (41, 15), lastPoint is (141, 115) and
        // the window goes to (-142, -116), which puts that point at screen (-1, -1).
        window.setTopLeftPosition (-1 - lastPoint.x, -1 - lastPoint.y);
        // The pointer arrives without a button even for a press, so the component is already
        // hovered when the button goes down.
        window.moveMouseTo (lastPoint.toFloat());
        if (buttonDown)
            window.moveMouseTo (lastPoint.toFloat(), juce::ModifierKeys::leftButtonModifier);
    }

    kittest::HeadlessWindow window;
    // In window coordinates, set by moveTo() and reused by release(), which therefore makes sense
    // only after a press.
    juce::Point<int> lastPoint;
};

/** The states of a widget shown as columns of a sheet. */
enum class State
{
    normal,
    hover,
    pressed,
    disabled,
    // Opacity alone: the component stays enabled.
    night
};

// The position in this list is the column on a sheet, used both for the heading and for the
// painted widget. The 0.08 in the last heading repeats the alpha that paintInState() sets, so the
// two must change together.
const std::vector<std::pair<State, const char*>> allStates{
    {State::normal, "NORMAL"},     {State::hover, "HOVER"},      {State::pressed, "PRESSED"},
    {State::disabled, "DISABLED"}, {State::night, "NIGHT 0.08"},
};

/** Puts a component into a state, paints it onto the sheet, and takes the state back. A press is
    painted while the button is held; `restore` undoes the click that its release makes. */
void paintInState (Sheet& sheet, Stage& stage, juce::Component& c, State state, int x, int y,
                   juce::Point<int> mousePoint, const std::function<void()>& restore = {})
{
    // The component must already be on the stage, since the mouse point is converted through the
    // window. The normal state matches no branch and is painted as it stands.
    if (state == State::hover)
        stage.hover (c, mousePoint);
    else if (state == State::pressed)
        stage.press (c, mousePoint);
    else if (state == State::disabled)
        c.setEnabled (false);
    else if (state == State::night)
        c.setAlpha (0.08f);

    sheet.component (c, x, y);

    // The button goes up before the pointer leaves; in the other order the component would see a
    // drag out of its bounds.
    if (state == State::pressed)
        stage.release();
    stage.leave();
    // Enablement and alpha are set to fixed values, not to what they were before, so a component
    // that came in disabled or translucent leaves enabled and opaque.
    c.setEnabled (true);
    c.setAlpha (1.0f);
    // This runs last, after the click has had its effect. The test is needed because calling an
    // empty std::function throws.
    if (restore != nullptr)
        restore();
}

//==============================================================================
Sheet keySheet()
{
    using zelkui::cockpit::Key;
    // A row of the sheet. A factory is stored instead of a key because a unique_ptr cannot be
    // copied out of the initializer list that fills the vector.
    struct Variant
    {
        const char* caption;
        std::function<std::unique_ptr<Key>()> make;
    };

    // The narrow key has to stay last, because its width is chosen by position and not by a field
    // of its own.
    const std::vector<Variant> variants{
        {"TEXT KEY", [] { return std::make_unique<Key> ("DETAIL", false, 0); }},
        {"LAMP, UNLIT", [] { return std::make_unique<Key> ("HALL", true, 0); }},
        {"LAMP, LIT (TOGGLE)",
         []
         {
             auto k = std::make_unique<Key> ("PLATE", true, 0);
             k->setToggleState (true, juce::dontSendNotification);
             return k;
         }},
        {"LAMP, LIT (isLit), GREEN",
         []
         {
             auto k = std::make_unique<Key> ("NIGHT", true, 0);
             // The toggle state stays off on this key, so the row shows a lamp lit by the callback
             // alone, where the row above uses the toggle state.
             k->isLit = [] { return true; };
             k->ledColour = zelkui::palette::green;
             k->labelHeight = 9.5f;
             return k;
         }},
        {"CHEVRON UP", [] { return std::make_unique<Key> ("PREV", false, -1); }},
        {"CHEVRON DOWN (LAMP IGNORED)", [] { return std::make_unique<Key> ("NEXT", true, 1); }},
        {"NARROW LAMP KEY", [] { return std::make_unique<Key> ("ECHO", true, 0); }},
    };

    // With seven variants this is 800 x 454. The last column starts at 200 + 4 * 120 = 680 and an
    // 82 px key ends at 762, inside the panel's right edge at 792.
    Sheet sheet ("key.png", "PANEL KEY", 30 + 5 * 120 + 170, 60 + (int) variants.size() * 52 + 30);
    Stage stage;

    for (size_t s = 0; s < allStates.size(); ++s)
        sheet.caption (200 + (int) s * 120, 44, allStates[s].second);

    for (size_t v = 0; v < variants.size(); ++v)
    {
        const int y = 64 + (int) v * 52;
        // A 12 px caption beside a 30 px key is centred by (30 - 12) / 2 = 9.
        sheet.caption (24, y + 9, variants[v].caption, 170);
        // The key lives for one row and leaves the stage at the end of it, so the next one can
        // take the same bounds.
        auto key = variants[v].make();
        const int width = v + 1 == variants.size() ? 34 : 82;
        stage.add (*key, {100, 100, width, 30});

        // The mouse point is the middle of the key, (41, 15) for the wide ones and (17, 15) for
        // the narrow one.
        for (size_t s = 0; s < allStates.size(); ++s)
            paintInState (sheet, stage, *key, allStates[s].first, 200 + (int) s * 120, y, {width / 2, 15});
    }
    return sheet;
}

// The parameter belongs to the caller and outlives the sheet, so it is put back to off at the end.
Sheet linkSwitchSheet (kittest::ParameterHost& host)
{
    Sheet sheet ("link-switch.png", "LINK SWITCH", 30 + 170 + 5 * 120, 60 + 2 * 60 + 30);
    Stage stage;
    zelkui::LinkSwitch link (*host.link);
    stage.add (link, {100, 100, 48, 30});

    for (size_t s = 0; s < allStates.size(); ++s)
        sheet.caption (200 + (int) s * 120, 44, allStates[s].second);

    for (const bool on : {false, true})
    {
        const int y = 64 + (on ? 60 : 0);
        // The row's value is set through the parameter, not on the widget, so the sheet also shows
        // that the switch follows its parameter.
        host.link->setValueNotifyingHost (on ? 1.0f : 0.0f);
        sheet.caption (24, y + 9, on ? "ON (LINKED)" : "OFF", 170);
        // The PRESSED column ends in a click on the switch. Writing the row's value back
        // afterwards keeps the DISABLED and NIGHT columns from showing the opposite setting.
        for (size_t s = 0; s < allStates.size(); ++s)
            paintInState (sheet, stage, link, allStates[s].first, 200 + (int) s * 120, y, {24, 15},
                          [&host, on] { host.link->setValueNotifyingHost (on ? 1.0f : 0.0f); });
    }
    host.link->setValueNotifyingHost (0.0f);
    return sheet;
}

Sheet segmentSelectorSheet (kittest::ParameterHost& host)
{
    Sheet sheet ("segment-selector.png", "SEGMENT SELECTOR", 760, 470);
    Stage stage;

    // A row of the sheet. The states are spelled out per row here, because a hover has to name a
    // segment and dimming is a flag of the selector itself.
    struct Variant
    {
        const char* caption;
        int height;
        juce::StringArray labels;
        int hoverSegment; // -1 for none
        bool dimmed;
        bool decorated;
        float alpha;
    };

    // The gap and the selection bar named in the captions are not set anywhere here: the rows that
    // differ in them differ in height, 24 or 40 px. Segment numbers count from 0, so segment 3 is
    // DOUBLE.
    const std::vector<Variant> variants{
        {"24 PX, GAP 3, NO BAR", 24, {"HALL", "PLATE", "ECHO", "DOUBLE"}, -1, false, false, 1.0f},
        {"24 PX, HOVER ON SEGMENT 3", 24, {"HALL", "PLATE", "ECHO", "DOUBLE"}, 3, false, false, 1.0f},
        {"40 PX, GAP 5, SELECTION BAR", 40, {"HALL", "PLATE", "ECHO", "DOUBLE"}, -1, false, false, 1.0f},
        {"40 PX, MONO LABELS, HOVER", 40, {"1/4", "1/8", "1/16", "x2"}, 0, false, false, 1.0f},
        {"DIMMED (0.45)", 40, {"HALL", "PLATE", "ECHO", "DOUBLE"}, -1, true, false, 1.0f},
        {"DECORATED, TEXT INSET 14", 40, {"A", "B", "C", "D"}, 2, false, true, 1.0f},
        {"NIGHT 0.08", 40, {"HALL", "PLATE", "ECHO", "DOUBLE"}, -1, false, false, 0.08f},
    };

    *host.mode = 1;
    // Rows follow each other at their own height plus 18 px: two of 24 and five of 40 put the last
    // row at y = 366, ending at 406 on a 470 px sheet.
    int y = 50;
    for (const auto& v : variants)
    {
        sheet.caption (24, y + v.height / 2 - 6, v.caption, 200);
        zelkui::SegmentSelector selector (*host.mode, v.labels);
        selector.dimmed = v.dimmed;
        if (v.decorated)
        {
            // The lamp is 5 px wide and centred 10 px from the segment's left, so it ends at 12.5
            // px and an inset of 14 keeps the label clear of it.
            selector.textInset = 14.0f;
            selector.decorate = [] (juce::Graphics& g, int, juce::Rectangle<float> r, bool selected) {
                zelkui::drawLed (g, {r.getX() + 10.0f, r.getCentreY()}, selected, zelkui::palette::amber,
                                 5.0f);
            };
        }
        stage.add (selector, {100, 100, 440, v.height});
        selector.setAlpha (v.alpha);
        // Four labels share 440 px, so a segment is 110 px wide: segment 3 spans 330 to 440 and is
        // hovered at 3 * 110 + 40 = 370.
        if (v.hoverSegment >= 0)
            stage.hover (selector, {v.hoverSegment * 110 + 40, v.height / 2});
        // paintInState() is not used, since it would reset the alpha and has no notion of a
        // segment. The selector is dropped after its row, so there is nothing to restore on it.
        sheet.component (selector, 240, y);
        stage.leave();
        y += v.height + 18;
    }
    *host.mode = 0;
    return sheet;
}

//==============================================================================
template <typename LookType> Sheet knobSheet (const char* fileName, const char* title, bool baseLook)
{
    // Created first so that it outlives the knobs that point to it.
    LookType look;
    // Seven columns of 110 px. Rows are 160 px apart from y = 48; the base look needs the greater
    // height for a third row at 368, whose knobs end at 368 + 16 + 130 = 514.
    Sheet sheet (fileName, title, 24 + 7 * 110 + 30, baseLook ? 550 : 390);
    Stage stage;

    struct Variant
    {
        const char* caption;
        double value;
        bool bipolar;
        State state;
    };

    // Eleven entries wrap after the seventh, so index 7, BIPOLAR -9, goes to the first column of
    // the second row at (24, 208).
    const std::vector<Variant> variants{
        {"MINIMUM", -24.0, false, State::normal},   {"-12 dB", -12.0, false, State::normal},
        {"MIDDLE", 0.0, false, State::normal},      {"MAXIMUM", 24.0, false, State::normal},
        {"HOVER", -6.0, false, State::hover},       {"DRAGGING", 6.0, false, State::pressed},
        {"DISABLED", 12.0, false, State::disabled}, {"BIPOLAR -9", -9.0, true, State::normal},
        {"BIPOLAR +9", 9.0, true, State::normal},   {"BIPOLAR MIDDLE", 0.0, true, State::hover},
        {"NIGHT 0.08", 6.0, false, State::night},
    };

    for (size_t i = 0; i < variants.size(); ++i)
    {
        const auto& v = variants[i];
        const int x = 24 + (int) (i % 7) * 110;
        const int y = 48 + (int) (i / 7) * 160;
        sheet.caption (x, y, v.caption, 100);

        zelkui::Knob knob (v.bipolar, {});
        knob.setLookAndFeel (&look);
        // The range has to come before the value: a JUCE slider starts with 0 to 10 and would
        // clamp a value of -12 to 0.
        knob.setRange (-24.0, 24.0, 0.1);
        knob.setTextValueSuffix (" dB");
        knob.setValue (v.value, juce::dontSendNotification);
        stage.add (knob, {100, 100, 100, 130});
        paintInState (sheet, stage, knob, v.state, x, y + 16, {50, 50});
        // A component must let go of its look before either is destroyed; JUCE asserts when a look
        // dies while still in use.
        knob.setLookAndFeel (nullptr);
    }

    if (baseLook)
    {
        // The base face's per-widget options.
        struct Option
        {
            const char* caption;
            std::function<void (zelkui::Knob&)> apply;
        };
        // The options travel as component properties under these names, which have to be set
        // before the knob is painted. The colours exceed a signed 32-bit integer, hence the 64-bit
        // cast; 0x80 as the top byte is an alpha of 128 / 255, about half.
        const std::vector<Option> options{
            {"dia 60", [] (zelkui::Knob& k) { k.getProperties().set ("dia", 60.0); }},
            {"accent green",
             [] (zelkui::Knob& k) { k.getProperties().set ("accent", (juce::int64) 0xff8dbf94); }},
            {"accent half alpha",
             [] (zelkui::Knob& k) { k.getProperties().set ("accent", (juce::int64) 0x80ff5a4d); }},
        };
        for (size_t i = 0; i < options.size(); ++i)
        {
            const int x = 24 + (int) i * 110;
            const int y = 48 + 2 * 160;
            sheet.caption (x, y, options[i].caption, 100);
            zelkui::Knob knob (false, {});
            knob.setLookAndFeel (&look);
            knob.setRange (0.0, 1.0, 0.01);
            knob.setValue (0.7, juce::dontSendNotification);
            options[i].apply (knob);
            stage.add (knob, {100, 100, 100, 130});
            // These knobs are shown at rest, so they are painted directly without a state to set
            // up or take back.
            sheet.component (knob, x, y + 16);
            knob.setLookAndFeel (nullptr);
        }
    }
    return sheet;
}

//==============================================================================
template <typename LookType> void drawMenu (Sheet& sheet, LookType& look, int x, int y, bool withHeader)
{
    // The look's menu methods are called by hand with these flags, so no real popup menu, with a
    // window of its own, has to be opened.
    struct Item
    {
        juce::String text;
        bool separator, active, highlighted, ticked;
    };

    // Covers highlight and tick separately and together, a separator, and inactive items with and
    // without highlight, the last showing whether an inactive item reacts to the mouse.
    const std::vector<Item> items{
        {"01 GRAND HALL", false, true, false, false},
        {"02 STONE ROOM", false, true, true, false},
        {"03 GOLD PLATE", false, true, false, true},
        {"04 TAPE ECHO", false, true, true, true},
        {"", true, true, false, false},
        {"05 INACTIVE", false, false, false, false},
        {"06 INACTIVE, HIGHLIGHTED", false, false, true, false},
    };

    const int border = look.getPopupMenuBorderSize();
    const int width = 240;
    // The 30 px added for the header must match the height of the rectangle given to
    // drawPopupMenuSectionHeader below.
    int height = 2 * border + (withHeader ? 30 : 0);
    // The total height is needed for the clip area before anything is drawn, so the items are
    // measured in a first pass and the same heights are used again to place them.
    std::vector<int> heights;
    for (const auto& item : items)
    {
        int w = 0, h = 0;
        // The ideal width is ignored, as the menus have a fixed width. The 22 is the standard item
        // height handed to the look, which answers with the height it wants.
        look.getIdealPopupMenuItemSize (item.text, item.separator, 22, w, h);
        heights.push_back (h);
        height += h;
    }

    sheet.at (
        {x, y, width, height},
        [&] (juce::Graphics& g)
        {
            look.drawPopupMenuBackground (g, width, height);
            int iy = border;
            if (withHeader)
            {
                look.drawPopupMenuSectionHeader (g, {border, iy, width - 2 * border, 30}, "FACTORY PRESETS");
                iy += 30;
            }
            for (size_t i = 0; i < items.size(); ++i)
            {
                const auto& it = items[i];
                // The false after the tick flag says there is no submenu; the empty braces and the
                // two null pointers stand for no shortcut text, no icon and no colour of the
                // item's own.
                look.drawPopupMenuItem (g, {border, iy, width - 2 * border, heights[i]}, it.separator,
                                        it.active, it.highlighted, it.ticked, false, it.text, {}, nullptr,
                                        nullptr);
                iy += heights[i];
            }
        });
}

Sheet menuSheet()
{
    // Both looks draw the same item list side by side: the first menu covers x 24 to 264, the
    // second 310 to 550.
    zelkui::Look base;
    zelkui::cockpit::Look cockpit;
    Sheet sheet ("popup-menu.png", "POPUP MENU: BASE LOOK, COCKPIT LOOK", 600, 340);
    sheet.caption (24, 40, "BASE (HEADER: FRAMEWORK'S)", 260);
    sheet.caption (310, 40, "COCKPIT", 260);
    drawMenu (sheet, base, 24, 56, true);
    drawMenu (sheet, cockpit, 310, 56, true);
    return sheet;
}

//==============================================================================
Sheet stockWidgetSheet()
{
    // Shared by the widgets below. Each of the three blocks that stage a widget detaches it again
    // before the block ends.
    zelkui::cockpit::Look look;
    Sheet sheet ("stock-widgets.png", "STOCK WIDGETS (LOOK)", 860, 470);
    Stage stage;

    // Text buttons and toggle buttons.
    {
        juce::TextButton button ("APPLY");
        button.setLookAndFeel (&look);
        stage.add (button, {100, 100, 96, 28});
        sheet.caption (24, 44, "TEXT BUTTON", 120);
        for (size_t s = 0; s < allStates.size(); ++s)
        {
            sheet.caption (150 + (int) s * 120, 44, allStates[s].second);
            // No restore is passed: a TextButton does not change its toggle state on a click
            // unless told to, so the TOGGLED ON row below also keeps its state after PRESSED.
            paintInState (sheet, stage, button, allStates[s].first, 150 + (int) s * 120, 60, {48, 14});
        }
        button.setToggleState (true, juce::dontSendNotification);
        sheet.caption (24, 100, "TOGGLED ON", 120);
        for (size_t s = 0; s < allStates.size(); ++s)
            paintInState (sheet, stage, button, allStates[s].first, 150 + (int) s * 120, 96, {48, 14});
        button.setLookAndFeel (nullptr);
    }
    {
        juce::ToggleButton toggle ("LINK");
        toggle.setLookAndFeel (&look);
        stage.add (toggle, {100, 100, 100, 24});
        for (const bool on : {false, true})
        {
            const int y = on ? 168 : 136;
            toggle.setToggleState (on, juce::dontSendNotification);
            sheet.caption (24, y + 6, on ? "TOGGLE ON" : "TOGGLE OFF", 120);
            // Unlike the text button, a ToggleButton flips on a click, so the row's state is put
            // back after each column.
            for (size_t s = 0; s < allStates.size(); ++s)
                paintInState (sheet, stage, toggle, allStates[s].first, 150 + (int) s * 120, y, {16, 12},
                              [&toggle, on] { toggle.setToggleState (on, juce::dontSendNotification); });
        }
        toggle.setLookAndFeel (nullptr);
    }

    // Combo box: idle, hovered, focused.
    {
        juce::ComboBox box;
        box.setLookAndFeel (&look);
        // Item ids start at 1 because a ComboBox reserves 0 for nothing selected.
        box.addItemList ({"HALL", "PLATE"}, 1);
        box.setSelectedId (1, juce::dontSendNotification);
        stage.add (box, {100, 100, 160, 28});
        sheet.caption (24, 214, "COMBO BOX", 120);
        const auto drawBox = [&] (int x) { sheet.component (box, x, 210); };
        sheet.caption (150, 200, "IDLE");
        drawBox (150);
        sheet.caption (330, 200, "HOVER");
        stage.hover (box, {80, 14});
        drawBox (330);
        stage.leave();
        sheet.caption (510, 200, "KEYBOARD FOCUS", 200);
        // Focus can be taken only by a component that is showing in a window, which the stage
        // provides.
        box.grabKeyboardFocus();
        drawBox (510);
        // Keyboard focus is global to the framework, so it is given up here and not left to the
        // destruction of the box.
        juce::Component::unfocusAllComponents();
        box.setLookAndFeel (nullptr);
    }

    // Value bubble, corner resizer and tooltips.
    {
        // drawBubble() wants a BubbleComponent argument, and that class is abstract. This one is
        // never shown, so its size and empty content do not appear on the sheet.
        struct Bubble : public juce::BubbleComponent
        {
            void getContentSize (int& w, int& h) override { w = h = 10; }
            void paintContent (juce::Graphics&, int, int) override {}
        } bubble;

        sheet.caption (24, 262, "VALUE BUBBLE", 120);
        sheet.at ({150, 256, 120, 50},
                  [&] (juce::Graphics& g)
                  {
                      const juce::Rectangle<float> body (4.0f, 4.0f, 90.0f, 26.0f);
                      // The tip at (49, 40) is centred under the body, 4 + 90 / 2 = 49, and 10 px
                      // below its lower edge at 30.
                      look.drawBubble (g, bubble, {49.0f, 40.0f}, body);
                      // Serves just as the argument for asking the look for its popup font.
                      juce::Slider slider;
                      g.setFont (look.getSliderPopupFont (slider));
                      g.setColour (look.findColour (juce::TooltipWindow::textColourId));
                      g.drawText (zelkui::withTrueMinus ("-12.0 dB"), body, juce::Justification::centred,
                                  false);
                  });

        sheet.caption (300, 262, "CORNER RESIZER: IDLE, OVER", 200);
        // The two flags are mouse over and mouse dragging.
        sheet.at ({500, 250, 24, 24},
                  [&] (juce::Graphics& g) { look.drawCornerResizer (g, 24, 24, false, false); });
        sheet.at ({540, 250, 24, 24},
                  [&] (juce::Graphics& g) { look.drawCornerResizer (g, 24, 24, true, false); });
    }
    {
        const juce::String tip ("Night: dims everything but the display");
        const juce::String longTip ("Detail: the input filters (Hall, Plate) or the extra delays (Double)");
        zelkui::Look base;
        int y = 310;
        // The casts give both looks one pointer type for the loop; the virtual calls still reach
        // each look's own tooltip drawing.
        for (auto* l : {static_cast<zelkui::Look*> (&base), static_cast<zelkui::Look*> (&look)})
        {
            sheet.caption (24, y + 6, l == &base ? "TOOLTIP, BASE" : "TOOLTIP, COCKPIT", 120);
            int x = 150;
            for (const auto& text : {tip, longTip})
            {
                // The 2000 px area is roomy enough not to squeeze the text. The size of the result
                // is used and its position ignored, as the sheet places the tooltip itself.
                const auto bounds = l->getTooltipBounds (text, {0, 0}, {0, 0, 2000, 2000});
                sheet.at ({x, y, bounds.getWidth(), bounds.getHeight()}, [&] (juce::Graphics& g)
                          { l->drawTooltip (g, text, bounds.getWidth(), bounds.getHeight()); });
                x += bounds.getWidth() + 30;
            }
            y += 70;
        }
    }
    return sheet;
}

//==============================================================================
Sheet panelPainterSheet()
{
    Sheet sheet ("panel-painters.png", "PANEL PAINTERS", 900, 640);
    auto& g = sheet.graphics();

    // Lamps.
    sheet.caption (24, 44, "drawLed: UNLIT, LIT RED / GREEN / AMBER, DIAMETERS 6 AND 10", 400);
    {
        // Two diameters times three colours give six pairs, unlit at x and lit 24 px further on,
        // the last pair at 340 and 364.
        float x = 40.0f;
        for (const float d : {6.0f, 10.0f})
            for (const auto colour :
                 {juce::Colour (0xffff3b2f), zelkui::palette::green, zelkui::palette::amber})
            {
                zelkui::drawLed (g, {x, 76.0f}, false, colour, d);
                zelkui::drawLed (g, {x + 24.0f, 76.0f}, true, colour, d);
                x += 60.0f;
            }
    }

    // Logo and ring.
    sheet.caption (440, 44, "drawLogo r 20 / 34, drawRoughRing", 300);
    zelkui::drawLogo (g, {470.0f, 90.0f}, 20.0f);
    zelkui::drawLogo (g, {540.0f, 90.0f}, 34.0f);
    zelkui::drawRoughRing (g, {630.0f, 90.0f}, 30.0f, zelkui::palette::amber, 2.0f);

    // Surfaces.
    sheet.caption (24, 136, "drawRaisedPanel, drawRecessedWell, + drawGlassSheen", 400);
    zelkui::drawRaisedPanel (g, {40.0f, 156.0f, 180.0f, 90.0f}, 10.0f);
    zelkui::drawRecessedWell (g, {250.0f, 156.0f, 180.0f, 90.0f}, 8.0f);
    zelkui::drawRecessedWell (g, {460.0f, 156.0f, 180.0f, 90.0f}, 8.0f);
    // The sheen goes over a finished well, so it takes the same rectangle and corner radius as the
    // well just drawn.
    zelkui::drawGlassSheen (g, {460.0f, 156.0f, 180.0f, 90.0f}, 8.0f);

    // Soft shadows.
    sheet.caption (24, 280, "drawSoftShadow: SPREAD 1, 8, 18; ELLIPSE", 400);
    {
        float x = 40.0f;
        for (const float spread : {1.0f, 8.0f, 18.0f})
        {
            const juce::Rectangle<float> r (x, 306.0f, 80.0f, 50.0f);
            // The shadow comes before its shape, which then covers the middle and leaves the soft
            // edge visible. The last flag selects an ellipse over a rounded rectangle.
            zelkui::drawSoftShadow (g, r, 6.0f, spread, {0.0f, 4.0f}, 0.8f, false);
            g.setColour (juce::Colour (0xff2a2c2f));
            g.fillRoundedRectangle (r, 6.0f);
            x += 130.0f;
        }
        const juce::Rectangle<float> e (x, 301.0f, 60.0f, 60.0f);
        zelkui::drawSoftShadow (g, e, 0.0f, 10.0f, {1.0f, 5.0f}, 0.65f, true);
        g.setColour (juce::Colour (0xff161719));
        g.fillEllipse (e);
    }

    // Meters.
    sheet.caption (640, 280, "drawLevelMeter: 0 / HOLD 0.5 / 0.3+0.6 / 0.9 / 1", 260);
    {
        struct Level
        {
            float level, peak;
        };
        float x = 650.0f;
        // The first four meters get bar proportions directly; the fifth passes its values through
        // meterProportion() first.
        for (const auto l : {Level{0.0f, 0.5f}, Level{0.3f, 0.6f}, Level{0.9f, 0.95f}, Level{1.0f, 1.0f},
                             Level{zelkui::meterProportion (0.5f), zelkui::meterProportion (0.7f)}})
        {
            zelkui::drawLevelMeter (g, {x, 300.0f, 11.0f, 142.0f}, l.level, l.peak);
            x += 24.0f;
        }
    }

    // Captions and texts.
    sheet.caption (24, 392, "drawSectionCaption: OPACITY 1, 0.4; EMPTY TEXT", 400);
    zelkui::drawSectionCaption (g, {40.0f, 412.0f, 260.0f, 20.0f}, "REVERB", 1.0f);
    zelkui::drawSectionCaption (g, {320.0f, 412.0f, 260.0f, 20.0f}, "MODULATION", 0.4f);
    // Empty text is a case of its own: the caption has to cope with having no words to draw.
    zelkui::drawSectionCaption (g, {40.0f, 442.0f, 260.0f, 20.0f}, {}, 1.0f);

    sheet.caption (24, 480, "drawGlowText vs drawPlainText; withTrueMinus", 400);
    const auto mono = zelkui::makeMonoFont (13.5f, 0, 0.0f);
    zelkui::drawGlowText (g, "03 GOLD PLATE", {40.0f, 500.0f, 200.0f, 26.0f}, mono, zelkui::palette::green,
                          juce::Justification::centredLeft);
    // Placed beside the glow text with the same words and font for comparison. The cast selects
    // the overload of withAlpha() that takes a byte, so 0xb8 means 184 / 255, about 0.72.
    zelkui::drawPlainText (g, "03 GOLD PLATE", {260.0f, 500.0f, 200.0f, 26.0f}, mono,
                           zelkui::palette::green.withAlpha ((juce::uint8) 0xb8),
                           juce::Justification::centredLeft);
    zelkui::drawPlainText (g, "-12.0 dB", {40.0f, 540.0f, 120.0f, 26.0f},
                           zelkui::makeMonoFont (13.5f, 0, 0.0f), juce::Colour (0xffb9bcc0),
                           juce::Justification::centredLeft);
    // The same text as the line before with its hyphen replaced, so the two signs can be compared.
    zelkui::drawPlainText (g, zelkui::withTrueMinus ("-12.0 dB"), {160.0f, 540.0f, 120.0f, 26.0f},
                           zelkui::makeMonoFont (13.5f, 0, 0.0f), juce::Colour (0xffb9bcc0),
                           juce::Justification::centredLeft);
    return sheet;
}

Sheet displaySheet()
{
    Sheet sheet ("displays.png", "DISPLAY PAINTERS", 900, 500);
    auto& g = sheet.graphics();
    const juce::Colour red (0xffff3b2f);
    const juce::Colour green (0xff8dbf94);

    sheet.caption (24, 44, "drawSevenSegmentDigit 0-9, BLANK, LETTER; WIDE AND NARROW AREAS", 500);
    {
        zelkui::drawRecessedWell (g, {30.0f, 60.0f, 840.0f, 90.0f}, 8.0f);
        // Twelve characters at a pitch of 46 px put the last at 44 + 11 * 46 = 550, ending at 586,
        // short of the first outlined area at 610.
        float x = 44.0f;
        for (const char* text : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", " ", "A"})
        {
            zelkui::drawSevenSegmentDigit (g, (juce::juce_wchar) text[0], {x, 74.0f, 36.0f, 62.0f}, red);
            x += 46.0f;
        }
        // An area wider than the digit (centred across) and one narrower (centred down).
        g.setColour (juce::Colour (0x30ffffff));
        g.drawRect (juce::Rectangle<float> (610.0f, 74.0f, 110.0f, 62.0f));
        zelkui::drawSevenSegmentDigit (g, '2', {610.0f, 74.0f, 110.0f, 62.0f}, red);
        g.drawRect (juce::Rectangle<float> (740.0f, 66.0f, 24.0f, 78.0f));
        zelkui::drawSevenSegmentDigit (g, '5', {740.0f, 66.0f, 24.0f, 78.0f}, red);
        // Drawn after the digits so that the sheen lies over them like glass.
        zelkui::drawGlassSheen (g, {30.0f, 60.0f, 840.0f, 90.0f}, 8.0f);
    }

    sheet.caption (24, 170, "drawDotMatrixText, PITCH 4.625 AND 3", 400);
    {
        zelkui::drawRecessedWell (g, {30.0f, 186.0f, 500.0f, 100.0f}, 8.0f);
        zelkui::drawDotMatrixText (g, "03 GOLD PLATE", {44.0f, 204.0f}, 4.625f, green);
        // The second line sits nine dot pitches below the first: 204 + 9 * 4.625 = 245.625. The
        // literal is split before 12 because a hex escape takes in all the hex digits that follow
        // it.
        zelkui::drawDotMatrixText (g,
                                   utf8 ("TIME 2.6 S \xe2\x88\x92"
                                         "12"),
                                   {44.0f, 245.625f}, 4.625f, green);
        zelkui::drawGlassSheen (g, {30.0f, 186.0f, 500.0f, 100.0f}, 8.0f);

        zelkui::drawRecessedWell (g, {30.0f, 300.0f, 330.0f, 170.0f}, 8.0f);
        float y = 314.0f;
        // The first two lines are sixteen characters long and the last is longer. Between them
        // come punctuation, characters outside ASCII and an empty line, which still takes up its
        // 25 px.
        for (const auto& line :
             {juce::String ("abcdefghijklmnop"), juce::String ("qrstuvwxyz012345"),
              juce::String ("6789 #%&+-./:="), utf8 ("\xe2\x80\x93\xe2\x88\x92 \xc3\xa9?!_"), juce::String(),
              juce::String ("MORE THAN SIXTEEN CHARACTERS")})
        {
            zelkui::drawDotMatrixText (g, line, {42.0f, y}, 3.0f, green);
            y += 25.0f;
        }
    }
    return sheet;
}

//==============================================================================
bool writePng (const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream opened on an existing file appends to it, which would leave an old
    // picture at the front of the file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (!out.openedOk())
        return false;
    juce::PNGImageFormat png;
    // The stream is flushed and closed when it goes out of scope, so the file is complete by the
    // time checkPng() opens it.
    return png.writeImageToStream (image, out);
}

// Reads the file back from disk and compares its size in pixels with the drawn image; the pixels
// themselves are not compared.
bool checkPng (const juce::File& file, const juce::Image& expected)
{
    if (!file.existsAsFile() || file.getSize() <= 0)
        return false;
    const auto loaded = juce::ImageFileFormat::loadFrom (file);
    return loaded.isValid() && loaded.getWidth() == expected.getWidth() &&
           loaded.getHeight() == expected.getHeight();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: orvo_gallery <output folder>" << std::endl;
        // Wrong usage exits with 2, while a folder or sheet that fails exits with 1.
        return 2;
    }

    // Has to come before the fonts and the parameter host and, being declared first, is also torn
    // down after them.
    juce::ScopedJuceInitialiser_GUI juce;
    // Holding one reference for the whole run keeps the shared fonts from being freed and built
    // again between sheets.
    juce::SharedResourcePointer<zelkui::Fonts> fonts;
    kittest::ParameterHost host;

    // A relative argument is resolved against the working directory, while an absolute path is
    // taken as it is.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << std::endl;
        return 1;
    }

    // A new sheet has to be listed here to be written. The functions run one at a time in the loop
    // below, in this order, and the two that capture the host by reference rely on it living until
    // main() returns.
    std::vector<std::function<Sheet()>> makers{
        keySheet,
        [&host] { return linkSwitchSheet (host); },
        [&host] { return segmentSelectorSheet (host); },
        [] { return knobSheet<zelkui::Look> ("knob-base.png", "ROTARY KNOB, BASE LOOK", true); },
        []
        { return knobSheet<zelkui::cockpit::Look> ("knob-cockpit.png", "ROTARY KNOB, COCKPIT LOOK", false); },
        menuSheet,
        stockWidgetSheet,
        panelPainterSheet,
        displaySheet,
    };

    int failures = 0;
    for (auto& make : makers)
    {
        auto sheet = make();
        const auto image = sheet.finish();
        const auto file = folder.getChildFile (sheet.name);
        // The check is skipped when writing failed. A failed sheet is counted and the loop goes
        // on, so one bad sheet does not hide the others.
        const bool ok = writePng (image, file) && checkPng (file, image);
        std::cout << (ok ? "wrote " : "FAILED ") << file.getFullPathName() << " (" << image.getWidth()
                  << " x " << image.getHeight() << ")" << std::endl;
        failures += ok ? 0 : 1;
    }

    return failures == 0 ? 0 : 1;
}
