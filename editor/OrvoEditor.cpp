/*
 * Builds, lays out and paints the plugin's front panel and keeps it in step with the processor.
 * Parameter attachments tie the knobs and a hidden program box to the processor, while a 33 ms
 * timer polls what has no attachment: night mode, meter peaks, the current preset and the display
 * text. Preset steps and menu picks go through selectPreset; a program key changes the box, whose
 * callback can load a preset and lays the knobs out again. Until the fonts are warm or 1.5 s have
 * passed, an opaque cover hides the panel. After that, paint blits a cached static layer and adds
 * the steps that reach the clip, recording their areas so that the program keys, painted
 * afterwards, know whether their cached pixels can be used.
 */
#include "editor/OrvoEditor.h"

#include "engine/FactoryPresets.h"
#include "engine/OrvoProcessor.h"
#include "engine/undo/ParamUndo.h"
#include "panelkit/DisplayPainters.h"
#include "panelkit/PanelPainters.h"

#include <cmath>
#include <utility>

namespace
{
// Sizes the tables below. Their order is the program box's item order, so an index means the same
// program in the box, the keys, the tooltips and knobPage.
constexpr int numPrograms = 5;
const char* const programKeyTexts[numPrograms] = {"HALL", "PLATE", "SLAP", "SYMPHONY", "DOUBLE"};
const char* const programTooltips[numPrograms] = {
    "Hall: the big digital hall", "Plate: dense and bright", "Slap: left and right repeats",
    "Symphony: three moving voices, wide chorus", "Double: the detune doubler"};
// The knob the parameter display falls back on for each program. Each id must be one the
// constructor passes to addKnob, because buildDisplayText looks it up with at(), which throws for
// an unknown key.
const char* const defaultParameterIds[numPrograms] = {"time", "time", "ltime", "speed", "lpitch"};

// Has to stay fully opaque: the editor and its cover both declare themselves opaque and fill with
// this colour, so whatever lies behind them is not painted first.
const juce::Colour background (0xff1b1c1e);
const juce::Colour dimInk (0xff8e9297);
const juce::Colour labelInk (0xffb9bcc0);
const juce::Colour displayGreen (0xff8dbf94);

// The opacity that night mode gives the knobs, most keys, the readout, the captions and the knob
// labels. The night key and the three displays do not use it, so they stay readable.
float nightAlpha (const OrvoProcessor& p)
{
    return p.nightMode.load() ? 0.08f : 1.0f;
}

/** The knobs of the edit area for a program (the program box's index) and the DETAIL state. */
std::vector<const char*> knobPage (int program, bool detail)
{
    // Also catches -1, the box's index when nothing is selected, so a caller gets a usable page
    // instead of an empty one.
    if (program <= 1)
        return detail ? std::vector<const char*>{"time", "lpf", "hpf"}
                      : std::vector<const char*>{"time", "predelay", "high"};
    if (program == 2)
        return {"ltime", "rtime", "feedback"};
    if (program == 3)
        return {"speed", "depth"};
    return detail ? std::vector<const char*>{"ldelay", "lfine", "rdelay", "rfine"}
                  : std::vector<const char*>{"lpitch", "lfine", "rpitch", "rfine"};
}

// Rounds the position and the size separately, so the width does not depend on where the rectangle
// starts. The right edge can therefore differ by a pixel from rounding the edges themselves.
juce::Rectangle<int> roundedEachWay (juce::Rectangle<float> r)
{
    return {juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
            juce::roundToInt (r.getHeight())};
}

/** Whether anything drawn inside `area` can reach the clip; `margin` covers halos, strokes and edges. */
bool meetsClip (juce::Graphics& g, juce::Rectangle<float> area, float margin)
{
    return g.clipRegionIntersects (area.expanded (margin).getSmallestIntegerContainer());
}

/** Where a line of text in a box from `top` down `height` may draw: unclipped text may run past its box
    sideways, so the whole row of the clip counts. */
juce::Rectangle<int> rowBand (juce::Graphics& g, float top, float height)
{
    // Takes x and width from the clip and pads 4 px above and below. A caption with top 212 and
    // height 10 gives y = 208 and height 222 + 4 - 208 = 18, so the band covers rows 208 to 226.
    const auto clip = g.getClipBounds();
    const int y = (int) std::floor (top) - 4;
    return {clip.getX(), y, clip.getWidth(), (int) std::ceil (top + height) + 4 - y};
}

/** Draws with the clip narrowed to `area` grown by `margin`, which must hold every pixel the drawing
    touches and one more: the renderer builds each path's edge table over the clip's bounding box, which
    for a list of small areas far apart is much larger than one step. */
template <typename Draw>
void drawNarrowed (juce::Graphics& g, bool narrow, juce::Rectangle<float> area, float margin, Draw&& draw)
{
    // Without narrowing the drawing runs under the caller's clip as it stands, and no graphics
    // state is saved or restored.
    if (!narrow)
    {
        draw();
        return;
    }
    juce::Graphics::ScopedSaveState saved (g);
    // reduceClipRegion returns false when nothing of the clip is left; the drawing is then skipped
    // altogether. The saved state restores the wider clip for the next step.
    if (g.reduceClipRegion (area.expanded (margin).getSmallestIntegerContainer()))
        draw();
}
} // namespace

//==============================================================================
void OrvoEditor::DestructionLog::logFullyDestroyed()
{
    if (processor != nullptr && processor->trace != nullptr)
        processor->trace->log ("editor: fully destroyed");
}

// The same flat colour that OrvoEditor::paint uses before the reveal, so the panel looks the same
// whichever of the two fills a pixel.
void OrvoEditor::Cover::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

