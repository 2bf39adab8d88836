// Each unit's block process gives the samples and the state of its per-sample step, bit for bit, while
// its settings hold or move, at low and high rates and in runs of many lengths, including settings
// outside the parameter ranges that push the block forms onto their sample-by-sample paths.
#include "engine/dsp/DoubleShifter.h"
#include "engine/dsp/ReverbEngine.h"
#include "engine/dsp/SlapEcho.h"
#include "engine/dsp/SymphonyChorus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
// One round of these runs takes 1750 samples. The lengths sit on and beside 4 and 128, so a block
// loop that works in groups must also handle leftovers of one to three samples.
constexpr int blockLengths[] = {1, 3, 4, 5, 64, 127, 128, 129, 256, 333, 700};

struct Signal
{
    // The fixed start seed repeats the same noise on every run, so a reported sample index can be
    // reproduced.
    std::uint32_t seed = 99u;
    float next()
    {
        seed = seed * 1664525u + 1013904223u;
        // The shift keeps the top 24 bits, which a float holds exactly, so the result lies in [-1,
        // 1): 0 gives -1 and 16777215 gives just under 1.
        return (float) (seed >> 8) / 8388608.0f - 1.0f;
    }
};

/** A setting that holds for a while, jumps, ramps and holds again, like a smoother's output. */
std::vector<float> setting (int length, float from, float to, int seedOffset)
{
    std::vector<float> v ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        // The cycle is 1500 samples: 600 at `from`, a ramp of 300, 600 at `to`, then a jump back.
        // Each offset step starts it 97 samples further on, so that settings used together do not
        // ramp in step. With offset 1, going from 1 to 3, sample 653 has phase 750 and the value
        // 2.
        const int phase = (i + seedOffset * 97) % 1500;
        v[(size_t) i] = phase < 600   ? from
                        : phase < 900 ? from + (to - from) * (float) (phase - 600) / 300.0f
                                      : to;
    }
    return v;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    // Comparing bytes tells -0 from +0 and accepts NaNs with equal bits, neither of which == would
    // do. The size check comes first so that memcmp stays inside both vectors.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (std::size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return (int) i;
    // Equal vectors give -1, as do vectors that differ only in length.
    return -1;
}

/** Runs `perSample` over every sample and `block` over runs of the test's lengths; both outputs. */
template <typename PerSample, typename Block>
void compare (int length, PerSample perSample, Block block, const char* what, double rate)
{
    std::vector<float> l1 ((size_t) length), r1 ((size_t) length), l2 ((size_t) length), r2 ((size_t) length);
    for (int i = 0; i < length; ++i)
        perSample (i, l1[(size_t) i], r1[(size_t) i]);
    int k = 0;
    // The body advances i and the loop header only picks the next length. For 1200 samples the
    // first nine runs reach 717, the tenth reaches 1050, and the 700 is cut to the remaining 150.
    for (int i = 0; i < length; k = (k + 1) % (int) std::size (blockLengths))
    {
        const int n = std::min (blockLengths[k], length - i);
        // The output pointers are already moved to the run's start, while the callback has to
        // offset its own input and setting arrays by i.
        block (i, l2.data() + i, r2.data() + i, n);
        i += n;
    }
    // EXPECT lets the right side and the caller's state checks still report after the left side
    // has failed.
    EXPECT_TRUE (sameBits (l1, l2)) << what << " at " << rate << " Hz, left differs first at "
                                    << firstDifference (l1, l2);
    EXPECT_TRUE (sameBits (r1, r2)) << what << " at " << rate << " Hz, right differs first at "
                                    << firstDifference (r1, r2);
}

// Noise at half scale fills the first two thirds and silence the rest, so the units are also
// compared while they ring out. The generator restarts on each call, so equal lengths give equal
// input.
std::vector<float> input (int length)
{
    Signal s;
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = i < length * 2 / 3 ? 0.5f * s.next() : 0.0f;
    return x;
}
} // namespace

