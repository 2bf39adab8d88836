// An open panel ticks and is worked while the audio runs on one thread and a host loads presets, states and
// programs on another. Meant for the ThreadSanitizer build (the name puts it in its run); in the others it
// still checks that the panel ends in step with the processor.
#include "EditorRig.h"

#include "engine/FactoryPresets.h"
#include "engine/Worker.h"

#include <gtest/gtest.h>

#include <atomic>

using testsupport::Worker;

namespace
{
juce::MemoryBlock stateAfterPreset (int preset)
{
    OrvoProcessor source;
    source.setCurrentProgram (preset);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}
} // namespace

TEST (Concurrency, AnOpenPanelTicksWhileAHostLoadsPresetsStatesAndPrograms)
{
    const juce::MemoryBlock states[] = {stateAfterPreset (4), stateAfterPreset (9), stateAfterPreset (13),
                                        stateAfterPreset (16)};

    edtest::EditorRig rig;
    auto& p = rig.processor;
    auto& e = rig.ed();
    rig.reveal();
    constexpr int blockSize = 128;
    p.prepareToPlay (48000.0, blockSize);

    std::atomic<bool> hostDone{false};
    Worker audio ("audio", [&] (Worker& self) { testsupport::feedNoise (self, p, blockSize, 5); });
    Worker host ("host",
                 [&] (Worker&)
                 {
                     auto* program = p.parameters.getParameter ("program");
                     for (int i = 0; i < 100; ++i)
                     {
                         p.setCurrentProgram ((i * 5) % numFactoryPresets);
                         const auto& state = states[i % 4];
                         p.setStateInformation (state.getData(), (int) state.getSize());
                         program->setValueNotifyingHost (program->convertTo0to1 ((float) (i % 5)));
                         juce::Thread::yield();
                     }
                     hostDone = true;
                 });

    audio.startThread();
    host.startThread();

    int turns = 0;
    while (!hostDone)
    {
        e.timerCallback();
        switch (turns++ % 4)
        {
        case 0:
            e.handleNextPreset();
            break;
        case 1:
            e.handleProgramKey (turns % 5);
            break;
        case 2:
            e.knobs.at ("mix")->knob->setValue ((turns % 10) / 10.0, juce::sendNotificationSync);
            break;
        default:
            break;
        }
        testsupport::pumpFor (1);
    }
    EXPECT_TRUE (host.waitForThreadToExit (60000));

    // With the host through, one more load and a few ticks bring the panel in step with it.
    p.setStateInformation (states[2].getData(), (int) states[2].getSize()); // preset 13, "Double"
    testsupport::pumpFor (50);
    e.timerCallback();
    audio.signalThreadShouldExit();
    EXPECT_TRUE (audio.waitForThreadToExit (10000));

    EXPECT_GT (turns, 0);
    EXPECT_EQ (e.programBox.getSelectedItemIndex(), 4);
    EXPECT_EQ (e.lastProgram, 4);
    EXPECT_EQ (e.presetBox.getSelectedItemIndex(), 13);
    EXPECT_EQ (e.displayLine1, juce::String ("DOUBLE"));
    EXPECT_TRUE (e.knobs.at ("lpitch")->knob->isVisible());
    EXPECT_DOUBLE_EQ (e.knobs.at ("mix")->knob->getValue(), (double) rig.parameter ("mix"));
}

TEST (Concurrency, ThePanelOpensAndClosesManyTimesWhileAudioRuns)
{
    edtest::EditorRig rig;
    auto& p = rig.processor;
    constexpr int blockSize = 64;
    p.prepareToPlay (44100.0, blockSize);
    edtest::waitForWarmFonts();

    Worker audio ("audio",
                  [&] (Worker& self)
                  {
                      juce::AudioBuffer<float> buffer (2, blockSize);
                      juce::MidiBuffer midi;
                      while (!self.threadShouldExit())
                      {
                          for (int ch = 0; ch < 2; ++ch)
                              for (int i = 0; i < blockSize; ++i)
                                  buffer.setSample (ch, i, 0.5f);
                          p.processBlock (buffer, midi);
                      }
                  });
    audio.startThread();

    for (int i = 0; i < 20; ++i)
    {
        rig.close();
        rig.open();
        testsupport::pumpFor (i % 4 == 0 ? 40 : 1); // some open long enough for real ticks
        rig.ed().timerCallback();
        EXPECT_TRUE (rig.ed().revealed);
    }
    testsupport::pumpUntil ([&] { return rig.ed().levels[1] > 0.0f; });
    rig.ed().timerCallback();
    audio.signalThreadShouldExit();
    EXPECT_TRUE (audio.waitForThreadToExit (10000));

    // The meters show the audio of the last panel's life.
    EXPECT_GT (rig.ed().levels[0], 0.4f);
    EXPECT_GT (rig.ed().peakHolds[1], 0.0f);
    int opened = 0, destroyed = 0;
    for (auto& line : rig.messages())
    {
        opened += line == "editor: constructor done" ? 1 : 0;
        destroyed += line == "editor: fully destroyed" ? 1 : 0;
    }
    EXPECT_EQ (opened, 21);
    EXPECT_EQ (destroyed, 20);
}