// The constructor registers this listener for the editor and all nested children, after turning
// off their own focus grabbing on clicks. A click on a knob or key thus gives the focus to the
// editor itself, which needs it to receive the undo keys in keyPressed.
void OrvoEditor::ClickFocus::mouseDown (const juce::MouseEvent& e)
{
    // The false argument asks about the editor alone: if a child holds the focus, a click
    // elsewhere on the panel still brings it back to the editor.
    if (!owner.revealed || !owner.isShowing() || owner.hasKeyboardFocus (false))
        return;

    // A click in a text field must leave the focus there.
    for (auto* c = e.eventComponent; c != nullptr && c != &owner; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return;

    const auto t0 = juce::Time::getHighResolutionTicks();
    owner.grabKeyboardFocus();
    const auto t1 = juce::Time::getHighResolutionTicks();
    const auto ms = juce::Time::highResolutionTicksToSeconds (t1 - t0) * 1000.0;

    // Grabbing focus runs synchronously on the message thread, so the time it takes is a stall of
    // the panel. Up to 2 ms goes unlogged to keep ordinary clicks out of the trace.
    if (ms > 2.0)
        owner.log ("editor: taking keyboard focus took " + juce::String (ms, 1) + " ms");
}

// With a null parent the tooltip is a desktop window of its own, so it is not cut off at the
// panel's edge. It also means that it does not inherit the editor's look, which the constructor
// sets on it separately.
OrvoEditor::TipWindow::TipWindow (OrvoEditor& ownerEditor)
    : juce::TooltipWindow (nullptr), owner (ownerEditor)
{
}

// A tooltip window without a parent looks at whatever component is under the mouse anywhere in the
// process. Without this test, two open editors would each show a tip for the same control.
juce::String OrvoEditor::TipWindow::getTipFor (juce::Component& c)
{
    if (&c != &owner && !owner.isParentOf (&c))
        return {};
    return juce::TooltipWindow::getTipFor (c);
}

//==============================================================================
OrvoEditor::OrvoEditor (OrvoProcessor& p)
    : juce::AudioProcessorEditor (p), destructionLog{&p}, processorRef (p), parameters (p.parameters)
{
    // Both pointers refer to a member of this editor, so the destructor resets them before that
    // member goes away.
    setLookAndFeel (&look);
    tipWindow.setLookAndFeel (&look);

    // Ids start at 1 because a combo box reserves 0 for "nothing selected". Item index = id - 1 =
    // program number, which the attachment, the keys and the layout all rely on.
    programBox.addItemList ({"Hall", "Plate", "Slap", "Symphony", "Double"}, 1);
    programAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (
        *parameters.getParameter ("program"), programBox);
    // Set only now, so the attachment's initial selection does not count as a program change.
    programBox.onChange = [this] { handleProgramChange(); };
    // Added without being made visible: the box serves as the record of the current program that
    // the keys, resized, paint and the timer read.
    addChildComponent (programBox);
    // Must hold the attachment's initial choice before the first callback or tick; a different
    // value would look like a program change to both.
    lastProgram = programBox.getSelectedItemIndex();

    // Item index j is preset j and its id is j + 1, the same numbering as in the preset menu.
    // Everything that turns a selection into a preset index depends on it.
    for (int j = 0; j < numFactoryPresets; ++j)
        presetBox.addItem (factoryPresets[j].name, j + 1);
    // getItemId returns 0 for an index outside the list, and selecting id 0 clears the box, so a
    // processor without a valid current preset leaves nothing selected.
    presetBox.setSelectedId (presetBox.getItemId (processorRef.currentPreset.load()),
                             juce::dontSendNotification);
    addChildComponent (presetBox);

    for (int i = 0; i < numPrograms; ++i)
    {
        auto key = std::make_unique<zelkui::cockpit::Key> (programKeyTexts[i], true, 0);
        // The key asks for its lit state when it needs it instead of storing it, so it follows the
        // program box however the program was changed.
        key->isLit = [this, i] { return isProgramKeyLit (i); };
        key->onClick = [this, i] { handleProgramKey (i); };
        key->setTooltip (programTooltips[i]);
        key->labelHeight = 9.5f;
        // The component takes ownership of the image object, hence the bare new. The object keeps
        // references to this editor and to the key.
        key->setCachedComponentImage (new KeyImage (*this, *key));
        addAndMakeVisible (*key);
        // The position in this vector is the program number: resized picks each key's place in the
        // grid by it.
        programKeys.push_back (std::move (key));
    }

    prevKey.onClick = [this] { handlePreviousPreset(); };
    prevKey.setTooltip ("Previous preset");
    nextKey.onClick = [this] { handleNextPreset(); };
    nextKey.setTooltip ("Next preset");
    addAndMakeVisible (prevKey);
    addAndMakeVisible (nextKey);

    readout.text = [this] { return readoutText(); };
    readout.onClick = [this] { openPresetMenu(); };
    readout.setTooltip ("Presets: click for the list, or step with the arrows");
    addAndMakeVisible (readout);

    // The key flips its own toggle state before onClick runs, so the handler reads the new state
    // from the key.
    nightKey.setClickingTogglesState (true);
    nightKey.setToggleState (processorRef.nightMode.load(), juce::dontSendNotification);
    nightKey.onClick = [this] { handleNightToggle(); };
    nightKey.setTooltip ("Night: dims everything but the display");
    addAndMakeVisible (nightKey);

    // Every knob is created once, hidden, and stays attached to its parameter while off screen;
    // resized picks the ones to show. The ids must cover all those in knobPage and the default
    // table, plus "mix" and "output", since they are looked up with at().
    addKnob ("time", "TIME", "Reverb time: how long the mids take to fall 60 dB");
    addKnob ("predelay", "DELAY", "Time before the first reflection");
    addKnob ("high", "HIGH", "How long the treble lasts compared with the mids (1.0 = the program's own)");
    addKnob ("lpf", "LPF", "Low-pass on the way in (THRU at the top)");
    addKnob ("hpf", "HPF", "High-pass on the way in (THRU at the bottom)");
    addKnob ("ltime", "LEFT", "Left repeat time");
    addKnob ("rtime", "RIGHT", "Right repeat time");
    addKnob ("feedback", "FEEDBACK", "How long the repeats go on; they darken as they fade");
    addKnob ("speed", "SPEED", "How fast the three voices move");
    addKnob ("depth", "DEPTH", "How far the voices move; high depth pins them for a touch of flange");
    addKnob ("lpitch", "L PITCH", "Left shift in semitones");
    addKnob ("lfine", "L FINE", "Left shift in cents (the factory setting: +8)");
    addKnob ("rpitch", "R PITCH", "Right shift in semitones");
    addKnob ("rfine", "R FINE", "Right shift in cents (the factory setting: -8)");
    addKnob ("ldelay", "L DELAY", "Extra delay on the left, on top of the shifter's own");
    addKnob ("rdelay", "R DELAY", "Extra delay on the right, on top of the shifter's own");
    addKnob ("mix", "MIX", "Dry/wet. 100 % on a bus");
    addKnob ("output", "OUTPUT", "Output level");

    // DETAIL is a state of this key alone, not a parameter: a newly opened editor starts with
    // whatever state the key has by default.
    detailKey.setClickingTogglesState (true);
    detailKey.labelHeight = 9.5f;
    nightKey.labelHeight = 9.5f;
    detailKey.onClick = [this] { handleDetailToggle(); };
    detailKey.setTooltip ("Detail: the input filters (Hall, Plate) or the extra delays (Double)");
    addAndMakeVisible (detailKey);

    // Calls resized() at once, which looks up knobs and places keys, so it has to come after all
    // of them exist. Moved above the addKnob calls, it would throw at the first knobs.at().
    setSize (860, 404);
    applyNightMode();
    // paint covers every pixel with opaque colour, so nothing behind the panel needs painting.
    setOpaque (true);

    // The lambda captures itself by reference in order to recurse through the component tree. That
    // holds because it is called only within this constructor, while the variable is alive.
    std::function<void (juce::Component&)> stopClickFocus = [&stopClickFocus] (juce::Component& c)
    {
        if (dynamic_cast<juce::TextEditor*> (&c) == nullptr)
            c.setMouseClickGrabsKeyboardFocus (false);
        for (auto* child : c.getChildren())
            stopClickFocus (*child);
    };
    // Has to follow the addAndMakeVisible calls for the controls, since it reaches the children
    // present at this moment and no later ones.
    stopClickFocus (*this);

    setWantsKeyboardFocus (true);
    addMouseListener (&clickFocus, true);

    // Added last, so it lies above every control and takes the clicks meant for them until the
    // timer hides it. Its bounds are set here because the resized() call made by setSize came
    // before it was a child.
    cover.setOpaque (true);
    cover.setInterceptsMouseClicks (true, true);
    addAndMakeVisible (cover);
    cover.setBounds (0, 0, getWidth(), getHeight());

    // Started at the end, since the callback uses the knobs, both boxes and the laid-out areas. 33
    // ms gives about 30 ticks a second, the rate on which the meter decay and hold figures are
    // based.
    startTimer (33);
    log ("editor: constructor done");
}

OrvoEditor::~OrvoEditor()
{
    // Stops the ticks first, so that no callback runs on a panel that is being taken apart.
    stopTimer();
    removeMouseListener (&clickFocus);
    log ("editor: closed");

    // The framework keeps an open menu up after its target has gone, still asking for `look`; close it
    // here. Its callback runs later and finds the editor gone through its safe pointer.
    juce::PopupMenu::dismissAllActiveMenus();

    // Done before the members are destroyed, so neither component is left with a pointer to a look
    // that no longer exists.
    tipWindow.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void OrvoEditor::log (const juce::String& message)
{
    if (processorRef.trace != nullptr)
        processorRef.trace->log (message);
}

// Creates a knob and its two-way link to the parameter, both kept in the map under the parameter's
// id. The id must name an existing parameter, because the result of getParameter is dereferenced
// here.
void OrvoEditor::addKnob (const char* parameterId, const char* labelText, const char* tooltipText)
{
    auto entry = std::make_unique<KnobEntry>();
    entry->knob = std::make_unique<zelkui::Knob> (false, tooltipText);
    entry->attachment = std::make_unique<juce::SliderParameterAttachment> (
        *parameters.getParameter (parameterId), *entry->knob);
    entry->label = labelText;
    addChildComponent (*entry->knob);
    knobs[parameterId] = std::move (entry);
}

//==============================================================================
void OrvoEditor::resized()
{
    // Most areas are worked out as floats and kept for paint. At 860 x 404 the faceplate is 836 x
    // 380 at (12, 12); jmax stops its size from going negative in a window smaller than the
    // margins.
    const auto W = (float) getWidth();
    const auto H = (float) getHeight();

    cover.setBounds (0, 0, getWidth(), getHeight());
    faceplate = {12.0f, 12.0f, juce::jmax (W - 24.0f, 0.0f), juce::jmax (H - 24.0f, 0.0f)};

    // The top row is placed from right to left, each item from the one before. At full size the
    // night key starts at x = 750, the readout at 544, the next key at 508 and the previous key at
    // 472.
    const int ky = (int) faceplate.getY() + 21;
    nightKey.setBounds ((int) (faceplate.getX() + faceplate.getWidth()) - 98, ky, 82, 30);
    readout.setBounds (nightKey.getX() - 206, ky, 196, 30);
    nextKey.setBounds (readout.getX() - 36, ky, 30, 30);
    prevKey.setBounds (nextKey.getX() - 36, ky, 30, 30);

    const float dy = faceplate.getY() + 66.0f;
    programDisplay = {faceplate.getX() + 16.0f, dy, 112.0f, 100.0f};
    meterPanel = {faceplate.getRight() - 16.0f - 100.0f, dy, 100.0f, 100.0f};
    // The middle display takes what the two outer ones leave: at full size it runs from 152 to
    // 720, 568 wide, with a 12 px gap on either side.
    parameterDisplay = {programDisplay.getRight() + 12.0f, dy,
                        meterPanel.getX() - 12.0f - (programDisplay.getRight() + 12.0f), 100.0f};
    displayRow = programDisplay.getUnion (meterPanel);

    captionY = dy + 100.0f + 34.0f;

    // The three areas under the displays. At full size the keys start at 28, the knobs of the edit
    // page at 380 and the output knobs at 652, with 180 px left for the output area.
    programKeyArea = {displayRow.getX(), captionY, 328.0f, 100.0f};
    editArea = {programKeyArea.getX() + 328.0f + 24.0f, captionY, 252.0f, 100.0f};
    const float outputX = editArea.getX() + 252.0f + 20.0f;
    outputArea = {outputX, captionY, faceplate.getRight() - 16.0f - outputX, 100.0f};

    const int keyX = (int) programKeyArea.getX();
    const int keyY = (int) captionY;
    // A grid with columns 112 px apart and rows 44 px apart; three 104 px keys and two 8 px gaps
    // fill the area's 328 px. The sixth place, {224, 66}, belongs to the detail key below.
    const juce::Point<int> keyOffsets[numPrograms] = {{0, 22}, {112, 22}, {224, 22}, {0, 66}, {112, 66}};
    for (size_t i = 0; i < programKeys.size(); ++i)
        programKeys[i]->setBounds (keyX + keyOffsets[i].x, keyY + keyOffsets[i].y, 104, 34);

    const int p = programBox.getSelectedItemIndex();

    // Hides all knobs first so that those of the previous page disappear. MIX and OUTPUT are
    // hidden too and come back through placeKnob.
    for (auto& [id, entry] : knobs)
        entry->knob->setVisible (false);

    const auto page = knobPage (p, detailKey.getToggleState());
    const auto n = (float) page.size();
    for (size_t i = 0; i < page.size(); ++i)
    {
        auto& knob = *knobs.at (page[i])->knob;
        knob.setVisible (true);
        // Splits the edit area into n equal columns and centres an 80 px knob in each. With three
        // knobs at full size a column is 84 px wide, so the first centre is 0.5 * 84 + 380 = 422
        // and that knob starts at x = 382.
        knob.setBounds (juce::roundToInt (((float) i + 0.5f) * editArea.getWidth() / n + editArea.getX()) -
                            40,
                        (int) captionY + 16, 80, 90);
    }

    placeKnob ("mix", outputArea.getX() + 0.25f * outputArea.getWidth());
    placeKnob ("output", outputArea.getX() + 0.75f * outputArea.getWidth());

    // Slap and Symphony have a single page, so the key goes away for them. Its toggle state
    // survives, and DETAIL is on again when a program with two pages returns.
    detailKey.setVisible (p <= 1 || p == 4);
    detailKey.setBounds (keyX + 224, keyY + 66, 104, 34);

    applyNightMode();
}

void OrvoEditor::placeKnob (const juce::String& parameterId, float centreX)
{
    auto& knob = *knobs.at (parameterId)->knob;
    knob.setVisible (true);
    knob.setBounds (juce::roundToInt (centreX) - 40, (int) captionY + 16, 80, 90);
}

void OrvoEditor::applyNightMode()
{
    const float a = nightAlpha (processorRef);

    // A key whose alpha is below 1 also leaves the cached path in KeyImage::paint, so in night
    // mode the program keys are painted directly.
    for (auto& key : programKeys)
        key->setAlpha (a);
    for (auto& [id, entry] : knobs)
        entry->knob->setAlpha (a);
    detailKey.setAlpha (a);
    prevKey.setAlpha (a);
    nextKey.setAlpha (a);
    readout.setAlpha (a);

    // Records what the panel now shows, so the timer can tell a change of the processor's flag
    // made elsewhere from one already applied.
    nightApplied = processorRef.nightMode.load();
    // The captions and knob labels are drawn by the editor's own paint with the same alpha, so
    // setting the children's alpha does not refresh them.
    repaint();
}

//==============================================================================
bool OrvoEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Ctrl+Z undoes and Ctrl+Shift+Z redoes. The key code is lowered first, so Z matches whether
    // it arrives as a capital or a small letter; any other key is returned as not handled.
    if (!mods.isCtrlDown() || mods.isAltDown() ||
        juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode()) != 'z')
        return false;

    auto& undo = *processorRef.paramUndo;
    // Has to run before either step of the undo manager, since both act on the history as it
    // stands after this call.
    undo.prepareForUndoRedo();

    const bool redo = mods.isShiftDown();
    const bool ok = redo ? undo.undoManager.redo() : undo.undoManager.undo();
    const juce::String word = redo ? "redo" : "undo";
    log (ok ? word : word + " (nothing to " + word + ")");
    // Reports the key as used even when there was nothing to undo, so the shortcut does not travel
    // on to the window that holds the editor.
    return true;
}

