// Hosts that misbehave: automation from another thread while audio runs, a new rate in the middle of a
// session, resets between blocks and blocks larger than announced. The output stays finite and the wet
// part stays inside the soft clip's range.
#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

using namespace testsupport;

namespace
{
const float largestGain = std::pow (10.0f, 6.0f / 20.0f); // "output" at its +6 dB maximum

/** Moves every parameter but the excluded ones to random values until stopped. */
class Automation
{
public:
    Automation (OrvoProcessor& p, std::initializer_list<const char*> excluded)
    {
        for (const auto* id : allParameterIds)
            if (std::find_if (excluded.begin(), excluded.end(), [id] (const char* e) { return std::strcmp (e, id) == 0; })
                == excluded.end())
                params.push_back (p.parameters.getParameter (id));

        thread = std::thread ([this] {
            juce::Random random (20240611);
            while (! stop.load())
            {
                for (auto* param : params)
                    param->setValueNotifyingHost (random.nextFloat());
                ++rounds;
                std::this_thread::sleep_for (std::chrono::microseconds (300));
            }
        });
    }

    ~Automation()
    {
        stop.store (true);
        thread.join();
    }

    std::atomic<int> rounds { 0 };

private:
    std::vector<juce::RangedAudioParameter*> params;
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** Input a careless host may deliver: loud noise past full scale, full-scale DC, silence or a tone. */
void fillHostile (juce::AudioBuffer<float>& b, juce::Random& random)
{
    const int kind = random.nextInt (4);
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            float v = 0.0f;
            if (kind == 0)
                v = (random.nextFloat() * 2.0f - 1.0f) * 3.0f;
            else if (kind == 1)
                v = ch == 0 ? 1.0f : -1.0f;
            else if (kind == 3)
                v = 0.9f * (float) std::sin (0.05 * i + ch);
            b.setSample (ch, i, v);
        }
}

struct Session
{
    int blocks = 0, samples = 0, resets = 0, prepares = 0;
    int notFinite = 0, outOfRange = 0;
};

/** Runs blocks of random size on this thread, with resets and new rates in between. */
Session runHostileSession (OrvoProcessor& p, int totalSamples, float bound (float dryMagnitude))
{
    static constexpr double rates[] = { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
    juce::Random random (77);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 4096), dry (2, 4096);
    Session s;

    p.prepareToPlay (48000.0, 128);
    while (s.samples < totalSamples)
    {
        const int roll = random.nextInt (100);
        if (roll < 4)
        {
            p.prepareToPlay (rates[random.nextInt (6)], 1 + random.nextInt (256)); // announces a small block
            ++s.prepares;
        }
        else if (roll < 10)
        {
            p.reset();
            ++s.resets;
        }

        const int n = 1 + random.nextInt (random.nextBool() ? 64 : 4096);
        block.setSize (2, n, false, false, true);
        dry.setSize (2, n, false, false, true);
        fillHostile (block, random);
        dry.makeCopyOf (block, true);
        p.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float y = block.getSample (ch, i);
                if (! std::isfinite (y))
                    ++s.notFinite;
                else if (std::abs (y) > bound (std::abs (dry.getSample (ch, i))))
                    ++s.outOfRange;
            }
        ++s.blocks;
        s.samples += n;
    }
    return s;
}
} // namespace

TEST (HostileHost, AutomationOfEveryParameterWhileAudioRunsKeepsTheOutputBounded)
{
    OrvoProcessor p;
    Session s;
    {
        Automation automation (p, {});
        s = runHostileSession (p, 400000, [] (float dry) {
            // ((1 - mix) dry + mix wet) gain, with |wet| <= 1 after the soft clip.
            return std::max (dry, 1.0f) * largestGain * 1.0001f;
        });
        EXPECT_GT (automation.rounds.load(), 10);
    }
    EXPECT_GT (s.prepares, 0);
    EXPECT_GT (s.resets, 0);
    EXPECT_EQ (s.notFinite, 0) << s.blocks << " blocks";
    EXPECT_EQ (s.outOfRange, 0) << s.blocks << " blocks";
}

TEST (HostileHost, WetPartAloneStaysInsideTheSoftClipRange)
{
    // All wet at unity gain: the output is the soft clip's, whatever the other parameters do.
    OrvoProcessor p;
    setParameter (p, "mix", 1.0f);
    setParameter (p, "output", 0.0f);
    Session s;
    {
        Automation automation (p, { "mix", "output" });
        s = runHostileSession (p, 300000, [] (float) { return 1.0f; });
    }
    EXPECT_EQ (s.notFinite, 0);
    EXPECT_EQ (s.outOfRange, 0);
}

TEST (HostileHost, MonoInputWithGarbageInTheSecondChannelStaysBounded)
{
    OrvoProcessor p;
    ASSERT_TRUE (useMonoInput (p));
    Session s;
    {
        Automation automation (p, {});
        s = runHostileSession (p, 200000, [] (float) {
            // Channel 1's input is never read: the left dry sample bounds both sides (at most 3 here).
            return 3.0f * largestGain * 1.0001f;
        });
    }
    EXPECT_EQ (s.notFinite, 0);
    EXPECT_EQ (s.outOfRange, 0);
}

TEST (HostileHost, BlocksBeforePrepareToPlayLeaveTheBufferUnchanged)
{
    OrvoProcessor p;
    for (int program = 0; program < 5; ++program)
    {
        auto* choice = p.parameters.getParameter ("program");
        choice->setValueNotifyingHost (choice->convertTo0to1 ((float) program));

        juce::AudioBuffer<float> buffer (2, 256);
        juce::Random random (program);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        const juce::AudioBuffer<float> before (buffer);

        juce::MidiBuffer midi;
        p.reset();
        p.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), before.getSample (ch, i)) << "program " << program;
    }
}
