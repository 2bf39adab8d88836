#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zelkui
{

/** A two-state switch bound to a parameter, drawn as two small rounded links that overlap when
    it is on. A click toggles the parameter between 0 and 1 as one complete gesture. */
class LinkSwitch : public juce::Component
{
public:
    explicit LinkSwitch (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager = nullptr);
    ~LinkSwitch() override = default;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** True while the parameter's value, taken to the nearest integer, is 1 or more. */
    bool isOn() const noexcept { return value >= 1; }

private:
    void valueChanged (float newValue);

    juce::ParameterAttachment attachment;
    int value = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkSwitch)
};

} // namespace zelkui
