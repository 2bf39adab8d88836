#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The 19 parameters in their fixed order (also their index in the processor's list). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

juce::String lpfValueText (float kiloHertz);
juce::String hpfValueText (float hertz);