// The common end of the arrow keys and the menu. If the preset belongs to another program, the
// program box follows through its attachment and the knob page changes by that route, not here.
void OrvoEditor::selectPreset (int presetIndex)
{
    if (presetIndex < 0 || presetIndex >= numFactoryPresets)
        return;

    processorRef.setCurrentProgram (presetIndex);
    processorRef.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
    // The selection is set at once instead of at the next tick, so that a quick second press of an
    // arrow steps on from the new preset.
    presetBox.setSelectedId (presetIndex + 1, juce::dontSendNotification);
    readout.repaint();
    repaint();
}

void OrvoEditor::handleNextPreset()
{
    const int s = presetBox.getSelectedItemIndex();
    // Wraps from the last preset to the first. With nothing selected, s is -1 and stepping starts
    // at the first preset.
    selectPreset (s < 0 ? 0 : (s + 1) % numFactoryPresets);
}

void OrvoEditor::handlePreviousPreset()
{
    const int s = presetBox.getSelectedItemIndex();
    // Adds the count before taking the remainder because -1 % n is negative in C++. From preset 0
    // of n this gives (0 + n - 1) % n = n - 1, the last one.
    selectPreset (s < 0 ? numFactoryPresets - 1 : (s + numFactoryPresets - 1) % numFactoryPresets);
}

