#pragma once

// Checks on rendered audio, for the tests that drive the processor directly and those that host the module.
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace testsupport
{
/** True if every sample of every channel is a finite number. */
inline bool allFinite (const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (!std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}
} // namespace testsupport
