/*
 * Scans the built VST3 module through JUCE's hosting classes, instantiates the first type the scan
 * reports, and finds hosted parameters by exact name.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace hosttest
{
juce::PluginDescription describeBuiltModule()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, ORVO_VST3_PATH);
    // An empty scan gives a default description, which then goes on to
    // createInstanceFromDescription.
    if (types.isEmpty())
        return {};
    return *types[0];
}

std::unique_ptr<juce::AudioPluginInstance> loadBuiltModule (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (describeBuiltModule(), sampleRate, blockSize, error);
    // EXPECT doesn't stop the test, so a failed load still returns, and callers must handle null.
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}
} // namespace hosttest