void OrvoEditor::openPresetMenu()
{
    showPresetMenu();
}

juce::PopupMenu OrvoEditor::buildPresetMenu()
{
    juce::PopupMenu menu;
    // The menu keeps a pointer to this editor's look for as long as it is open, which is why the
    // destructor dismisses open menus.
    menu.setLookAndFeel (&look);

    const int selected = presetBox.getSelectedItemIndex();
    // Goes through the whole preset table once per program, so the presets appear grouped under
    // their program whatever their order in the table. The item id stays j + 1, independent of the
    // grouping.
    for (int p = 0; p < numPrograms; ++p)
    {
        menu.addSectionHeader (programKeyTexts[p]);
        for (int j = 0; j < numFactoryPresets; ++j)
            if (factoryPresets[j].program == p)
                menu.addItem (j + 1, juce::String (factoryPresets[j].name).toUpperCase(), true,
                              j == selected);
    }
    return menu;
}

void OrvoEditor::showPresetMenu()
{
    const auto options =
        juce::PopupMenu::Options().withTargetComponent (&readout).withMinimumWidth (readout.getWidth());
    // Returns at once and delivers the choice later on the message thread. The editor may have
    // been closed by then, hence the safe pointer.
    buildPresetMenu().showMenuAsync (options,
                                     [safeThis = juce::Component::SafePointer<OrvoEditor> (this)] (int result)
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->handlePresetMenuResult (result);
                                     });
}

void OrvoEditor::handlePresetMenuResult (int resultId)
{
    // A menu closed without a choice reports 0, which is why item ids start at 1.
    if (resultId > 0)
        selectPreset (resultId - 1);
}

juce::String OrvoEditor::readoutText()
{
    return presetNameText();
}

// Switches the program through the box, so the parameter attachment and handleProgramChange both
// see it. The pending flag is set only when the id really changes: selecting the current id sends
// no notification, and the flag would then stay set and keep the timer from picking up later
// program changes.
void OrvoEditor::handleProgramKey (int keyIndex)
{
    // Until the notification arrives the box already shows the new program; the timer must leave that
    // change to handleProgramChange, or the click would switch the program without loading its preset.
    if (programBox.getSelectedId() != keyIndex + 1)
        programKeyNotificationPending = true;
    programBox.setSelectedId (keyIndex + 1, juce::sendNotificationAsync);
    repaint();
}

bool OrvoEditor::isProgramKeyLit (int keyIndex)
{
    return programBox.getSelectedItemIndex() == keyIndex;
}

// Runs for changes of the box that send a notification. A click on SLAP from Hall arrives with b =
// 2 and lastProgram = 0; unless the processor's mark holds 2, the preset found for program 2 is
// loaded.
void OrvoEditor::handleProgramChange()
{
    // Cleared ahead of the early return, so a notification that brings no change still releases
    // the timer.
    programKeyNotificationPending = false;
    const int b = programBox.getSelectedItemIndex();
    if (b == lastProgram || b < 0)
        return;

    // Recorded before the preset is loaded, so a repeated callback or the next tick finds nothing
    // left to do for this program.
    lastProgram = b;

    // A preset or a state load that chose this program has marked it; its values stay.
    if (processorRef.pendingProgram.exchange (-1) != b)
        processorRef.setCurrentProgram (findPresetForProgram (b));

    // Read back from the processor because the call above may have changed its current preset.
    presetBox.setSelectedId (presetBox.getItemId (processorRef.currentPreset.load()),
                             juce::dontSendNotification);
    // Swaps the knob page and shows or hides the detail key for the new program.
    resized();
    repaint();
}

void OrvoEditor::handleNightToggle()
{
    // Writes the flag before applying it, since applyNightMode takes the state from the processor
    // and not from the key.
    processorRef.nightMode.exchange (nightKey.getToggleState());
    applyNightMode();
}

void OrvoEditor::handleDetailToggle()
{
    // resized reads the toggle state to choose the page; the repaint updates the caption, which
    // changes between EDIT and DETAIL.
    resized();
    repaint();
}

