#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class OrvoProcessor;

/** The plug-in window. Until the front panel exists it is a plain 860 x 404 surface. */
class OrvoEditor : public juce::AudioProcessorEditor
{
public:
    explicit OrvoEditor (OrvoProcessor& processor);
    ~OrvoEditor() override;

    void paint (juce::Graphics& g) override;

private:
    OrvoProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvoEditor)
};
