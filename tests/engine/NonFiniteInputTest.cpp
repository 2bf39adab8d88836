// Input samples that are not finite (an upstream plug-in's fault) enter the signal path as silence: the
// output stays finite in every program and equals, sample for sample, the render of the same input with
// those samples set to 0. Finite samples, however large, are still heard.
#include "BufferChecks.h"
#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

using namespace testsupport;

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr int length = 9000, blockSize = 512;

float fromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

/** Writes a value into the buffer and the same place of the reference as 0. */
struct Corrupter
{
    juce::AudioBuffer<float>& audio;
    juce::AudioBuffer<float>& zeroed;

    void put (int ch, int i, float value)
    {
        audio.setSample (ch, i, value);
        zeroed.setSample (ch, i, 0.0f);
    }
};

struct Case
{
    const char* name;
    std::function<void (Corrupter&, int inputs)> corrupt;
};

const Case cases[] = {
    { "a single NaN", [] (Corrupter& c, int) { c.put (0, 1000, nan); } },
    { "a single +inf", [] (Corrupter& c, int inputs) { c.put (inputs - 1, 1500, inf); } },
    { "a single -inf", [] (Corrupter& c, int) { c.put (0, 700, -inf); } },
    { "NaNs of every sign and kind",
      [] (Corrupter& c, int inputs) {
          c.put (0, 300, -nan);
          c.put (inputs - 1, 301, std::numeric_limits<float>::signaling_NaN());
          c.put (0, 302, fromBits (0x7fc12345u)); // a NaN with a payload
      } },
    { "a burst of mixed values",
      [] (Corrupter& c, int inputs) {
          const float values[] = { nan, inf, -inf, -nan };
          for (int i = 0; i < 40; ++i)
              c.put (i % inputs, 3000 + i, values[i % 4]);
      } },
    { "a block that is all NaN",
      [] (Corrupter& c, int inputs) {
          for (int ch = 0; ch < inputs; ++ch)
              for (int i = 4 * blockSize; i < 5 * blockSize; ++i)
                  c.put (ch, i, nan);
      } },
    { "the first and the last sample", [] (Corrupter& c, int inputs) {
         c.put (0, 0, nan);
         c.put (inputs - 1, length - 1, -inf);
     } },
};

/** Settings with long memories: the reverb's decay, Slap's feedback and the input filters. */
void prepare (OrvoProcessor& p, int program, bool mono)
{
    if (mono)
    {
        ASSERT_TRUE (useMonoInput (p));
    }
    setParameter (p, "program", (float) program);
    setParameter (p, "time", 8.0f);
    setParameter (p, "feedback", 0.8f);
    setParameter (p, "hpf", 80.0f);
    setParameter (p, "mix", 0.6f);
    p.prepareToPlay (48000.0, blockSize);
}

class NonFiniteInput : public ::testing::Test
{
    KeepFonts keepFonts;
};
} // namespace

TEST_F (NonFiniteInput, IsSilenceOnTheDryAndTheWetPathInEveryProgram)
{
    for (const int program : allPrograms)
        for (const bool mono : { false, true })
            for (const auto& c : cases)
            {
                const auto where = [&] {
                    return std::string ("program ") + std::to_string (program)
                           + (mono ? " mono, " : " stereo, ") + c.name;
                };
                auto audio = makeSignal (length, 48000.0, 0.5f, program);
                auto zeroed = audio;
                Corrupter corrupter { audio, zeroed };
                c.corrupt (corrupter, mono ? 1 : 2);

                OrvoProcessor faulty, clean;
                prepare (faulty, program, mono);
                prepare (clean, program, mono);
                processInBlocks (faulty, audio, blockSize);
                processInBlocks (clean, zeroed, blockSize);

                ASSERT_TRUE (allFinite (audio)) << where();
                EXPECT_TRUE (identical (audio, zeroed))
                    << where() << ", first difference at " << firstDifference (audio, zeroed);
                EXPECT_EQ (faulty.inputPeak.load(), clean.inputPeak.load()) << where();
                EXPECT_EQ (faulty.leftPeak.load(), clean.leftPeak.load()) << where();
                EXPECT_EQ (faulty.rightPeak.load(), clean.rightPeak.load()) << where();
            }
}

TEST_F (NonFiniteInput, TheLargestFiniteSamplesAreStillHeard)
{
    // Only infinities and NaNs are silence: the dry part of a huge but finite sample reaches the output.
    const float values[] = { std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 1.0e30f };
    for (const float value : values)
    {
        OrvoProcessor p;
        setParameter (p, "output", -24.0f);
        p.prepareToPlay (48000.0, blockSize);
        const float dryGain = (1.0f - rawParameter (p, "mix")) * std::pow (10.0f, -1.2f);

        auto audio = makeSignal (2048, 48000.0, 0.3f);
        audio.setSample (0, 900, value);
        processInBlocks (p, audio, blockSize);

        const float out = audio.getSample (0, 900);
        EXPECT_TRUE (std::isfinite (out)) << value;
        EXPECT_NEAR (out / value, dryGain, 1.0e-4f) << value;
    }
}