//==============================================================================
void OrvoEditor::timerCallback()
{
    // Until the reveal, a tick does nothing but check the fonts: meters, display text and program
    // changes wait. The tick that reveals the panel carries on below, so the display text is ready
    // before the repaint it asked for takes place.
    if (!revealed)
    {
        // 0.0 stands for "not started": the wait counts from the first tick, not from the
        // constructor, so a long gap before the timer first fires is not counted against the 1.5
        // s.
        if (revealWaitStartMs == 0.0)
            revealWaitStartMs = juce::Time::getMillisecondCounterHiRes();

        const double waited = juce::Time::getMillisecondCounterHiRes() - revealWaitStartMs;
        if (!zelkui::isFontWarmUpDone() && waited < 1500.0)
            return;

        if (!zelkui::isFontWarmUpDone())
            log ("editor: fonts still warming after 1.5 s; showing the window anyway");

        log (juce::String ("editor: text input context ") +
             (textInputOff ? "off (only text fields have one)" : "unchanged (no window yet)") +
             "; background preload: " + zelkui::getFontWarmUpStatus());
        log ("editor: fonts warm after " + juce::String (juce::roundToInt (waited)) +
             " ms waiting; showing the window");

        // Must be set before the repaint is carried out, because paint and paintOverChildren draw
        // no panel while it is false.
        revealed = true;
        cover.setVisible (false);
        repaint();
    }

    // Picks up a change of night mode that did not come from the key. handleNightToggle updates
    // nightApplied itself, so its own changes do not come through here again.
    if (processorRef.nightMode.load() != nightApplied)
    {
        nightKey.setToggleState (processorRef.nightMode.load(), juce::dontSendNotification);
        applyNightMode();
    }

    // Takes each peak and resets it in one atomic step; with a separate read and write, a peak
    // stored between the two would be wiped without being shown.
    const float peaks[3] = {processorRef.inputPeak.exchange (0.0f), processorRef.leftPeak.exchange (0.0f),
                            processorRef.rightPeak.exchange (0.0f)};
    for (int i = 0; i < 3; ++i)
    {
        // A rise shows at once, while a fall loses 14 % per tick, about 1.3 dB. From 1.0 with
        // silence after it, the bar reads 0.86, 0.74 and 0.64 on the next three ticks.
        levels[i] = juce::jmax (levels[i] * 0.86f, peaks[i]);
        if (levels[i] >= peakHolds[i])
        {
            peakHolds[i] = levels[i];
            // Holds the peak for 30 ticks, about a second. The counter drops below zero on the
            // 31st tick without a new peak, and from then on the mark falls by 10 % per tick, but
            // not below the bar itself.
            holdCounters[i] = 30;
        }
        else if (--holdCounters[i] < 0)
        {
            peakHolds[i] = juce::jmax (peakHolds[i] * 0.9f, levels[i]);
        }
    }

    const int p = programBox.getSelectedItemIndex();
    const int c = processorRef.currentPreset.load();
    // The current preset counts only if it belongs to the program on show. Otherwise b is -1, the
    // box is cleared, the readout shows a dash and the display names the program instead.
    const int b = (c >= 0 && c < numFactoryPresets && factoryPresets[c].program == p) ? c : -1;
    if (presetBox.getSelectedItemIndex() != b)
    {
        presetBox.setSelectedId (b >= 0 ? b + 1 : 0, juce::dontSendNotification);
        readout.repaint();
    }

    // Takes over a program change that handleProgramChange has not dealt with: the layout follows,
    // but no preset is loaded and the parameter values stay as they are.
    if (p != lastProgram && ! programKeyNotificationPending)
    {
        lastProgram = p;
        int expected = p;
        // Clears the processor's mark only if it names this program. A mark for a different one
        // stays for the change it belongs to; a plain store would wipe it.
        processorRef.pendingProgram.compare_exchange_strong (expected, -1);
        resized();
        repaint();
    }

    // Comes after the preset and program checks because the text is built from the preset box and
    // from which knobs are visible.
    buildDisplayText (p);

    const auto meters = meterPanel.toNearestInt();
    // Repaints the meters with 2 px around them on each tick, whether or not a level moved: at
    // full size that is 104 x 104 px at (730, 76).
    repaint (meters.getX() - 2, meters.getY() - 2, juce::jmax (meters.getWidth() + 4, 0),
             juce::jmax (meters.getHeight() + 4, 0));
    // Their lit state is fetched while painting, so nothing announces a change; the repaint makes
    // them ask again. KeyImage keeps this cheap by copying pixels while the look is unchanged.
    for (auto& key : programKeys)
        key->repaint();
}

//==============================================================================
void OrvoEditor::buildDisplayText (int program)
{
    // Finds moved knobs by comparing each value with the one seen on the previous tick, so a drag,
    // automation and a preset load all count alike. The first sight of a knob only records its
    // value, and opening the editor does not look like a movement.
    juce::StringArray changed;
    for (auto& [id, entry] : knobs)
    {
        const auto v = (float) entry->knob->getValue();
        const auto seen = lastKnobValues.find (id);
        if (seen == lastKnobValues.end())
        {
            lastKnobValues[id] = v;
        }
        else if (std::abs (seen->second - v) > 1.0e-6f)
        {
            changed.add (id);
            seen->second = v;
        }
    }

    // Keeps the table lookups in range when the box has no selection: -1 becomes 0.
    const int clamped = juce::jlimit (0, numPrograms - 1, program);
    const juce::String defaultId = defaultParameterIds[clamped];
    const auto isShown = [this] (const juce::String& id)
    {
        const auto it = knobs.find (id);
        return it != knobs.end() && it->second->knob->isVisible();
    };

    // One visible knob that moved takes over the display. Several in one tick, as when a preset
    // loads, fall back to the program's default. If a single hidden knob moved, the present one is
    // kept while it is still visible, otherwise the default is used.
    if (changed.size() == 1 && isShown (changed[0]))
        focusParamId = changed[0];
    else if (changed.size() > 1)
        focusParamId = defaultId;
    else if (focusParamId.isEmpty() || !isShown (focusParamId))
        focusParamId = defaultId;

    const auto& entry = *knobs.at (focusParamId);
    const auto valueText =
        entry.knob->getTextFromValue (entry.knob->getValue()).removeCharacters (" ").toUpperCase();

    const int presetIndex = presetBox.getSelectedItemIndex();
    auto line1 = presetIndex >= 0 ? processorRef.getProgramName (presetIndex).toUpperCase()
                                  : juce::String (programKeyTexts[clamped]);
    // A display line has 16 character cells, and paint reserves room for just those.
    line1 = line1.substring (0, 16);

    // Drops the spaces around the sign when the line would be too long. "FEEDBACK = " takes 11 of
    // the 16 cells and leaves 5 for the value; "FEEDBACK=" leaves 7.
    auto line2 = entry.label + " = " + valueText;
    if (line2.length() > 16)
        line2 = entry.label + "=" + valueText;

    // This runs on every tick, so the two displays are repainted only when the text differs.
    if (line1 != displayLine1 || line2 != displayLine2)
    {
        displayLine1 = line1;
        displayLine2 = line2;
        repaint (roundedEachWay (parameterDisplay));
        repaint (roundedEachWay (programDisplay));
    }
}