TEST (BlockProcess, SlapEchoMatchesItsTick)
{
    struct Case
    {
        float ltimeFrom, ltimeTo, rtime, feedbackFrom, feedbackTo;
    };
    const Case cases[] = {{100, 100, 200, 0.3f, 0.3f},
                          {1, 3, 1, 0.99f, 0.6f},
                          {1000, 20, 0.5f, 0, 2},
                          {0.1f, 0.1f, -5, -1, 0.5f},
                          {2099, 2099, 2101, 0.2f, 0.2f}};
    for (const double rate : {8000.0, 48000.0, 192000.0})
        for (const auto& c : cases)
        {
            const int length = (int) (rate * 0.15);
            const auto x = input (length);
            // The offsets 1, 2 and 3 start the ramps at samples 503, 406 and 309. At 8000 Hz the
            // 1200 samples end before the first jump back, at 1209; the higher rates run through
            // it. The right time goes to twice the listed value.
            const auto lt = setting (length, c.ltimeFrom, c.ltimeTo, 1),
                       rt = setting (length, c.rtime, c.rtime * 2, 2),
                       fb = setting (length, c.feedbackFrom, c.feedbackTo, 3);
            SlapEcho a, b;
            a.prepare (rate);
            b.prepare (rate);
            compare (
                length,
                [&] (int i, float& l, float& r)
                { a.tick (x[(size_t) i], lt[(size_t) i], rt[(size_t) i], fb[(size_t) i], l, r); },
                [&] (int i, float* l, float* r, int n)
                { b.process (x.data() + i, lt.data() + i, rt.data() + i, fb.data() + i, l, r, n); },
                "slap", rate);
            // Equal output alone could hide a write position that has drifted, for instance while
            // the line holds silence.
            EXPECT_EQ (a.line.position, b.line.position);
        }
}

TEST (BlockProcess, SymphonyChorusMatchesItsProcess)
{
    for (const double rate : {8000.0, 44100.0, 192000.0})
        for (const auto& [speedFrom, speedTo, depthFrom, depthTo] : std::vector<std::array<float, 4>>{
                 {0.7f, 0.7f, 50, 50}, {10, 0.05f, 100, 0}, {0.001f, 3, -20, 150}})
        {
            const int length = (int) (rate * 0.15);
            const auto x = input (length);
            const auto speed = setting (length, speedFrom, speedTo, 4),
                       depth = setting (length, depthFrom, depthTo, 5);
            // Both units need the same preparation, and each callback drives only its own unit, so
            // running one to the end before the other starts mixes no state.
            SymphonyChorus a, b;
            a.prepare (rate);
            b.prepare (rate);
            compare (
                length,
                [&] (int i, float& l, float& r)
                { a.process (x[(size_t) i], speed[(size_t) i], depth[(size_t) i], l, r); },
                [&] (int i, float* l, float* r, int n)
                { b.process (x.data() + i, speed.data() + i, depth.data() + i, l, r, n); },
                "symphony", rate);
            // The phases are compared without a tolerance, since one step rounded differently
            // would carry on into later blocks.
            EXPECT_EQ (a.fastPhase, b.fastPhase);
            EXPECT_EQ (a.slowPhase, b.slowPhase);
        }
}

TEST (BlockProcess, DoubleShifterMatchesItsProcess)
{
    // Shifts up and down by up to two octaves (so the sweeps wrap every few milliseconds), delays from
    // none to far beyond the parameter's range.
    struct Case
    {
        float leftCents, rightCents, leftDelay, rightDelay;
    };
    const Case cases[] = {
        {8, -8, 0.1f, 0.1f}, {1200, -1250, 40, 250}, {2400, 0, 0, 3000}, {-2400, 1, 1.0e7f, 12}};
    for (const double rate : {8000.0, 48000.0, 96000.0})
        for (const auto& c : cases)
        {
            const int length = (int) (rate * 0.2);
            const auto x = input (length);
            // The left shift ramps through 0 cents to its opposite, so its sweep turns round
            // within the run, and the left delay falls to half. The right side holds still, which
            // puts a moving and a constant side in the same block.
            const auto lc = setting (length, c.leftCents, -c.leftCents, 6),
                       rc = setting (length, c.rightCents, c.rightCents, 7),
                       ld = setting (length, c.leftDelay, c.leftDelay * 0.5f, 8),
                       rd = setting (length, c.rightDelay, c.rightDelay, 9);
            DoubleShifter a, b;
            a.prepare (rate);
            b.prepare (rate);
            compare (
                length,
                [&] (int i, float& l, float& r) {
                    a.process (x[(size_t) i], lc[(size_t) i], ld[(size_t) i], rc[(size_t) i], rd[(size_t) i],
                               l, r);
                },
                [&] (int i, float* l, float* r, int n) {
                    b.process (x.data() + i, lc.data() + i, ld.data() + i, rc.data() + i, rd.data() + i, l, r,
                               n);
                },
                "double", rate);
            EXPECT_EQ (a.headPhases, b.headPhases);
        }
}

