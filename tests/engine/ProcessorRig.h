#pragma once

// Drives an OrvoProcessor as a host would: parameters by id, prepare, and audio in blocks.
#include "BufferChecks.h"
#include "engine/OrvoProcessor.h"
#include "panelkit/Fonts.h"

#include <cmath>
#include <vector>

namespace testsupport
{
enum Program
{
    hall,
    plate,
    slap,
    symphony,
    doubleProgram
};

inline constexpr int allPrograms[] = { hall, plate, slap, symphony, doubleProgram };

inline const char* const allParameterIds[] = { "time",   "predelay", "high",   "mix",      "output",
                                               "lpf",    "hpf",      "program", "ltime",   "rtime",
                                               "feedback", "speed",  "depth",  "lpitch",   "lfine",
                                               "rpitch", "rfine",    "ldelay", "rdelay" };

/** Holds the process-wide panel fonts for a test that makes many processors, so that only the first
    one's font warm-up runs (and is waited for by its destructor). */
struct KeepFonts
{
    juce::SharedResourcePointer<zelkui::Fonts> share;
};

/** Sets a parameter the way a host's automation does: a normalised value through the parameter. */
inline void setParameter (OrvoProcessor& p, const char* id, float plainValue)
{
    auto* param = p.parameters.getParameter (id);
    jassert (param != nullptr);
    param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
}

inline float rawParameter (OrvoProcessor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

inline bool useMonoInput (OrvoProcessor& p)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    return p.setBusesLayout (layout);
}

/** Gives the processor a mono input if asked for, chooses the program and prepares it at 48 kHz. False if
    the processor turns the mono input down. */
inline bool prepareForProgram (OrvoProcessor& p, int program, bool mono, int blockSize = 512)
{
    if (mono && ! useMonoInput (p))
        return false;
    setParameter (p, "program", (float) program);
    p.prepareToPlay (48000.0, blockSize);
    return true;
}

/** Stereo test material: a tone and some noise, different on each side, below full scale. */
inline juce::AudioBuffer<float> makeSignal (int numSamples, double sampleRate = 48000.0, float level = 0.3f,
                                            juce::int64 seed = 1)
{
    juce::AudioBuffer<float> b (2, numSamples);
    juce::Random random (seed);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / sampleRate;
        b.setSample (0, i, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                               + 0.3f * level * (random.nextFloat() * 2.0f - 1.0f));
        b.setSample (1, i, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t + 0.5)
                               + 0.3f * level * (random.nextFloat() * 2.0f - 1.0f));
    }
    return b;
}

inline juce::AudioBuffer<float> makeImpulse (int numSamples, int at, float level)
{
    juce::AudioBuffer<float> b (2, numSamples);
    b.clear();
    b.setSample (0, at, level);
    b.setSample (1, at, level);
    return b;
}

/** Processes the buffer in place in blocks of the given size (the last one may be shorter). */
inline void processInBlocks (OrvoProcessor& p, juce::AudioBuffer<float>& audio, int blockSize, int start = 0,
                             int end = -1)
{
    juce::MidiBuffer midi;
    if (end < 0)
        end = audio.getNumSamples();
    for (int pos = start; pos < end; pos += blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), pos,
                                        std::min (blockSize, end - pos));
        p.processBlock (block, midi);
    }
}
} // namespace testsupport
