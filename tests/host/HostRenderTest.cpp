// The built VST3 renders audio as a DAW drives it: every program at 44.1, 48 and 96 kHz and block sizes
// from 1 to 4096 gives finite output that does not depend on the block size, and a program change
// fades without a click.
#include "BufferChecks.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hosttest;
using testsupport::allFinite;
using testsupport::identical;

namespace
{
constexpr int programParameterIndex = 7; // the plug-in's own "program" choice
constexpr int numPrograms = 5;
const char* const programNames[] = { "Hall", "Plate", "Slap", "Symphony", "Double" };
constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };

/** A low tone with a short noise burst: smooth enough that a click stands out, rich enough to excite
    every unit. */
juce::AudioBuffer<float> testSignal (int numSamples, double rate, int seed)
{
    juce::AudioBuffer<float> b (2, numSamples);
    juce::Random random (seed);
    const int burstEnd = (int) (rate * 0.01);
    for (int i = 0; i < numSamples; ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * 110.0 * (double) i / rate;
        const float noise = i < burstEnd ? 0.4f * (random.nextFloat() * 2.0f - 1.0f) : 0.0f;
        b.setSample (0, i, 0.5f * (float) std::sin (phase) + noise);
        b.setSample (1, i, 0.5f * (float) std::sin (phase + 0.3) - noise);
    }
    return b;
}

void render (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, int blockSize, int start = 0,
             int end = -1)
{
    juce::MidiBuffer midi;
    if (end < 0)
        end = audio.getNumSamples();
    for (int pos = start; pos < end; pos += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, pos, std::min (blockSize, end - pos));
        instance.processBlock (block, midi);
    }
}

/** Largest step between neighbouring samples in [start, end) of either channel. */
float largestStep (const juce::AudioBuffer<float>& b, int start, int end)
{
    float largest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = std::max (1, start); i < end; ++i)
            largest = std::max (largest, std::abs (b.getSample (ch, i) - b.getSample (ch, i - 1)));
    return largest;
}

/** Moves the hosted program parameter; the plug-in receives it with the next block. */
void chooseProgram (juce::AudioPluginInstance& instance, int program)
{
    instance.getParameters()[programParameterIndex]->setValueNotifyingHost ((float) program / (numPrograms - 1));
}
} // namespace

TEST (HostedRender, EveryProgramIsFiniteAndIndependentOfTheBlockSize)
{
    for (const double rate : rates)
    {
        auto instance = loadBuiltModule (rate, 512);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (rate, 512);
        ASSERT_GE (instance->getParameters().size(), programParameterIndex + 1);

        const int length = (int) (rate * 0.15);
        for (int program = 0; program < numPrograms; ++program)
        {
            // Deliver the program and let its change finish, so each run below starts from a reset.
            chooseProgram (*instance, program);
            juce::AudioBuffer<float> silence (2, (int) (rate * 0.1));
            silence.clear();
            render (*instance, silence, 512);

            juce::AudioBuffer<float> reference;
            for (const int blockSize : { 512, 1, 31, 64, 4096 })
            {
                instance->prepareToPlay (rate, blockSize);
                instance->reset();
                auto audio = testSignal (length, rate, program);
                render (*instance, audio, blockSize);

                ASSERT_TRUE (allFinite (audio)) << programNames[program] << " at " << rate << " Hz, blocks of "
                                                << blockSize;
                if (reference.getNumSamples() == 0)
                {
                    reference = audio;
                    const auto input = testSignal (length, rate, program);
                    float difference = 0.0f;
                    for (int i = 0; i < length; ++i)
                        difference = std::max (difference, std::abs (audio.getSample (0, i) - input.getSample (0, i)));
                    EXPECT_GT (difference, 1.0e-3f) << programNames[program] << ": the plug-in did nothing";
                }
                else
                {
                    EXPECT_TRUE (identical (audio, reference)) << programNames[program] << " at " << rate
                                                               << " Hz, blocks of " << blockSize;
                }
            }
        }
    }
}

TEST (HostedRender, ProgramChangesFadeWithoutAClick)
{
    // One second per program, changing at the start of each. The fades are over 0.1 s after a change; the
    // steps between neighbouring samples until then stay within those of the old program's last half
    // second and of the new program's rest of the second.
    const int blockSizes[] = { 64, 512, 441 };
    for (int r = 0; r < 3; ++r)
    {
        const double rate = rates[r];
        const int blockSize = blockSizes[r];
        auto instance = loadBuiltModule (rate, blockSize);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (rate, blockSize);

        const int segment = (int) rate, half = segment / 2, fades = (int) (rate * 0.1);
        auto audio = testSignal (segment * (numPrograms + 1), rate, 1);
        const int order[] = { 0, 1, 2, 3, 4, 0 };
        for (int s = 0; s <= numPrograms; ++s)
        {
            chooseProgram (*instance, order[s]);
            render (*instance, audio, blockSize, s * segment, (s + 1) * segment);
        }
        ASSERT_TRUE (allFinite (audio));

        for (int s = 1; s <= numPrograms; ++s)
        {
            const int change = s * segment;
            const float before = largestStep (audio, change - half, change);
            const float after = largestStep (audio, change + fades, change + segment);
            const float during = largestStep (audio, change, change + fades);
            EXPECT_LE (during, 1.2f * std::max (before, after) + 1.0e-4f)
                << programNames[order[s - 1]] << " to " << programNames[order[s]] << " at " << rate << " Hz";
        }
    }
}
