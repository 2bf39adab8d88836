// The host's Bypass on the built VST3, mono and stereo input: bypassed, the output is the input sample for
// sample (a mono input on both sides); back from bypass, the effect starts afresh, as a new instance would.
#include "BufferChecks.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace hosttest;
using testsupport::firstDifference;

namespace
{
using Set = juce::AudioChannelSet;
constexpr double rate = 48000.0;
constexpr int blockSize = 480;
constexpr int bypassParameterIndex = 19; // after the plug-in's own 19, before the framework's Program

std::unique_ptr<juce::AudioPluginInstance> loadWithInput (const Set& input)
{
    auto instance = loadBuiltModule (rate, blockSize);
    if (instance == nullptr)
        return {};

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (Set::stereo());
    EXPECT_TRUE (instance->setBusesLayout (layout));
    instance->prepareToPlay (rate, blockSize);
    return instance;
}

juce::AudioBuffer<float> signal (int numSamples, int seed)
{
    juce::AudioBuffer<float> b (2, numSamples);
    juce::Random random (seed);
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = (double) i / rate;
        b.setSample (0, i, 0.6f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 180.0 * t)
                               + 0.2f * (random.nextFloat() - 0.5f));
        b.setSample (1, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 270.0 * t)
                               - 0.2f * (random.nextFloat() - 0.5f));
    }
    return b;
}

enum class Bypassing
{
    processed,
    byParameter, // the host automates its Bypass parameter and keeps calling processBlock
    byHostCall   // the host calls processBlockBypassed, which sets the plug-in's Bypass itself
};

void render (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, Bypassing how)
{
    juce::MidiBuffer midi;
    for (int pos = 0; pos < audio.getNumSamples(); pos += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, pos,
                                        std::min (blockSize, audio.getNumSamples() - pos));
        if (how == Bypassing::byHostCall)
            instance.processBlockBypassed (block, midi);
        else
            instance.processBlock (block, midi);
    }
}
} // namespace

TEST (HostedBypass, InputPassesUnchangedThenTheEffectStartsAfresh)
{
    for (const auto& input : { Set::mono(), Set::stereo() })
        for (const auto how : { Bypassing::byParameter, Bypassing::byHostCall })
        {
            const auto where = [&] {
                return input.getDescription()
                       + (how == Bypassing::byParameter ? ", Bypass parameter" : ", host call");
            };
            auto instance = loadWithInput (input);
            ASSERT_NE (instance, nullptr);
            auto* bypass = instance->getParameters()[bypassParameterIndex];
            ASSERT_EQ (bypass, instance->getBypassParameter());
            EXPECT_EQ (bypass->getName (100), "Bypass");
            EXPECT_EQ (bypass->getDefaultValue(), 0.0f);
            EXPECT_EQ (bypass->getValue(), 0.0f);

            // Half a second through the effect leaves a reverb tail that bypass cuts off.
            auto effect = signal (24000, 1);
            render (*instance, effect, Bypassing::processed);

            if (how == Bypassing::byParameter)
                bypass->setValueNotifyingHost (1.0f);
            const auto in = [&] {
                auto b = signal (9600, 2);
                b.setSample (0, 333, std::numeric_limits<float>::quiet_NaN()); // bypass is transparent
                if (input == Set::mono())
                    b.clear (1, 0, b.getNumSamples()); // the host's buffer for a mono input
                return b;
            }();
            auto bypassed = in;
            render (*instance, bypassed, how);

            auto expected = in;
            if (input == Set::mono())
                expected.copyFrom (1, 0, in, 0, 0, in.getNumSamples());
            EXPECT_EQ (firstDifference (bypassed, expected), -1) << where();
            EXPECT_EQ (instance->getLatencySamples(), 0) << where();
            EXPECT_GE (bypass->getValue(), 0.5f) << where();

            if (how == Bypassing::byParameter)
                bypass->setValueNotifyingHost (0.0f);
            auto back = signal (24000, 3);
            render (*instance, back, Bypassing::processed);

            auto fresh = loadWithInput (input);
            ASSERT_NE (fresh, nullptr);
            auto reference = signal (24000, 3);
            render (*fresh, reference, Bypassing::processed);

            EXPECT_EQ (firstDifference (back, reference), -1) << where();
            EXPECT_NE (firstDifference (back, signal (24000, 3)), -1) << where() << ": no effect";
            EXPECT_LT (bypass->getValue(), 0.5f) << where();
        }
}
