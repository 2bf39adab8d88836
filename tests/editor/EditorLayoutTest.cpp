// The panel's rectangles at its one size, the knob page for every program and DETAIL state, and NIGHT.
#include "EditorRig.h"

#include <gtest/gtest.h>

#include <set>

using edtest::EditorRig;

namespace
{
/** The ids of the visible knobs, left to right, without MIX and OUTPUT. */
juce::StringArray pageOf (OrvoEditor& e)
{
    // The x position comes first in the pair, so sorting gives the order on screen and not the
    // order in which the container holds the ids.
    std::vector<std::pair<int, juce::String>> shown;
    for (auto& [id, entry] : e.knobs)
        if (entry->knob->isVisible() && id != "mix" && id != "output")
            shown.emplace_back (entry->knob->getX(), id);
    std::sort (shown.begin(), shown.end());
    juce::StringArray ids;
    for (auto& s : shown)
        ids.add (s.second);
    return ids;
}

void chooseProgram (OrvoEditor& e, int index)
{
    // The way a program key's notification arrives, without loading a preset.
    e.programBox.setSelectedItemIndex (index, juce::dontSendNotification);
    e.resized();
}

void setDetail (OrvoEditor& e, bool on)
{
    // The toggle is set without a notification and the handler called directly, so it runs once,
    // at a known moment.
    e.detailKey.setToggleState (on, juce::dontSendNotification);
    e.handleDetailToggle();
}
} // namespace

