// The audio thread allocates nothing and takes no lock: heap and mutex calls are counted while
// processBlock runs, in every program, across program changes, while every parameter moves and in
// bypassed blocks.
#include "CallCounter.h"
#include "engine/ProcessorRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>

using namespace testsupport;

namespace
{
/** Processes one block, or bypasses it as the host does, with the counters armed and adds what they saw. */
void processCounted (OrvoProcessor& p, juce::AudioBuffer<float>& block, realtime::Counts& total,
                     bool bypassed = false)
{
    juce::MidiBuffer midi;
    realtime::arm();
    if (bypassed)
        p.processBlockBypassed (block, midi);
    else
        p.processBlock (block, midi);
    const auto c = realtime::disarm();
    total.heapCalls += c.heapCalls;
    total.lockCalls += c.lockCalls;
}

void setEveryParameterAtRandom (OrvoProcessor& p, juce::Random& random)
{
    for (const auto* id : allParameterIds)
        p.parameters.getParameter (id)->setValueNotifyingHost (random.nextFloat());
}

/** One fonts table for every processor of a test spares each its own font warm-up. */
class AudioThread : public ::testing::Test
{
    KeepFonts keepFonts;
};
} // namespace

TEST (CallCounter, SeesHeapAndMutexCallsOfTheArmedThreadOnly)
{
    // Without this the other tests would pass for a counter that sees nothing.
    static void* (*volatile allocate) (std::size_t) = std::malloc;
    std::mutex mutex;
    juce::CriticalSection section;

    realtime::arm();
    void* volatile raw = allocate (24);
    std::free (raw);
    int* volatile object = new int (5);
    delete object;
    {
        std::vector<float> grown (100);
        grown.resize (100000);
    }
    juce::String text ("not short enough for any small-string buffer");
    text << " at all";
    mutex.lock();
    mutex.unlock();
    section.enter();
    section.exit();
    const auto counted = realtime::disarm();

    EXPECT_GE (counted.heapCalls, 8);
    EXPECT_GE (counted.lockCalls, 2);

    // Another thread's calls while this one is armed, and this one's calls after disarming, are not counted.
    std::atomic<bool> go { false }, done { false };
    std::thread other ([&] {
        while (! go.load())
            std::this_thread::yield();
        for (int i = 0; i < 10; ++i)
            delete new int (i);
        std::lock_guard<std::mutex> lock (mutex);
        done.store (true);
    });
    realtime::arm();
    go.store (true);
    while (! done.load())
        std::this_thread::yield();
    const auto quiet = realtime::disarm();
    other.join();
    delete new int (1);

    EXPECT_EQ (quiet.heapCalls, 0);
    EXPECT_EQ (quiet.lockCalls, 0);
    EXPECT_EQ (realtime::disarm().heapCalls, 0);
}

TEST_F (AudioThread, NoHeapOrLockInAnyProgram)
{
    for (const int program : allPrograms)
    {
        for (const bool mono : { false, true })
        {
            OrvoProcessor p;
            ASSERT_TRUE (prepareForProgram (p, program, mono));

            realtime::Counts total;
            for (int b = 0; b < 60; ++b)
            {
                auto block = makeSignal (512, 48000.0, b < 30 ? 0.5f : 1.5f, b);
                processCounted (p, block, total);
            }
            EXPECT_EQ (total.heapCalls, 0) << "program " << program << (mono ? " mono" : " stereo");
            EXPECT_EQ (total.lockCalls, 0) << "program " << program << (mono ? " mono" : " stereo");
        }
    }
}

TEST_F (AudioThread, NoHeapOrLockWhileBypassedAndBackWithNonFiniteInput)
{
    // Bypass switches on and off mid-tail and during program changes; processed blocks hold NaNs and
    // infinities for the input path to silence.
    for (const int program : allPrograms)
    {
        for (const bool mono : { false, true })
        {
            OrvoProcessor p;
            ASSERT_TRUE (prepareForProgram (p, program, mono));

            realtime::Counts total;
            int bypassed = 0;
            for (int b = 0; b < 48; ++b)
            {
                auto block = makeSignal (512, 48000.0, 0.8f, b);
                block.setSample (0, b * 7, std::numeric_limits<float>::quiet_NaN());
                block.setSample (1, b * 5, -std::numeric_limits<float>::infinity());
                if (b == 20)
                    setParameter (p, "program", (float) ((program + 1) % 5));
                const bool bypass = (b / 6) % 2 == 1;
                processCounted (p, block, total, bypass);
                bypassed += bypass ? 1 : 0;
            }
            EXPECT_EQ (bypassed, 24);
            EXPECT_EQ (total.heapCalls, 0) << "program " << program << (mono ? " mono" : " stereo");
            EXPECT_EQ (total.lockCalls, 0) << "program " << program << (mono ? " mono" : " stereo");
        }
    }
}

TEST_F (AudioThread, NoHeapOrLockAcrossProgramChanges)
{
    OrvoProcessor p;
    p.prepareToPlay (44100.0, 256);
    realtime::Counts total;
    int changes = 0;

    // Through every pair of programs, sometimes changing again while a fade-out still runs.
    for (const int from : allPrograms)
        for (const int to : allPrograms)
        {
            setParameter (p, "program", (float) from);
            for (int b = 0; b < 12; ++b)
            {
                auto block = makeSignal (256, 44100.0, 0.5f, b);
                processCounted (p, block, total);
                if (b == 1)
                    setParameter (p, "program", (float) to);
            }
            changes += p.currentProgram == to ? 1 : 0;
        }

    EXPECT_EQ (changes, 25);
    EXPECT_EQ (total.heapCalls, 0);
    EXPECT_EQ (total.lockCalls, 0);
}

TEST_F (AudioThread, NoHeapOrLockWhileEveryParameterMovesBetweenBlocks)
{
    OrvoProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::Random random (5);
    realtime::Counts total;

    for (int b = 0; b < 400; ++b)
    {
        setEveryParameterAtRandom (p, random);
        auto block = makeSignal (1 + random.nextInt (1024), 48000.0, 0.7f, b);
        processCounted (p, block, total);
    }

    EXPECT_EQ (total.heapCalls, 0);
    EXPECT_EQ (total.lockCalls, 0);
}

TEST_F (AudioThread, NoHeapOrLockWhileAnotherThreadAutomatesDuringBlocks)
{
    OrvoProcessor p;
    p.prepareToPlay (96000.0, 512);
    std::atomic<bool> stop { false };
    std::atomic<int> rounds { 0 };
    std::thread automation ([&] {
        juce::Random random (9);
        while (! stop.load())
        {
            setEveryParameterAtRandom (p, random);
            ++rounds;
        }
    });

    realtime::Counts total;
    for (int b = 0; b < 400; ++b)
    {
        auto block = makeSignal (512, 96000.0, 0.7f, b);
        processCounted (p, block, total);
    }
    stop.store (true);
    automation.join();

    EXPECT_GT (rounds.load(), 10);
    EXPECT_EQ (total.heapCalls, 0);
    EXPECT_EQ (total.lockCalls, 0);
}
