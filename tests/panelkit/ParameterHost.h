/*
 * Supplies a do-nothing audio processor that exists to own two parameters which tests can bind
 * controls to. The constructor creates and registers both, and callers then reach them through the
 * public pointers; the audio, program and state overrides are inert.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kittest
{

/** A processor with one switch parameter and one four-way choice, so controls can be bound to
    real framework parameters, as they would be inside a plug-in. */
class ParameterHost : public juce::AudioProcessor
{
public:
    ParameterHost()
    {
        // addParameter hands ownership to the processor, so nothing here deletes the object. The
        // assignment inside the call keeps the typed pointer as well.
        addParameter (link = new juce::AudioParameterBool (juce::ParameterID ("link", 1), "Link", false));
        addParameter (mode = new juce::AudioParameterChoice (juce::ParameterID ("mode", 1), "Mode",
                                                             juce::StringArray{"A", "B", "C", "D"}, 0));
    }

    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Non-owning: both are valid only while this processor lives, so anything listening to them
    // must go first.
    juce::AudioParameterBool* link = nullptr;
    juce::AudioParameterChoice* mode = nullptr;
};

} // namespace kittest
