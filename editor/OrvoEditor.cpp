/*
 * Gives the host a window filled with one opaque dark grey, without any controls.
 */
#include "editor/OrvoEditor.h"

#include "engine/OrvoProcessor.h"

OrvoEditor::OrvoEditor (OrvoProcessor& p) : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (860, 404);
}

OrvoEditor::~OrvoEditor() = default;

void OrvoEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2c2f));
}
