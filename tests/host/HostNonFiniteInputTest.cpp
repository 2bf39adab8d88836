// Non-finite input samples through the built VST3, as an upstream plug-in's fault delivers them: for every
// program, mono and stereo, the output stays finite and equals, sample for sample, the render of the same
// input with those samples set to 0.
#include "BufferChecks.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace hosttest;
using testsupport::allFinite;
using testsupport::firstDifference;

namespace
{
using Set = juce::AudioChannelSet;
constexpr double rate = 48000.0;
// The length is 28 whole blocks. The last sample a case alters is 4049, which leaves over 10000
// samples, about 0.2 s, for a disturbance held in a delay or feedback path to reach the output.
constexpr int blockSize = 512, length = 14336;
constexpr int programParameterIndex = 7, numPrograms = 5;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Each case is applied to two identical signals, once per value of faulty, so both calls must
// write the same positions; otherwise the renders would differ for a reason that has nothing to do
// with the plug-in.
struct Case
{
    const char* name;
    // Writes the case's samples: the non-finite ones, or zeros in their place for the reference.
    std::function<void (juce::AudioBuffer<float>&, bool faulty, int inputs)> put;
};

using Buffer = juce::AudioBuffer<float>;
const Case cases[] = {
    { "a single NaN", [] (Buffer& b, bool faulty, int) { b.setSample (0, 2000, faulty ? nan : 0.0f); } },
    { "a single +inf",
      [] (Buffer& b, bool faulty, int inputs) { b.setSample (inputs - 1, 3100, faulty ? inf : 0.0f); } },
    { "a burst of mixed non-finite samples",
      [] (Buffer& b, bool faulty, int inputs) {
          const float values[] = { nan, inf, -inf, -nan, inf };
          // The channel follows i % inputs and the value i % 5. As 2 and 5 share no factor, each
          // stereo channel still gets all five values, five times each.
          for (int i = 0; i < 50; ++i)
              b.setSample (i % inputs, 4000 + i, faulty ? values[i % 5] : 0.0f);
      } },
    { "a block that is all NaN",
      [] (Buffer& b, bool faulty, int inputs) {
          // Samples 3072 to 3583 line up with the seventh block of render, so that call gets no
          // finite input sample at all.
          for (int ch = 0; ch < inputs; ++ch)
              for (int i = 6 * blockSize; i < 7 * blockSize; ++i)
                  b.setSample (ch, i, faulty ? nan : 0.0f);
      } },
};

// The fixed seed makes every call return the same samples, which the comparison of two separate
// renders relies on.
juce::AudioBuffer<float> signal()
{
    juce::AudioBuffer<float> b (2, length);
    juce::Random random (5);
    for (int i = 0; i < length; ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * 150.0 * (double) i / rate;
        b.setSample (0, i, 0.5f * (float) std::sin (phase) + 0.2f * (random.nextFloat() - 0.5f));
        b.setSample (1, i, 0.5f * (float) std::cos (phase) + 0.2f * (random.nextFloat() - 0.5f));
    }
    return b;
}

// Works in place: each block refers to the memory of audio without copying, so the output replaces
// the input. Both channels are passed even for a mono input, because the output is stereo.
void render (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio)
{
    juce::MidiBuffer midi;
    for (int pos = 0; pos < audio.getNumSamples(); pos += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, pos,
                                        std::min (blockSize, audio.getNumSamples() - pos));
        instance.processBlock (block, midi);
    }
}

/** Each render starts from the same state: the parameters delivered, then prepared and reset. */
void renderFromReset (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio)
{
    // Both renders of a case share one instance, so the tail of the first must be gone before the
    // second starts.
    instance.prepareToPlay (rate, blockSize);
    instance.reset();
    render (instance, audio);
}
} // namespace

TEST (HostedNonFiniteInput, IsSilenceInEveryProgramMonoAndStereo)
{
    for (const auto& input : { Set::mono(), Set::stereo() })
    {
        auto instance = loadBuiltModule (rate, blockSize);
        ASSERT_NE (instance, nullptr);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (Set::stereo());
        ASSERT_TRUE (instance->setBusesLayout (layout));
        instance->prepareToPlay (rate, blockSize);
        const int inputs = input.size();

        auto& params = instance->getParameters();
        ASSERT_GT (params.size(), programParameterIndex);
        // Long memories: the reverb time near its top, Slap's feedback high, more wet than dry.
        params[0]->setValueNotifyingHost (0.9f);
        params[3]->setValueNotifyingHost (0.6f);
        // Feedback ends at 0.99, so 0.85 normalised is about 84 %.
        params[10]->setValueNotifyingHost (0.85f);

        for (int program = 0; program < numPrograms; ++program)
        {
            // The cast comes before the division; in integers, programs 1 to 3 would all give 0.
            // Program 2 gives 0.5.
            params[programParameterIndex]->setValueNotifyingHost ((float) program / (numPrograms - 1));
            // Eight silent blocks, about 85 ms, deliver the program and let its change finish
            // before the first reset.
            juce::AudioBuffer<float> settle (2, 4096);
            settle.clear();
            render (*instance, settle);

            for (const auto& c : cases)
            {
                const auto where = [&] {
                    return input.getDescription() + ", program " + juce::String (program) + ", " + c.name;
                };
                auto faulty = signal(), zeroed = signal();
                c.put (faulty, true, inputs);
                c.put (zeroed, false, inputs);
                renderFromReset (*instance, faulty);
                renderFromReset (*instance, zeroed);

                // Stops the whole test at the first non-finite output, while a mere difference is
                // reported and the remaining cases still run.
                ASSERT_TRUE (allFinite (faulty)) << where();
                EXPECT_EQ (firstDifference (faulty, zeroed), -1) << where();
            }
        }
    }
}