juce::String OrvoEditor::presetNameText()
{
    // With no preset selected the readout shows a long dash instead of an empty field.
    if (presetBox.getSelectedItemIndex() < 0)
        return juce::String::charToString ((juce::juce_wchar) 0x2014);
    return presetBox.getText().toUpperCase();
}

//==============================================================================
void OrvoEditor::paintStaticLayer (juce::Graphics& g)
{
    // Draws what depends on the panel's size alone, since paint keeps the result as an image until
    // the size changes. Anything that varies with a parameter, the night mode or the mouse would
    // freeze if drawn here. The opaque fill comes first because the image has no alpha channel and
    // is created uncleared.
    g.fillAll (background);

    const float fx = faceplate.getX();
    const float fy = faceplate.getY();

    zelkui::drawRaisedPanel (g, faceplate, 12.0f);
    zelkui::drawLogo (g, {fx + 36.0f, fy + 36.0f}, 20.0f);

    g.setColour (juce::Colour (0xff3a3d41));
    g.drawVerticalLine ((int) fx + 68, fy + 19.0f, fy + 53.0f);

    {
        const juce::String title ("ORVODECK");
        const auto font = zelkui::makeSansFont (17.0f, 2, 0.14f);
        const float w = font.getStringWidthFloat (title);
        g.setFont (font);
        g.setColour (juce::Colour (0xffdde0e3));
        g.drawText (title, juce::Rectangle<float> (fx + 82.0f, fy + 24.0f, w + 4.0f, 24.0f),
                    juce::Justification::centredLeft, false);
    }

    zelkui::drawRecessedWell (g, programDisplay, 8.0f);
    zelkui::drawRecessedWell (g, parameterDisplay, 8.0f);
    zelkui::drawRecessedWell (g, meterPanel, 8.0f);
}