TEST (EditorLayout, RectanglesAndChildBoundsAtThePanelSize)
{
    EditorRig rig;
    auto& e = rig.ed();

    struct Case
    {
        const char* name;
        juce::Rectangle<float> actual;
        juce::Rectangle<float> expected;
    };
    // The numbers interlock. The faceplate is the 860 by 404 panel less 12 on each side. Program
    // keys are 104 wide with gaps of 8, so columns start at 28, 140 and 252 and end at 356, the
    // right edge of their area. The three displays fill the row from 28 to 832 with gaps of 12.
    // Mix and output are each centred in one half of the output area: 652 + 45 - 40 = 657.
    const Case cases[] = {
        {"faceplate", e.faceplate, {12, 12, 836, 380}},
        {"prevKey", e.prevKey.getBounds().toFloat(), {472, 33, 30, 30}},
        {"nextKey", e.nextKey.getBounds().toFloat(), {508, 33, 30, 30}},
        {"readout", e.readout.getBounds().toFloat(), {544, 33, 196, 30}},
        {"nightKey", e.nightKey.getBounds().toFloat(), {750, 33, 82, 30}},
        {"programDisplay", e.programDisplay, {28, 78, 112, 100}},
        {"parameterDisplay", e.parameterDisplay, {152, 78, 568, 100}},
        {"meterPanel", e.meterPanel, {732, 78, 100, 100}},
        {"displayRow", e.displayRow, {28, 78, 804, 100}},
        {"programKeyArea", e.programKeyArea, {28, 212, 328, 100}},
        {"editArea", e.editArea, {380, 212, 252, 100}},
        {"outputArea", e.outputArea, {652, 212, 180, 100}},
        {"HALL", e.programKeys[0]->getBounds().toFloat(), {28, 234, 104, 34}},
        {"PLATE", e.programKeys[1]->getBounds().toFloat(), {140, 234, 104, 34}},
        {"SLAP", e.programKeys[2]->getBounds().toFloat(), {252, 234, 104, 34}},
        {"SYMPHONY", e.programKeys[3]->getBounds().toFloat(), {28, 278, 104, 34}},
        {"DOUBLE", e.programKeys[4]->getBounds().toFloat(), {140, 278, 104, 34}},
        {"detailKey", e.detailKey.getBounds().toFloat(), {252, 278, 104, 34}},
        {"mix", e.knobs.at ("mix")->knob->getBounds().toFloat(), {657, 228, 80, 90}},
        {"output", e.knobs.at ("output")->knob->getBounds().toFloat(), {747, 228, 80, 90}},
        {"cover", e.cover.getBounds().toFloat(), {0, 0, 860, 404}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;
    EXPECT_FLOAT_EQ (e.captionY, 212.0f);
}

TEST (EditorLayout, EachProgramAndDetailStateShowsItsKnobPage)
{
    EditorRig rig;
    auto& e = rig.ed();

    struct Case
    {
        int program;
        bool detail;
        juce::StringArray page;
        std::vector<int> xs;
        bool detailKeyShown;
    };
    // Left edges of 80 wide knobs, each centred in an equal share of the edit area, which starts
    // at 380 and is 252 wide. Three shares are 84 wide: 380 + 42 - 40 = 382. Four are 63 wide and
    // give 371.5, 434.5, 497.5 and 560.5; halves round to the even number, hence the uneven steps
    // of 62, 64 and 62. Neighbouring bounds then overlap by 16 to 18 pixels.
    const std::vector<int> three{382, 466, 550}, two{403, 529}, four{372, 434, 498, 560};
    // Program -1, nothing selected, is laid out like Hall. Slap and Symphony have a single page,
    // so DETAIL changes nothing there and its key is hidden. Double swaps its pitch knobs for
    // delays and keeps the fine ones.
    const Case cases[] = {
        {0, false, {"time", "predelay", "high"}, three, true},
        {0, true, {"time", "lpf", "hpf"}, three, true},
        {1, false, {"time", "predelay", "high"}, three, true},
        {1, true, {"time", "lpf", "hpf"}, three, true},
        {-1, false, {"time", "predelay", "high"}, three, true},
        {-1, true, {"time", "lpf", "hpf"}, three, true},
        {2, false, {"ltime", "rtime", "feedback"}, three, false},
        {2, true, {"ltime", "rtime", "feedback"}, three, false},
        {3, false, {"speed", "depth"}, two, false},
        {3, true, {"speed", "depth"}, two, false},
        {4, false, {"lpitch", "lfine", "rpitch", "rfine"}, four, true},
        {4, true, {"ldelay", "lfine", "rdelay", "rfine"}, four, true},
    };

    // One editor goes through all the rows, so each also checks that the knobs of the page before
    // it were hidden.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.program) + (c.detail ? " detail" : ""));
        chooseProgram (e, c.program);
        setDetail (e, c.detail);

        EXPECT_EQ (pageOf (e), c.page);
        for (int i = 0; i < c.page.size(); ++i)
            EXPECT_EQ (e.knobs.at (c.page[i])->knob->getBounds(),
                       juce::Rectangle<int> (c.xs[(size_t) i], 228, 80, 90));
        EXPECT_TRUE (e.knobs.at ("mix")->knob->isVisible());
        EXPECT_TRUE (e.knobs.at ("output")->knob->isVisible());
        EXPECT_EQ (e.detailKey.isVisible(), c.detailKeyShown);
        // The key keeps its place even while hidden.
        EXPECT_EQ (e.detailKey.getBounds(), juce::Rectangle<int> (252, 278, 104, 34));

        std::set<juce::String> shown;
        for (auto& [id, entry] : e.knobs)
            if (entry->knob->isVisible())
                shown.insert (id);
        EXPECT_EQ (shown.size(), (size_t) c.page.size() + 2);
    }
}

TEST (EditorLayout, DetailKeepsItsStateWhileHiddenAndHiddenKnobsFollowTheirParameters)
{
    EditorRig rig;
    auto& e = rig.ed();

    setDetail (e, true);
    chooseProgram (e, 2);
    EXPECT_FALSE (e.detailKey.isVisible());
    EXPECT_TRUE (e.detailKey.getToggleState());
    // DETAIL is not set again here. The delay page appears because the toggle stayed on while Slap
    // hid its key.
    chooseProgram (e, 4);
    EXPECT_EQ (pageOf (e), juce::StringArray ({"ldelay", "lfine", "rdelay", "rfine"}));

    // A knob off the page is hidden, not gone: its attachment keeps it in step.
    auto& lpitch = *e.knobs.at ("lpitch")->knob;
    ASSERT_FALSE (lpitch.isVisible());
    rig.setParameter ("lpitch", 7.0f);
    EXPECT_DOUBLE_EQ (lpitch.getValue(), 7.0);
}

TEST (EditorLayout, NightDimsTheControlsButNotItsOwnKeyOrTheHiddenBoxes)
{
    EditorRig rig;
    auto& e = rig.ed();

    // The lambda is called at once. It collects every knob, including those off the current page,
    // since NIGHT must reach them before they are next shown.
    const auto dimmed = [&]
    {
        std::vector<juce::Component*> list;
        for (auto& key : e.programKeys)
            list.push_back (key.get());
        for (auto& [id, entry] : e.knobs)
            list.push_back (entry->knob.get());
        // The members have different types, so the list's element type has to be written out; it
        // cannot be deduced.
        for (auto* c :
             std::initializer_list<juce::Component*>{&e.detailKey, &e.prevKey, &e.nextKey, &e.readout})
            list.push_back (c);
        return list;
    }();
    const std::vector<juce::Component*> kept{&e.nightKey, &e.cover, &e.programBox, &e.presetBox};

    // Night comes first, so the second round proves that full opacity is restored and not merely
    // left untouched.
    for (const bool night : {true, false})
    {
        SCOPED_TRACE (night);
        e.nightKey.setToggleState (night, juce::dontSendNotification);
        e.handleNightToggle();
        EXPECT_EQ (rig.processor.nightMode.load(), night);
        EXPECT_EQ (e.nightApplied, night);
        // A component stores its alpha in 8 bits. 0.08 becomes 20 of 255, about 0.0784, which lies
        // within the tolerance of half a step but would fail an exact comparison.
        for (auto* c : dimmed)
            EXPECT_NEAR (c->getAlpha(), night ? 0.08f : 1.0f, 0.5f / 255.0f) << c->getName();
        for (auto* c : kept)
            EXPECT_FLOAT_EQ (c->getAlpha(), 1.0f);
    }

    // A relayout keeps the dimming: it applies NIGHT at its end.
    e.nightKey.setToggleState (true, juce::dontSendNotification);
    e.handleNightToggle();
    chooseProgram (e, 3);
    EXPECT_NEAR (e.knobs.at ("speed")->knob->getAlpha(), 0.08f, 0.5f / 255.0f);
}
