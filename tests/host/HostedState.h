#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace hosttest
{
/** The plug-in's own stored state inside the state the host saves: its parameter values by id and its
    preset index. This is what the plug-in holds, whatever the host's view of its parameters. */
struct StoredState
{
    std::map<juce::String, double> values;
    juce::String preset;

    bool operator== (const StoredState& o) const { return values == o.values && preset == o.preset; }
};

/** Empty if the host's state holds no stored state of the plug-in. */
StoredState storedStateOf (juce::AudioPluginInstance& instance);
} // namespace hosttest