TEST (BlockProcess, ReverbEngineMatchesItsTick)
{
    for (const double rate : {8000.0, 48000.0, 192000.0})
        for (const ReverbVoicing* voicing : {&hallVoicing, &plateVoicing})
            for (const bool moving : {false, true})
            {
                const int length = (int) (rate * 0.12);
                const auto x = input (length);
                // Offsets 10 and 11 start these settings at phases 970 and 1067, already on the
                // `to` value. At 8000 Hz the 960 samples therefore see only the jump back, at
                // samples 530 and 433; the ramps come from samples 1130 and 1033 at the higher
                // rates. When not moving, both ends are equal and the setting is constant.
                const auto time = setting (length, 2.6f, moving ? 0.3f : 2.6f, 10),
                           high = setting (length, 0.6f, moving ? 1.0f : 0.6f, 11);
                auto a = std::make_unique<ReverbEngine>(), b = std::make_unique<ReverbEngine>();
                for (auto* e : {a.get(), b.get()})
                {
                    e->prepare (rate);
                    e->setVoicing (*voicing, false);
                }
                compare (
                    length,
                    [&] (int i, float& l, float& r)
                    {
                        // The decay is set before the tick so that sample i is made with setting
                        // i, which process() has to reproduce from the arrays it is given.
                        a->setDecay (time[(size_t) i], high[(size_t) i]);
                        a->tick (x[(size_t) i], l, r);
                    },
                    [&] (int i, float* l, float* r, int n)
                    { b->process (x.data() + i, time.data() + i, high.data() + i, l, r, n); },
                    voicing->name, rate);
                // The damping states and LFO phases are checked as well, because a difference
                // there might reach the output only after the run has ended.
                EXPECT_EQ (a->dampingStates, b->dampingStates);
                EXPECT_EQ (a->lfoPhases, b->lfoPhases);
            }
}

TEST (BlockProcess, DoubleShifterSweepJustBelowZeroWrapsToTheWindowStart)
{
    // A phase a hair below zero plus the window rounds to the window itself; both heads must wrap it.
    for (const float startPhase : {5.0e-12f, 0.0f, 0.05154f * 0.5f})
    {
        const int length = 2000;
        const auto x = input (length);
        // At 48 kHz, 0.001 cents moves the phase down by about 1.2e-11 s a sample. From 5.0e-12
        // the first step lands below zero, by far less than the float spacing of about 3.7e-9 near
        // 0.05154, so adding the window gives the window itself. Starting at half the window puts
        // the second head, half a window on, at that edge.
        const std::vector<float> cents ((size_t) length, 0.001f), delay ((size_t) length, 0.1f);
        DoubleShifter a, b;
        a.prepare (48000.0);
        b.prepare (48000.0);
        // This must follow prepare(), which sets the starting phases itself.
        a.headPhases = b.headPhases = {startPhase, startPhase};
        compare (
            length,
            [&] (int i, float& l, float& r)
            { a.process (x[(size_t) i], cents[0], delay[0], cents[0], delay[0], l, r); },
            [&] (int i, float* l, float* r, int n)
            { b.process (x.data() + i, cents.data(), delay.data(), cents.data(), delay.data(), l, r, n); },
            "double at the window's edge", 48000.0);
    }
}

TEST (BlockProcess, SummedLineReadsMatchTheirReadsAddedTapByTap)
{
    // Up to seven taps, so that a sum runs over more than one pass, each across the wrap of a 100-slot line.
    const FractionalDelay::Tap taps[] = {{0, 0.0f},  {3, 0.25f}, {17, 0.5f}, {40, 0.125f},
                                         {1, 0.75f}, {55, 0.0f}, {9, 0.375f}};
    const float gains[] = {0.374f, 0.42f, -0.117f, -0.117f, -0.128f, 0.105f, 0.5f};
    Signal s;
    for (const int numTaps : {0, 1, 2, 5, 6, 7})
        for (const int n : {1, 4, 7, 30})
        {
            FractionalDelay line;
            line.resize (100);
            // At least 150 writes into 100 slots carry the runs over the end of the line. The
            // deepest read goes back 55 + 1 + 29 = 85 samples, so it stays within what the line
            // still holds.
            for (int start = 0; start < 150; start += n)
            {
                for (int j = 0; j < n; ++j)
                    line.write (s.next());
                // The result buffer starts at 1 so that a sum which added to the old contents, or
                // left them alone with zero taps, would fail.
                std::vector<float> expected ((size_t) n, 0.0f), got ((size_t) n, 1.0f);
                // The run is already written, so its first sample lies n - 1 back: with n = 4 the
                // offsets are 3, 2, 1, 0. Taps are added in ascending order because float addition
                // depends on order and the bits must match.
                for (int j = 0; j < n; ++j)
                    for (int t = 0; t < numTaps; ++t)
                        expected[(size_t) j] += gains[t] * line.read (taps[t], n - 1 - j);
                line.sumReadBlocks (taps, gains, numTaps, got.data(), n, n - 1);
                EXPECT_TRUE (sameBits (expected, got))
                    << numTaps << " taps, runs of " << n << ", differs first at "
                    << firstDifference (expected, got);
            }
        }
}
