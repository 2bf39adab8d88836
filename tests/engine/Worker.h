#pragma once

// A thread for the concurrency tests, and the job they give the one that plays the audio thread.
#include "engine/OrvoProcessor.h"

#include <functional>

namespace testsupport
{
/** A named thread that runs the job it is given; stopped, if still running, when destroyed. */
struct Worker : juce::Thread
{
    Worker (const juce::String& name, std::function<void (Worker&)> j)
        : juce::Thread (name), job (std::move (j))
    {
    }
    ~Worker() override { stopThread (10000); }
    void run() override { job (*this); }
    std::function<void (Worker&)> job;
};

/** The audio thread's job: stereo blocks of noise in [-0.5, 0.5) through the processor until the thread is
    told to exit. Each processed block goes to afterBlock, if there is one. */
inline void feedNoise (Worker& self, OrvoProcessor& p, int blockSize, juce::int64 seed,
                       const std::function<void (const juce::AudioBuffer<float>&)>& afterBlock = {})
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random noise (seed);
    while (!self.threadShouldExit())
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, noise.nextFloat() - 0.5f);
        p.processBlock (buffer, midi);
        if (afterBlock)
            afterBlock (buffer);
    }
}
} // namespace testsupport
