#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "panelkit/CockpitLook.h"
#include "panelkit/Fonts.h"
#include "panelkit/Key.h"
#include "panelkit/Knob.h"

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class OrvoProcessor;

/** The 860 x 404 front panel. It owns no audio state: everything it shows or changes lives in the
    processor, reached through parameter attachments and the processor's public fields.

    Members are in the order they must be built and destroyed, and public so that tests can inspect
    the layout, the display text and the meter state directly, as the processor's are. */
class OrvoEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit OrvoEditor (OrvoProcessor& processor);
    ~OrvoEditor() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void timerCallback() override;

    //==============================================================================
    /** First member, so its destructor runs after every other member has gone. */
    struct DestructionLog
    {
        ~DestructionLog() { logFullyDestroyed(); }
        void logFullyDestroyed();

        OrvoProcessor* processor;
    };

    /** Hides the panel until the fonts are warm. */
    struct Cover : public juce::Component
    {
        void paint (juce::Graphics& g) override;
    };

    /** Keeps the keyboard focus on the editor after a click anywhere on the panel. */
    struct ClickFocus : public juce::MouseListener
    {
        explicit ClickFocus (OrvoEditor& ownerEditor) : owner (ownerEditor) {}
        void mouseDown (const juce::MouseEvent& e) override;

        OrvoEditor& owner;
    };

    /** The preset display at the top right; shows what `text` gives and calls `onClick` on a click. */
    struct Readout : public juce::Component, public juce::SettableTooltipClient
    {
        Readout();
        ~Readout() override = default;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        std::function<juce::String()> text;
        std::function<void()> onClick;
    };

    /** One knob with its attachment; the attachment goes before the knob it holds. */
    struct KnobEntry
    {
        std::unique_ptr<zelkui::Knob> knob;
        std::unique_ptr<juce::SliderParameterAttachment> attachment;
        juce::String label;
    };

    /** JUCE shows tooltips only through a TooltipWindow, which neither the standalone nor most hosts
        provide. This one lives on the desktop rather than as a child of the panel, and answers only
        for its own editor's components, so two open editors never show a tip twice. */
    struct TipWindow : public juce::TooltipWindow
    {
        explicit TipWindow (OrvoEditor& ownerEditor);
        juce::String getTipFor (juce::Component& c) override;

        OrvoEditor& owner;
    };

    /** Paints a program key, which the timer repaints on every tick, from a copy of its last paint over
        the panel's unchanging layer while nothing it shows has changed and only that layer lies below. */
    struct KeyImage : public juce::CachedComponentImage
    {
        KeyImage (OrvoEditor& ownerEditor, zelkui::cockpit::Key& programKey);

        void paint (juce::Graphics& g) override;
        bool invalidateAll() override { return true; }
        bool invalidate (const juce::Rectangle<int>&) override { return true; }
        void releaseResources() override {}

        using Look = std::tuple<juce::Rectangle<int>, bool, bool, bool, juce::String, float, bool, int,
                                juce::uint32, int>;
        Look currentLook() const;
        bool onlyTheLayerLiesBelow (juce::Graphics& g) const;

        OrvoEditor& owner;
        zelkui::cockpit::Key& key;
        bool painted = false;
        Look paintedLook;
    };

    //==============================================================================
    void addKnob (const char* parameterId, const char* labelText, const char* tooltipText);
    void placeKnob (const juce::String& parameterId, float centreX);
    void applyNightMode();

    void selectPreset (int presetIndex);
    void handleNextPreset();
    void handlePreviousPreset();
    void openPresetMenu();
    void showPresetMenu();
    /** The preset menu as showPresetMenu opens it. */
    juce::PopupMenu buildPresetMenu();
    void handlePresetMenuResult (int resultId);
    juce::String readoutText();
    void handleProgramKey (int keyIndex);
    bool isProgramKeyLit (int keyIndex);
    void handleProgramChange();
    void handleNightToggle();
    void handleDetailToggle();

    void buildDisplayText (int program);
    juce::String presetNameText();

    //==============================================================================
    DestructionLog destructionLog;
    Cover cover;
    bool revealed = false;
    bool textInputOff = false;
    double revealWaitStartMs = 0.0;
    ClickFocus clickFocus{*this};
    OrvoProcessor& processorRef;
    juce::AudioProcessorValueTreeState& parameters;
    juce::SharedResourcePointer<zelkui::Fonts> fonts;
    zelkui::cockpit::Look look;
    TipWindow tipWindow{*this};
    juce::ComboBox programBox, presetBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> programAttachment;
    std::vector<std::unique_ptr<zelkui::cockpit::Key>> programKeys;
    zelkui::cockpit::Key prevKey{"PREV", false, -1};
    zelkui::cockpit::Key nextKey{"NEXT", false, 1};
    zelkui::cockpit::Key nightKey{"NIGHT", true, 0};
    zelkui::cockpit::Key detailKey{"DETAIL", true, 0};
    Readout readout;
    std::map<juce::String, std::unique_ptr<KnobEntry>> knobs;
    juce::Rectangle<float> faceplate, displayRow, programDisplay, parameterDisplay, meterPanel,
        programKeyArea, editArea, outputArea;
    juce::String displayLine1, displayLine2, focusParamId;
    std::map<juce::String, float> lastKnobValues;
    float captionY = 400.0f;
    int lastProgram = 0;
    float levels[3]{};
    float peakHolds[3]{};
    int holdCounters[3]{};
    bool nightApplied = false;
    /** A program key has selected its program and its notification has not arrived yet. */
    bool programKeyNotificationPending = false;
    /** Off, paint draws its unchanging first steps straight every time and the program keys paint
        themselves; tests compare the two. */
    bool staticLayerCached = true;
    /** Off, paint and paintOverChildren draw every step whatever the clip, under the clip they are given;
        tests compare the two. */
    bool skipStepsOutsideClip = true;
    /** What paintStaticLayer draws, at the editor's size; it depends only on the size. */
    juce::Image staticLayer;
    /** The layer with the program keys painted over it, as KeyImage last painted them. */
    juce::Image keyLayer;
    int staticLayerGeneration = 0;
    /** The areas of the changing paint steps that the last paint drew; all of them when it skipped none. */
    juce::RectangleList<int> drawnStepAreas;
    bool drewEveryStep = true;

private:
    void log (const juce::String& message);
    /** Paint's steps before any changing content: background, faceplate, logo, divider, title, wells. */
    void paintStaticLayer (juce::Graphics& g);
    bool isWholePixelShiftAtScaleOne (juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoEditor)
};
