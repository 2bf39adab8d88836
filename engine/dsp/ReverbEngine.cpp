/*
 * Works out what the inline tick() needs, so that less is left to evaluate per sample. prepare()
 * sizes the buffers and then forces a voicing; setVoicing() derives line lengths, read positions
 * and filters from it, silences the engine and marks the decay dirty. Line gains, damping and wet
 * gain keep their old values until setDecay() runs, so call it after a voicing change and before
 * tick().
 */
#include "engine/dsp/ReverbEngine.h"

#include <algorithm>
#include <cmath>

void ReverbEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    const double r = newSampleRate / 48000.0;

    // Room for the longest line plus its modulation, so no read leaves the buffer.
    lineCapacity = (int32_t) std::ceil (1709.0 * r + 8.0 * r) + 8;

    for (auto& line : lines)
        line.resize (lineCapacity);

    for (int k = 0; k < numDiffusers; ++k)
    {
        // nearbyint rounds halves to the even neighbour in the default rounding mode.
        const int length = (int) std::nearbyint (r * baseDiffuserLengths[k]);
        // At 44.1 kHz r is 0.91875, so 101 becomes 92.79 and then 93; the floor keeps one sample
        // at very low rates.
        diffusers[(std::size_t) k].resize (std::max (length, 1));
    }

    earlyLine.resize ((int) std::ceil (newSampleRate * 0.065) + 4);

    // Fourth-order Butterworth pair (q = 0.541 and 1.307); states untouched.
    const double cutoff = std::min (0.49 * newSampleRate, 14000.0);

    for (auto& channel : outputLowpass)
    {
        makeLowOrHighPass (channel[0], true, cutoff, 0.541, newSampleRate);
        makeLowOrHighPass (channel[1], true, cutoff, 1.307, newSampleRate);
    }

    // Forced, since the rate may have changed while Hall was already current, and the lengths and
    // filters depend on both.
    setVoicing (hallVoicing, true);
}

void ReverbEngine::clear() noexcept
{
    for (auto& line : lines)
        line.clear();

    for (auto& diffuser : diffusers)
        diffuser.clear();

    earlyLine.clear();
    dampingStates.fill (0.0f);
    lfoPhases.fill (0.0f);

    for (auto& channel : outputLowpass)
        for (auto& section : channel)
            section.reset();

    for (auto& section : lowShelf)
        section.reset();

    for (auto& section : highPass)
        section.reset();
}

void ReverbEngine::setVoicing (const ReverbVoicing& v, bool force)
{
    // Compared by address; only the pointer is kept, so v must stay alive.
    if (&v == voicing && !force)
        return;

    const double r = sampleRate / 48000.0;
    voicing = &v;

    // prepare() left room for a size of 1 and 8 samples of modulation at 48 kHz; a voicing well
    // beyond that needs a larger lineCapacity.
    for (int i = 0; i < numLines; ++i)
        lineLengths[(std::size_t) i] = (float) std::round (r * baseLineLengths[i] * (double) v.size);

    modulationDepth = (float) (v.modulationDepth * r);
    updateReadPositions();

    for (auto& section : lowShelf)
        makeLowShelf (section, 110.0, v.shelfGainDb, sampleRate);

    for (auto& section : highPass)
        makeLowOrHighPass (section, false, v.highPassHz, 0.7071, sampleRate);

    clear();
    // The gains depend on the new lengths, so the next setDecay() must recompute even for
    // unchanged arguments.
    decayDirty = true;
}

void ReverbEngine::updateReadPositions() noexcept
{
    const ReverbVoicing& v = *voicing;
    const float fsf = (float) sampleRate;
    const float msToSamples = fsf * 0.001f;

    static_assert (std::tuple_size<decltype (ReverbVoicing::earlyLeft)>::value +
                       std::tuple_size<decltype (ReverbVoicing::earlyRight)>::value <=
                   (std::size_t) maxEarlyTaps);

    // Zero-gain taps are skipped, as they add nothing.
    numEarlyTaps = 0;

    auto addTaps = [&] (const auto& taps)
    {
        for (const auto& tap : taps)
        {
            if (tap.gain != 0.0f)
            {
                earlyTaps[(std::size_t) numEarlyTaps] = FractionalDelay::split (tap.timeMs * msToSamples);
                earlyTapGains[(std::size_t) numEarlyTaps] = tap.gain;
                ++numEarlyTaps;
            }
        }
    };

    addTaps (v.earlyLeft);
    // tick() splits the list here: with 4 left and 5 right taps, 0 to 3 feed the left and 4 to 8
    // the right.
    numEarlyLeft = numEarlyTaps;
    addTaps (v.earlyRight);

    tankTap = FractionalDelay::split (v.tankDelayMs * msToSamples);

    for (std::size_t i = 0; i < (std::size_t) numLines; ++i)
    {
        lineTaps[i] = FractionalDelay::split (lineLengths[i]);
        innerTaps[i] = FractionalDelay::split (0.37f * lineLengths[i]);
    }

    for (std::size_t k = 0; k < (std::size_t) numOscillators; ++k)
        lfoIncrements[k] = lfoRates[k] / fsf;
}

void ReverbEngine::setDecay (float time, float high) noexcept
{
    if (!decayDirty && time == lastTime && high == lastHigh)
        return;

    // The damping depends on the high ratio only; a time ramp alone (the usual case while the TIME
    // knob moves) skips the 40-step bisections and gives the same coefficients.
    const bool highMoved = decayDirty || !(high == lastHigh);

    decayDirty = false;
    lastTime = time;
    lastHigh = high;

    const ReverbVoicing& v = *voicing;
    const float fsf = (float) sampleRate;

    for (std::size_t i = 0; i < (std::size_t) numLines; ++i)
    {
        // 60 dB of decay in time x decayScale seconds.
        const float seconds = lineLengths[i] / fsf;
        // A line of 1200 samples at 48 kHz lasts 0.025 s; with 2.5 s of decay its gain is
        // 10^-0.03, about 0.933.
        lineGains[i] = std::pow (10.0f, -3.0f * seconds / (time * v.decayScale));
    }

    if (highMoved)
    {
        constexpr float twoPi = 6.283185307179586f;
        const float clampedHigh = std::min (std::max (high, 0.1f), 1.0f);
        // At high = 1 only hfLossBase remains; at the 0.1 floor hfLossSlope is added 2.303 times.
        const float lossRate = v.hfLossBase - std::log (clampedHigh) * v.hfLossSlope;
        const float omega = twoPi * std::min (0.45f * fsf, 8500.0f) / fsf;

        for (std::size_t i = 0; i < (std::size_t) numLines; ++i)
        {
            const float seconds = lineLengths[i] / fsf;
            // The loss in dB grows with the line's length, so short and long lines lose treble at
            // the same rate per second.
            dampingCoefficients[i] = solveOnePoleCoefficient (seconds * lossRate, omega);
        }
    }

    const float clampedTime = std::min (std::max (time, 0.3f), 10.0f);
    const float ratio = clampedTime / v.referenceTime;
    // Both exponents give 1 at the reference time, so the wet gain has no jump there.
    const float exponent = ratio < 1.0f ? v.gainExponentBelow : v.gainExponentAbove;
    wetGain = std::pow (ratio, exponent) * v.wetGainAtReference;
}
