#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace hosttest
{
/** The description of the built module, as a host's scan reports it. */
juce::PluginDescription describeBuiltModule();

/** A fresh instance of the built module, created through JUCE's VST3 hosting. */
std::unique_ptr<juce::AudioPluginInstance> loadBuiltModule (double sampleRate = 48000.0, int blockSize = 512);

/** The hosted parameter whose name is the given one, or null. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name);
} // namespace hosttest