bool OrvoEditor::isWholePixelShiftAtScaleOne (juce::Graphics& g) const
{
    // An empty panel also gets false, so paint does not try to create a layer image without
    // pixels. On a display scaled to 125 % the factor is 1.25, and the panel is drawn directly.
    if (getWidth() <= 0 || getHeight() <= 0 || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;

    // A rotation or a mirror keeps the scale at 1; the only source of either is a component transform.
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
    {
        const auto t = c->getTransform();
        // A shift by half a pixel would blend neighbouring pixels when the layer is copied, so
        // whole-number offsets are required at every level up to the window.
        if (!t.isOnlyTranslation() || t.getTranslationX() != std::floor (t.getTranslationX()) ||
            t.getTranslationY() != std::floor (t.getTranslationY()))
            return false;
    }
    return true;
}

void OrvoEditor::paint (juce::Graphics& g)
{
    // These two records describe the current paint and are read by KeyImage when the children are
    // painted after it. Left over from an earlier paint, they would give the keys a wrong picture
    // of what lies beneath them.
    drawnStepAreas.clear();
    drewEveryStep = !skipStepsOutsideClip;
    if (!revealed)
    {
        g.fillAll (background);
        return;
    }

    // Opaque pixels blitted 1:1 at a whole-pixel offset are the pixels drawing them would give; at any
    // other scale the layer would be resampled, so those contexts get the drawing itself.
    const bool wholePixels = isWholePixelShiftAtScaleOne (g);
    if (staticLayerCached && wholePixels)
    {
        if (staticLayer.getWidth() != getWidth() || staticLayer.getHeight() != getHeight())
        {
            staticLayer =
                juce::Image (juce::Image::RGB, getWidth(), getHeight(), false, juce::SoftwareImageType());
            {
                juce::Graphics layer (staticLayer);
                paintStaticLayer (layer);
            }
            // Needs a real copy: Image objects share their pixels when assigned, and keys painted
            // into a shared image would end up in the static layer too.
            keyLayer = staticLayer.createCopy();
            // The generation is part of each key's recorded look, so raising it makes every key
            // paint itself again into the new copy.
            ++staticLayerGeneration;
        }
        // Only the part under the clip: the renderer builds an edge table over the whole image drawn.
        const auto area = g.getClipBounds().getIntersection (getLocalBounds());
        if (!area.isEmpty())
            g.drawImageAt (staticLayer.getClippedImage (area), area.getX(), area.getY());
    }
    else
    {
        paintStaticLayer (g);
    }

    const float fx = faceplate.getX();
    // The program keys need to know where these steps drew (KeyImage).
    const auto drawsInto = [this, &g] (juce::Rectangle<int> area)
    {
        // When steps are not skipped, no areas are collected; drewEveryStep tells the keys that
        // anything may have been drawn.
        if (!skipStepsOutsideClip)
            return true;
        if (!g.clipRegionIntersects (area))
            return false;
        // Records the step's whole area, even if the clip shows only part of it, so the keys'
        // overlap test errs towards painting directly.
        drawnStepAreas.add (area);
        return true;
    };
    const auto reaches = [&] (juce::Rectangle<float> area, float margin)
    { return drawsInto (area.expanded (margin).getSmallestIntegerContainer()); };
    const auto rowReaches = [&] (float top, float height) { return drawsInto (rowBand (g, top, height)); };
    const bool narrow = skipStepsOutsideClip && wholePixels;

    // Most paints are clipped to the meters and the keys; the steps that cannot reach the clip are left out.
    const auto digitArea = programDisplay.reduced (16.0f, 18.0f);
    // Leaves room for drawing beyond the digits' box, in proportion to the display: 27 px at a
    // height of 100.
    const float digitMargin = 0.25f * programDisplay.getHeight() + 2.0f;
    if (reaches (digitArea, digitMargin))
        drawNarrowed (
            g, narrow, digitArea, digitMargin,
            [&]
            {
                // Programs are shown counting from 1 and padded to two digits: index 2 gives "03",
                // and an empty selection is clamped to "01".
                const int n = juce::jlimit (0, numPrograms - 1, programBox.getSelectedItemIndex()) + 1;
                const auto digits = juce::String (n).paddedLeft ('0', 2);
                const float ix = programDisplay.getX() + 16.0f;
                const float iy = programDisplay.getY() + 18.0f;
                const float iw = juce::jmax (programDisplay.getWidth() - 32.0f, 0.0f);
                const float ih = juce::jmax (programDisplay.getHeight() - 36.0f, 0.0f);
                // Two equal digits with a 12 px gap: an inner width of 80 gives (80 - 12) / 2 = 34
                // px each.
                const float c = (iw - 12.0f) / 2.0f;
                const juce::Colour red (0xffff3b2f);
                zelkui::drawSevenSegmentDigit (g, digits[0], {ix, iy, juce::jmax (c, 0.0f), ih}, red);
                zelkui::drawSevenSegmentDigit (
                    g, digits[1], {ix + c + 12.0f, iy, juce::jmax (iw - c - 12.0f, 0.0f), ih}, red);
            });

    {
        // Takes the largest pitch that fits both ways. Sixteen cells of 6 pitches, less the last
        // gap, make 95. At full size the height allows (100 - 26) / 16 = 4.625 and the width (568
        // - 36) / 95 = 5.6, so the height decides.
        const float pitch = juce::jmin ((parameterDisplay.getHeight() - 26.0f) / 16.0f,
                                        (parameterDisplay.getWidth() - 36.0f) / 95.0f);
        // x0 and y0 are the centre of the first dot. The outermost dot centres lie 94 pitches
        // apart across and 15 down, so half of each puts the text in the middle of the display.
        const float x0 = parameterDisplay.getCentreX() - 47.0f * pitch;
        const float y0 = parameterDisplay.getCentreY() - 7.5f * pitch;
        // Sixteen cells of 5 x 7.6 pitches on a 6-pitch grid, two lines 9 pitches apart.
        if (reaches ({x0 - 0.5f * pitch, y0 - 0.5f * pitch, 95.0f * pitch, 16.6f * pitch}, 2.0f))
        {
            zelkui::drawDotMatrixText (g, displayLine1, {x0, y0}, pitch, displayGreen);
            zelkui::drawDotMatrixText (g, displayLine2, {x0, y0 + 9.0f * pitch}, pitch, displayGreen);
        }
    }

    {
        const float mx = meterPanel.getX(), my = meterPanel.getY();
        const float mw = meterPanel.getWidth(), mh = meterPanel.getHeight();
        const float barTop = my + 26.0f;
        // At full size the bars are 64 px high from y = 104. The input bar starts at x = 744 and
        // the output pair at 793 and 809, each 11 px wide, which leaves room for the scale between
        // input and output.
        const float bh = juce::jmax (juce::jmax (mh - 26.0f, 0.0f) - 10.0f, 0.0f);
        const float inX = mx + 12.0f;
        const float rightX = mx + 12.0f + juce::jmax (mw - 24.0f, 0.0f) - 11.0f;
        const float leftX = rightX - 16.0f;
        const float barX[3] = {inX, leftX, rightX};

        for (int k = 0; k < 3; ++k)
        {
            const juce::Rectangle<float> bar (barX[k], barTop, 11.0f, bh);
            if (reaches (bar, 3.0f))
                drawNarrowed (g, narrow, bar, 3.0f,
                              [&]
                              {
                                  zelkui::drawLevelMeter (g, bar, zelkui::meterProportion (levels[k]),
                                                          zelkui::meterProportion (peakHolds[k]));
                              });
        }

        g.setFont (zelkui::makeMonoFont (9.5f, 0, 0.0f));
        g.setColour (dimInk);
        const float barBottom = barTop + bh;
        for (const int v : {0, -12, -48})
        {
            // Turns the dB mark into a gain, -12 dB into about 0.25, and sends it through the same
            // mapping as the bars, so a label sits where a bar of that level ends. The 6 px taken
            // off centre the 12 px text box on that height.
            const float prop = zelkui::meterProportion (std::pow (10.0f, (float) v / 20.0f));
            const float y = barBottom - bh * prop - 6.0f;
            if (rowReaches (y, 12.0f))
                g.drawText (
                    zelkui::withTrueMinus (juce::String (v)),
                    juce::Rectangle<float> (inX + 11.0f + 2.0f, y, leftX - (inX + 11.0f) - 4.0f, 12.0f),
                    juce::Justification::centred, false);
        }

        if (rowReaches (my + 9.0f, 12.0f))
        {
            g.setFont (zelkui::makeSansFont (9.0f, 2, 0.14f));
            g.setColour (labelInk);
            g.drawText ("IN", juce::Rectangle<float> (inX + 5.5f - 14.0f, my + 9.0f, 28.0f, 12.0f),
                        juce::Justification::centred, false);
            // The box reaches 6 px beyond the output pair on both sides, which centres the word
            // over the two bars together.
            g.drawText (
                "OUT",
                juce::Rectangle<float> (leftX - 6.0f, my + 9.0f, rightX + 11.0f - leftX + 12.0f, 12.0f),
                juce::Justification::centred, false);
        }
    }

    if (rowReaches (programDisplay.getBottom() + 8.0f, 10.0f))
    {
        g.setFont (zelkui::makeSansFont (8.5f, 1, 0.18f));
        g.setColour (dimInk);
        const float y = programDisplay.getBottom() + 8.0f;
        g.drawText ("PROGRAM",
                    juce::Rectangle<float> (programDisplay.getX(), y, programDisplay.getWidth(), 10.0f),
                    juce::Justification::centred, false);
        g.drawText ("PROGRAM / PARAMETER",
                    juce::Rectangle<float> (parameterDisplay.getX(), y, parameterDisplay.getWidth(), 10.0f),
                    juce::Justification::centred, false);
        g.drawText (
            juce::String (juce::CharPointer_UTF8 ("LEVEL dB \xc2\xb7 PEAK HOLD")),
            juce::Rectangle<float> (meterPanel.getX() - 10.0f, y, meterPanel.getWidth() + 20.0f, 10.0f),
            juce::Justification::centred, false);
    }

    const float a = nightAlpha (processorRef);
    // The rule and its end ticks reach 11 px below the caption's top.
    if (rowReaches (captionY, 11.0f))
    {
        // The detail key stays toggled while it is hidden for Slap and Symphony, so its visibility
        // has to be checked too; otherwise their page would be captioned DETAIL.
        const juce::String middle = detailKey.getToggleState() && detailKey.isVisible() ? "DETAIL" : "EDIT";
        const std::pair<juce::Rectangle<float>, juce::String> captions[] = {
            {{programKeyArea.getX(), captionY, programKeyArea.getWidth(), 10.0f}, "PROGRAM"},
            {{editArea.getX(), captionY, editArea.getWidth(), 10.0f}, middle},
            {{outputArea.getX(), captionY, outputArea.getWidth(), 10.0f}, "OUTPUT"}};
        // The end ticks reach 1 px below the caption's box.
        for (const auto& [area, text] : captions)
            drawNarrowed (g, narrow, area.withHeight (11.0f), 3.0f,
                          [&] { zelkui::drawSectionCaption (g, area, text, a); });
    }

    g.setFont (zelkui::makeSansFont (9.5f, 2, 0.14f));
    g.setColour (labelInk.withMultipliedAlpha (a));
    for (auto& [id, entry] : knobs)
    {
        const auto& knob = *entry->knob;
        // Visibility is tested first so that hidden knobs, which keep their old bounds, add no
        // areas to the record that the keys consult.
        if (!knob.isVisible() || !rowReaches ((float) knob.getBottom() + 1.0f, 14.0f))
            continue;
        g.drawText (entry->label,
                    juce::Rectangle<float> ((float) knob.getX() - 10.0f, (float) knob.getBottom() + 1.0f,
                                            (float) knob.getWidth() + 20.0f, 14.0f),
                    juce::Justification::centred, false);
    }

    if (rowReaches (faceplate.getBottom() - 24.0f, 14.0f))
    {
        g.setFont (zelkui::makeSansFont (8.5f, 1, 0.18f));
        g.setColour (dimInk.withMultipliedAlpha (0.8f));
        g.drawText (juce::String ("ZELK AUDIO     MADE IN THE UK     MONO IN, STEREO OUT     V") +
                        JucePlugin_VersionString,
                    juce::Rectangle<float> (fx + 20.0f, faceplate.getBottom() - 24.0f, 420.0f, 14.0f),
                    juce::Justification::centredLeft, false);
    }
}

// Drawn after the children, so the glass lies on top of whatever they painted within a display.
void OrvoEditor::paintOverChildren (juce::Graphics& g)
{
    if (!revealed)
        return;
    const bool narrow = skipStepsOutsideClip && isWholePixelShiftAtScaleOne (g);
    for (const auto* display : {&programDisplay, &parameterDisplay, &meterPanel})
    {
        // The sheen fills the top 42 % of the display.
        const auto sheen = display->withHeight (juce::jmax (0.42f * display->getHeight(), 0.0f));
        // Uses the plain clip test rather than paint's recording one: the keys have been painted
        // by now, and nothing reads the record after this.
        if (!skipStepsOutsideClip || meetsClip (g, sheen, 2.0f))
            drawNarrowed (g, narrow, sheen, 2.0f, [&] { zelkui::drawGlassSheen (g, *display, 8.0f); });
    }
}

//==============================================================================
OrvoEditor::KeyImage::KeyImage (OrvoEditor& ownerEditor, zelkui::cockpit::Key& programKey)
    : owner (ownerEditor), key (programKey)
{
}

// Collects what a key's appearance depends on, to be compared with the look of the last cached
// drawing. A new property that affects how a key is drawn must be added here as well, or its
// cached pixels stay out of date.
OrvoEditor::KeyImage::Look OrvoEditor::KeyImage::currentLook() const
{
    const bool lit = key.isLit != nullptr ? key.isLit() : key.getToggleState();
    return {key.getBounds(),
            key.isOver(),
            key.isEnabled(),
            lit,
            key.getButtonText(),
            key.labelHeight,
            key.hasLed,
            key.chevron,
            key.ledColour.getARGB(),
            owner.staticLayerGeneration};
}

// Tells whether the pixels under the key are exactly those of the static layer. The cached copy is
// opaque and includes that background, so it would cover anything else drawn there in this paint.
bool OrvoEditor::KeyImage::onlyTheLayerLiesBelow (juce::Graphics& g) const
{
    const auto bounds = key.getBounds();
    if (!owner.revealed || !owner.staticLayerCached || owner.drewEveryStep ||
        owner.drawnStepAreas.intersects (bounds) || owner.keyLayer.getBounds() != owner.getLocalBounds() ||
        !owner.isWholePixelShiftAtScaleOne (g))
        return false;

    // Siblings painted before the key would lie below it too.
    for (auto* c : owner.getChildren())
    {
        // Children are painted in list order, so reaching the key itself means no visible sibling
        // before it overlaps; those after it lie on top and do not matter.
        if (c == &key)
            return true;
        if (c->isVisible() && c->getBounds().intersects (bounds))
            return false;
    }
    return false;
}

void OrvoEditor::KeyImage::paint (juce::Graphics& g)
{
    // A pressed key paints itself: the button keeps state of its own in its paint (a quick click's flash).
    // Any other change of its look paints it again into the copy, through the same call.
    if (key.isDown() || key.isTransformed() || key.getAlpha() < 1.0f || key.getComponentEffect() != nullptr ||
        key.getNumChildComponents() > 0 || !onlyTheLayerLiesBelow (g))
    {
        // Forgets the cached drawing, so the next paint through the cache renders the key anew
        // even if its look is the same as before.
        painted = false;
        // Called directly, this does not come back through the cached image, so there is no
        // recursion.
        key.paintEntireComponent (g, false);
        return;
    }

    const auto bounds = key.getBounds();
    const auto look = currentLook();
    // Runs when the look has changed; the repaints on each tick otherwise go straight to the copy
    // at the end.
    if (!painted || look != paintedLook)
    {
        // Drawn where the panel's own paint draws the key, over the pixels the layer has there.
        juce::Graphics layer (owner.keyLayer);
        // Keeps the key's drawing within its own bounds, so it cannot mark the pixels of
        // neighbouring keys in the shared layer.
        layer.reduceClipRegion (bounds);
        // Puts the bare panel back first. Without it, soft edges and translucent parts would build
        // up over the previous drawing of the key.
        layer.drawImageAt (owner.staticLayer.getClippedImage (bounds), bounds.getX(), bounds.getY());
        // The key draws relative to its own top-left corner, while the layer uses the editor's
        // coordinates.
        layer.setOrigin (bounds.getPosition());
        key.paintEntireComponent (layer, false);
        painted = true;
        paintedLook = look;
    }
    // Here the context already has its origin at the key's corner, hence 0, 0 and not the bounds'
    // position.
    g.drawImageAt (owner.keyLayer.getClippedImage (bounds), 0, 0);
}

//==============================================================================
OrvoEditor::Readout::Readout()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void OrvoEditor::Readout::mouseEnter (const juce::MouseEvent&)
{
    // The arrow is brighter under the mouse, so entering and leaving both need a repaint.
    repaint();
}

void OrvoEditor::Readout::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void OrvoEditor::Readout::mouseUp (const juce::MouseEvent& e)
{
    // A press that turned into a drag does not open the menu.
    if (onClick != nullptr && !e.mouseWasDraggedSinceMouseDown())
        onClick();
}

void OrvoEditor::Readout::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    zelkui::drawRecessedWell (g, {0.0f, 0.0f, w, h}, 6.0f);

    g.setFont (zelkui::makeSansFont (8.5f, 1, 0.18f));
    g.setColour (dimInk);
    g.drawText ("PRESET", juce::Rectangle<float> (12.0f, 0.0f, 54.0f, h), juce::Justification::centredLeft,
                false);

    // The text is fetched at each paint and not stored, so code that changes the preset has to
    // repaint the readout, as selectPreset and the timer do.
    const auto t = text != nullptr ? text() : juce::String();
    // Runs from x = 66 to 24 px before the right edge, between the caption and the arrow: 106 px
    // at the readout's width of 196.
    zelkui::drawGlowText (g, t, {66.0f, 0.0f, juce::jmax (juce::jmax (w - 66.0f, 0.0f) - 24.0f, 0.0f), h},
                          zelkui::makeMonoFont (13.5f, 0, 0.0f), displayGreen,
                          juce::Justification::centredLeft);

    const float cx = w - 13.0f;
    const float cy = h / 2.0f;
    juce::Path arrow;
    arrow.startNewSubPath (cx - 3.5f, cy - 1.5f);
    arrow.lineTo (cx, cy + 2.0f);
    arrow.lineTo (cx + 3.5f, cy - 1.5f);
    g.setColour (isMouseOver (false) ? juce::Colour (0xffe4e6e8) : dimInk);
    g.strokePath (arrow,
                  juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // Comes last so that the sheen lies over the text and the arrow.
    zelkui::drawGlassSheen (g, {0.0f, 0.0f, w, h}, 6.0f);
}
