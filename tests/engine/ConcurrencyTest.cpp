// One thread runs the audio while a host thread applies presets and saves and loads states, and the message
// thread does what the editor does (knob gestures, undo commits, taking the peaks and the program mark).
// Meant for the ThreadSanitizer build; in the others it still checks that the audio stays sound.
#include "engine/OrvoProcessor.h"
#include "engine/undo/ParamUndo.h"

#include "BufferChecks.h"
#include "TestSupport.h"
#include "Worker.h"

#include <gtest/gtest.h>

#include <atomic>

#if defined(__SANITIZE_THREAD__)
// The framework's self-deleting threads (juce::Thread::launch, which the font warm-up uses) destroy their
// start lock while the launching thread may still be leaving it: a race inside JUCE 7.0.5, not in this code.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:juce::LambdaThread::~LambdaThread\n";
}
#endif

using testsupport::allFinite;
using testsupport::feedNoise;
using testsupport::Worker;

namespace
{
juce::MemoryBlock stateAfterPreset (int preset, float outputDecibels)
{
    OrvoProcessor source;
    source.setCurrentProgram (preset);
    auto* output = source.parameters.getParameter ("output");
    output->setValueNotifyingHost (output->convertTo0to1 (outputDecibels));
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}
} // namespace

TEST (Concurrency, AudioRunsWhilePresetsAndStatesChange)
{
    const juce::MemoryBlock states[] = { stateAfterPreset (3, -6.0f), stateAfterPreset (8, 2.0f),
                                         stateAfterPreset (13, 0.0f), stateAfterPreset (17, -12.0f) };

    OrvoProcessor p;
    constexpr int blockSize = 256;
    p.prepareToPlay (48000.0, blockSize);

    std::atomic<bool> audioSound{ true };
    std::atomic<int> blocks{ 0 };
    std::atomic<bool> hostDone{ false };

    Worker audio ("audio",
                  [&] (Worker& self)
                  {
                      feedNoise (self, p, blockSize, 11,
                                 [&] (const juce::AudioBuffer<float>& buffer)
                                 {
                                     if (! allFinite (buffer))
                                         audioSound = false;
                                     ++blocks;
                                 });
                  });

    Worker host ("host",
                 [&] (Worker&)
                 {
                     juce::MemoryBlock block;
                     for (int i = 0; i < 120; ++i)
                     {
                         p.setCurrentProgram ((i * 7) % 18);
                         p.getStateInformation (block);
                         const auto& state = states[i % 4];
                         p.setStateInformation (state.getData(), (int) state.getSize());
                         p.setStateInformation (block.getData(), (int) block.getSize());
                         juce::Thread::yield();
                     }
                     hostDone = true;
                 });

    audio.startThread();
    host.startThread();

    // The editor's share, on the message thread, until the host is through.
    auto& mix = *p.parameters.getParameter ("mix");
    int drags = 0;
    volatile int shownPreset = 0;
    while (! hostDone)
    {
        mix.beginChangeGesture();
        mix.setValueNotifyingHost ((float) (drags++ % 10) / 10.0f);
        mix.endChangeGesture();
        p.inputPeak.exchange (0.0f);
        p.leftPeak.exchange (0.0f);
        p.rightPeak.exchange (0.0f);
        p.pendingProgram.exchange (-1);
        shownPreset = p.getCurrentProgram(); // the editor's display reads the preset index
        testsupport::pumpFor (2);
    }

    EXPECT_TRUE (host.waitForThreadToExit (60000));
    audio.signalThreadShouldExit();
    EXPECT_TRUE (audio.waitForThreadToExit (10000));
    testsupport::pumpFor (20);

    EXPECT_GT (blocks.load(), 0);
    EXPECT_TRUE (audioSound.load());
    EXPECT_GT (drags, 0);
    (void) shownPreset;

    // After the storm the last load is what the processor holds.
    p.setStateInformation (states[1].getData(), (int) states[1].getSize());
    juce::MemoryBlock now;
    p.getStateInformation (now);
    EXPECT_EQ (now, states[1]);
    EXPECT_EQ (p.getCurrentProgram(), 8);
}
