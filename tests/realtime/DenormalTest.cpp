// A long silent tail after a loud burst ends in exact zeros, never in denormal numbers: neither the
// output nor any state of the units or the input path holds a subnormal value at any block's end.
#include "engine/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace testsupport;

namespace
{
// Running tally over any mix of floats, buffers and filters; the overloads all end in check
// (float), so one Scan can cover a whole processor.
struct Scan
{
    long subnormals = 0;
    long nonZero = 0;

    void check (float v)
    {
        // A subnormal also differs from zero, so it raises both counters; nonZero is the stricter
        // measure.
        if (std::fpclassify (v) == FP_SUBNORMAL)
            ++subnormals;
        if (v != 0.0f)
            ++nonZero;
    }

    void check (const std::vector<float>& values)
    {
        for (const float v : values)
            check (v);
    }

    void check (const BiquadTdf2& s)
    {
        check (s.s1);
        check (s.s2);
    }

    void check (const ButterworthLowpass8& f)
    {
        // Walks the cascade section by section, adding two state values for each.
        for (const auto& s : f.sections)
            check (s);
    }
};

/** Every value that carries signal from one sample to the next. */
Scan scanStates (const OrvoProcessor& p)
{
    // The list is kept by hand: a new delay line or filter in the processor goes unchecked until
    // it is added here.
    Scan s;
    s.check (p.predelayLine.buffer);
    s.check (p.inputLowpass);
    s.check (p.inputHighpass);

    const auto& r = p.reverbEngine;
    for (const auto& line : r.lines)
        s.check (line.buffer);
    for (const auto& d : r.diffusers)
        s.check (d.buffer);
    s.check (r.earlyLine.buffer);
    for (const float v : r.dampingStates)
        s.check (v);
    // These filters keep separate state per channel, and the output lowpass has two stages in
    // each.
    for (int ch = 0; ch < 2; ++ch)
    {
        s.check (r.outputLowpass[ch][0]);
        s.check (r.outputLowpass[ch][1]);
        s.check (r.lowShelf[ch]);
        s.check (r.highPass[ch]);
    }

    s.check (p.slapEcho.line.buffer);
    s.check (p.slapEcho.lowpass);
    s.check (p.symphonyChorus.line.buffer);
    s.check (p.symphonyChorus.lowpass);
    s.check (p.doubleShifter.line.buffer);
    s.check (p.doubleShifter.lowpass);
    return s;
}
} // namespace

TEST (DenormalTail, SilenceAfterABurstEndsInZerosNotSubnormals)
{
    const KeepFonts keepFonts;
    struct Case
    {
        int program;
        const char* name;
        float time, feedback;
    };
    // Only the Slap case uses feedback. At 0.2 its repeats shrink fivefold each pass, so they too
    // can die out within the tail.
    const Case cases[] = { { hall, "Hall", 0.3f, 0.0f },
                           { plate, "Plate", 0.3f, 0.0f },
                           { slap, "Slap", 0.3f, 0.2f },
                           { symphony, "Symphony", 0.3f, 0.0f },
                           { doubleProgram, "Double", 0.3f, 0.0f } };

    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int burstBlocks = 20, tailBlocks = 560; // about 0.2 s loud, then 6 s of silence

    for (const auto& c : cases)
    {
        // A new processor for each program, so no state is carried over from the previous case.
        OrvoProcessor p;
        setParameter (p, "program", (float) c.program);
        setParameter (p, "time", c.time);
        setParameter (p, "high", 1.0f);
        setParameter (p, "feedback", c.feedback);
        setParameter (p, "ltime", 20.0f);
        setParameter (p, "rtime", 30.0f);
        setParameter (p, "lpf", 4.0f);
        setParameter (p, "hpf", 120.0f);
        setParameter (p, "mix", 1.0f);
        p.prepareToPlay (rate, blockSize);

        juce::MidiBuffer midi;
        // The fixed seed gives every program the same burst on every run.
        juce::Random random (3);
        juce::AudioBuffer<float> block (2, blockSize);
        for (int b = 0; b < burstBlocks; ++b)
        {
            // nextFloat() lies in 0 to 1, so this spreads the noise over -1 to 1: 0.25 becomes
            // -0.5.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
            p.processBlock (block, midi);
        }
        // Proves that the burst reached the states; without it, a processor that stayed silent
        // would pass all the checks below. A failure here ends the whole test, so later programs
        // are not run.
        ASSERT_GT (scanStates (p).nonZero, 0) << c.name;

        Scan output;
        long stateSubnormals = 0;
        for (int b = 0; b < tailBlocks; ++b)
        {
            // Processing is in place, so the block holds the previous output and must be cleared
            // again to feed silence.
            block.clear();
            p.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    output.check (block.getSample (ch, i));
            // Scanned after each block, because a subnormal could appear and vanish again before
            // the tail ends. A value that stays subnormal for three blocks adds three.
            stateSubnormals += scanStates (p).subnormals;
        }

        // These checks do not stop the loop, so one run reports every failing program by name.
        EXPECT_EQ (output.subnormals, 0) << c.name;
        EXPECT_EQ (stateSubnormals, 0) << c.name;

        // The tail really died away through the smallest numbers: everything is exactly zero now.
        const auto end = scanStates (p);
        // Stricter than the checks above: a tail still ringing at normal levels has no subnormals,
        // yet fails here.
        EXPECT_EQ (end.nonZero, 0) << c.name;
        // The block still holds the output of the last tail block.
        EXPECT_EQ (block.getMagnitude (0, blockSize), 0.0f) << c.name;
    }
}
