#include "engine/dsp/ReverbEngine.h"

#include "engine/dsp/HoldsStill.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

    // The shortest line read: an inner tap, or a modulated end at its lowest.
    int32_t shortest = lineCapacity;
    for (std::size_t i = 0; i < (std::size_t) numLines; ++i)
    {
        shortest = std::min ({shortest, innerTaps[i].whole, lineTaps[i].whole});
        if ((i & 1) != 0 && modulationDepth > 0.0f)
            shortest = std::min (shortest, (int32_t) (lineLengths[i] - modulationDepth) - 1);
    }
    int32_t deepestEarly = tankTap.whole;
    for (int j = 0; j < numEarlyTaps; ++j)
        deepestEarly = std::max (deepestEarly, earlyTaps[(std::size_t) j].whole);
    longestRun =
        std::max (1, std::min ({maxRun, (int) shortest + 1, (int) (earlyLine.length - deepestEarly - 2)}));

    // A whole number of four-sample vectors, so that the runs' loops need no scalar tails.
    if (longestRun >= 4)
        longestRun &= ~3;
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

void ReverbEngine::process (const float* x, const float* time, const float* high, float* left, float* right,
                            int n) noexcept
{
    for (int start = 0; start < n; start += maxOutputRun)
    {
        const int m = std::min (n - start, maxOutputRun);
        for (int at = 0; at < m; at += longestRun)
        {
            const int length = std::min (m - at, longestRun);
            float* early[2] = {run.early[0] + at, run.early[1] + at};
            float* late[2] = {run.late[0] + at, run.late[1] + at};
            processRun (x + start + at, time + start + at, high + start + at, early, late, length);
        }
        filterOutputs (left + start, right + start, m);
    }
}

void ReverbEngine::oscillate (int n) noexcept
{
    constexpr float twoPi = 6.283185307179586f;
    auto& sines = run.sines;
    int j = 0;
#if defined(__SSE2__)
    // Each lane is one oscillator's phase; the wrap subtracts 1 or 0, and x - 0 is x.
    __m128 phase = _mm_loadu_ps (lfoPhases.data());
    const __m128 increment = _mm_loadu_ps (lfoIncrements.data()), one = _mm_set1_ps (1.0f),
                 twoPiV = _mm_set1_ps (twoPi);
    const auto step = [&]
    {
        phase = _mm_add_ps (phase, increment);
        phase = _mm_sub_ps (phase, _mm_and_ps (_mm_cmple_ps (one, phase), one));
        return _mm_mul_ps (twoPiV, phase);
    };
    for (; j + 4 <= n; j += 4)
    {
        __m128 a0 = step(), a1 = step(), a2 = step(), a3 = step();
        _MM_TRANSPOSE4_PS (a0, a1, a2, a3);
        _mm_storeu_ps (sines[0] + j, a0);
        _mm_storeu_ps (sines[1] + j, a1);
        _mm_storeu_ps (sines[2] + j, a2);
        _mm_storeu_ps (sines[3] + j, a3);
    }
    _mm_storeu_ps (lfoPhases.data(), phase);
#endif
    for (int k = 0; k < numOscillators; ++k)
    {
        float& phase = lfoPhases[(std::size_t) k];
        for (int t = j; t < n; ++t)
        {
            phase += lfoIncrements[(std::size_t) k];
            if (phase >= 1.0f)
                phase -= 1.0f;
            sines[k][t] = twoPi * phase;
        }
    }

    // Four calls a step: the loop's own count and branch are a fair share of a call's cost.
    for (int k = 0; k < numOscillators; ++k)
    {
        float* a = sines[k];
        int t = 0;
        for (; t + 4 <= n; t += 4)
        {
            a[t] = std::sin (a[t]);
            a[t + 1] = std::sin (a[t + 1]);
            a[t + 2] = std::sin (a[t + 2]);
            a[t + 3] = std::sin (a[t + 3]);
        }
        for (; t < n; ++t)
            a[t] = std::sin (a[t]);
    }
}

void ReverbEngine::processRun (const float* x, const float* time, const float* high, float* early[2],
                               float* late[2], int n) noexcept
{
    const ReverbVoicing& v = *voicing;
    Run& w = run;

    // Decay: once for the run when it holds, as the calls after the first would change nothing.
    const bool steady = holdsStill (time, n) && holdsStill (high, n);
    if (steady)
    {
        setDecay (time[0], high[0]);
        std::fill (w.wet, w.wet + n, wetGain);
    }
    else
    {
        for (int j = 0; j < n; ++j)
        {
            setDecay (time[j], high[j]);
            std::copy (lineGains.begin(), lineGains.end(), w.gains[j]);
            std::copy (dampingCoefficients.begin(), dampingCoefficients.end(), w.damping[j]);
            w.wet[j] = wetGain;
        }
    }

    // Early reflections and the network input, read after the run's early writes from where each
    // sample stood.
    earlyLine.writeBlock (x, n);
    earlyLine.sumReadBlocks (earlyTaps.data(), earlyTapGains.data(), numEarlyLeft, early[0], n, n - 1);
    earlyLine.sumReadBlocks (earlyTaps.data() + numEarlyLeft, earlyTapGains.data() + numEarlyLeft,
                             numEarlyTaps - numEarlyLeft, early[1], n, n - 1);
    earlyLine.readBlock (tankTap, w.u, n, n - 1);

    for (auto& diffuser : diffusers)
        diffuser.process (w.u, n);

    // The modulation: the four phases step together in one vector and the sine calls then run in a
    // tight loop with nothing to keep across them; each delay, length + depth * sine, is formed as the
    // line reads it.
    const bool modulated = modulationDepth > 0.0f;
    if (modulated)
        oscillate (n);

    // Every line read of the run is older than the run (see longestRun), so the reads come first and
    // the writes after the whole run.
    for (int i = 0; i < numLines; ++i)
    {
        const auto& line = lines[(std::size_t) i];
        if ((i & 1) != 0 && modulated)
            line.readEachAround (lineLengths[(std::size_t) i], modulationDepth, w.sines[i / 2], w.r[i], n, 0);
        else
            line.readBlock (lineTaps[(std::size_t) i], w.r[i], n);
        line.readBlock (innerTaps[(std::size_t) i], w.t[i], n);
    }

    // Where each line's writes of the run go: straight into the line when they do not wrap and the
    // gains hold, else through the run's rows.
    float* dest[numLines];
    for (int i = 0; i < numLines; ++i)
    {
        float* direct = steady ? lines[(std::size_t) i].nextWrites (n) : nullptr;
        dest[i] = direct != nullptr ? direct : w.w[i];
    }

    // The recirculation, sample by sample: the eight lines in two four-lane halves. The run rows are
    // aligned, and every vector starts at a multiple of four samples.
#if defined(__SSE2__)
    // Four samples of four lines are turned from line order to sample order and back with 4 x 4
    // transposes; the arithmetic is each line's own, lane by lane.
    const auto transpose = [] (const float* a, const float* b, const float* c, const float* d, __m128* rows)
    {
        __m128 r0 = _mm_load_ps (a), r1 = _mm_load_ps (b), r2 = _mm_load_ps (c), r3 = _mm_load_ps (d);
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
        rows[0] = r0;
        rows[1] = r1;
        rows[2] = r2;
        rows[3] = r3;
    };
    const auto storeColumns = [] (const __m128* rows, float* a, float* b, float* c, float* d)
    {
        __m128 r0 = rows[0], r1 = rows[1], r2 = rows[2], r3 = rows[3];
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
        _mm_storeu_ps (a, r0);
        _mm_storeu_ps (b, r1);
        _mm_storeu_ps (c, r2);
        _mm_storeu_ps (d, r3);
    };

    __m128 state0 = _mm_loadu_ps (dampingStates.data()), state1 = _mm_loadu_ps (dampingStates.data() + 4);
    const __m128 oddNegative = _mm_setr_ps (0.0f, -0.0f, 0.0f, -0.0f);
    __m128 damping0 = _mm_loadu_ps (dampingCoefficients.data()),
           damping1 = _mm_loadu_ps (dampingCoefficients.data() + 4);
    __m128 gains0 = _mm_loadu_ps (lineGains.data()), gains1 = _mm_loadu_ps (lineGains.data() + 4);

    const auto recirculate = [&] (int j, __m128 r0, __m128 r1, __m128& y0, __m128& y1, __m128& w0, __m128& w1)
    {
        if (!steady)
        {
            damping0 = _mm_load_ps (w.damping[j]);
            damping1 = _mm_load_ps (w.damping[j] + 4);
            gains0 = _mm_load_ps (w.gains[j]);
            gains1 = _mm_load_ps (w.gains[j] + 4);
        }
        state0 = _mm_add_ps (r0, _mm_mul_ps (damping0, _mm_sub_ps (state0, r0)));
        state1 = _mm_add_ps (r1, _mm_mul_ps (damping1, _mm_sub_ps (state1, r1)));

        alignas (16) float y[numLines];
        _mm_store_ps (y, state0);
        _mm_store_ps (y + 4, state1);
        const float m = 2.0f * (y[0] + y[1] + y[2] + y[3] + y[4] + y[5] + y[6] + y[7]) * 0.125f;

        const __m128 mv = _mm_set1_ps (m);
        const __m128 input =
            _mm_xor_ps (_mm_set1_ps (0.35f * w.u[j]), oddNegative); // + for even lines, - for odd
        y0 = state0;
        y1 = state1;
        w0 = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (mv, state0), gains0), input);
        w1 = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (mv, state1), gains1), input);
    };

    int j = 0;
    if (steady)
    {
        // With gains that hold, only the damping recurs: it runs across the lines sample by sample, and
        // the mix and the writes then run across the samples, line by line.
        for (; j + 4 <= n; j += 4)
        {
            __m128 lo[4], hi[4];
            transpose (w.r[0] + j, w.r[1] + j, w.r[2] + j, w.r[3] + j, lo);
            transpose (w.r[4] + j, w.r[5] + j, w.r[6] + j, w.r[7] + j, hi);
            for (int k = 0; k < 4; ++k)
            {
                state0 = _mm_add_ps (lo[k], _mm_mul_ps (damping0, _mm_sub_ps (state0, lo[k])));
                state1 = _mm_add_ps (hi[k], _mm_mul_ps (damping1, _mm_sub_ps (state1, hi[k])));
                lo[k] = state0;
                hi[k] = state1;
            }
            storeColumns (lo, w.y[0] + j, w.y[1] + j, w.y[2] + j, w.y[3] + j);
            storeColumns (hi, w.y[4] + j, w.y[5] + j, w.y[6] + j, w.y[7] + j);
        }
        for (; j < n; ++j)
        {
            const __m128 r0 = _mm_setr_ps (w.r[0][j], w.r[1][j], w.r[2][j], w.r[3][j]);
            const __m128 r1 = _mm_setr_ps (w.r[4][j], w.r[5][j], w.r[6][j], w.r[7][j]);
            state0 = _mm_add_ps (r0, _mm_mul_ps (damping0, _mm_sub_ps (state0, r0)));
            state1 = _mm_add_ps (r1, _mm_mul_ps (damping1, _mm_sub_ps (state1, r1)));
            alignas (16) float y[numLines];
            _mm_store_ps (y, state0);
            _mm_store_ps (y + 4, state1);
            for (int i = 0; i < numLines; ++i)
                w.y[i][j] = y[i];
        }

        const auto& y = w.y;
        // Each gain spread over a vector once, aligned, so that the multiplies take it as an operand.
        alignas (16) float gainVectors[numLines][4];
        for (int i = 0; i < numLines; ++i)
            _mm_store_ps (gainVectors[i], _mm_set1_ps (lineGains[(std::size_t) i]));
        int k = 0;
        for (; k + 4 <= n; k += 4)
        {
            __m128 sum = _mm_add_ps (_mm_load_ps (y[0] + k), _mm_load_ps (y[1] + k));
            for (int i = 2; i < numLines; ++i)
                sum = _mm_add_ps (sum, _mm_load_ps (y[i] + k));
            const __m128 m = _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (2.0f), sum), _mm_set1_ps (0.125f));
            const __m128 input = _mm_mul_ps (_mm_set1_ps (0.35f), _mm_load_ps (w.u + k));
            for (int i = 0; i < numLines; ++i)
            {
                const __m128 feedback =
                    _mm_mul_ps (_mm_sub_ps (m, _mm_load_ps (y[i] + k)), _mm_load_ps (gainVectors[i]));
                _mm_storeu_ps (dest[i] + k,
                               (i & 1) == 0 ? _mm_add_ps (feedback, input) : _mm_sub_ps (feedback, input));
            }
        }
        for (; k < n; ++k)
        {
            const float m = 2.0f *
                            (y[0][k] + y[1][k] + y[2][k] + y[3][k] + y[4][k] + y[5][k] + y[6][k] + y[7][k]) *
                            0.125f;
            for (int i = 0; i < numLines; ++i)
            {
                const float feedback = (m - y[i][k]) * lineGains[(std::size_t) i];
                dest[i][k] = (i & 1) == 0 ? feedback + 0.35f * w.u[k] : feedback - 0.35f * w.u[k];
            }
        }
    }
    for (; j + 4 <= n; j += 4)
    {
        __m128 lo[4], hi[4], ylo[4], yhi[4], wlo[4], whi[4];
        transpose (w.r[0] + j, w.r[1] + j, w.r[2] + j, w.r[3] + j, lo);
        transpose (w.r[4] + j, w.r[5] + j, w.r[6] + j, w.r[7] + j, hi);
        for (int k = 0; k < 4; ++k)
            recirculate (j + k, lo[k], hi[k], ylo[k], yhi[k], wlo[k], whi[k]);
        storeColumns (ylo, w.y[0] + j, w.y[1] + j, w.y[2] + j, w.y[3] + j);
        storeColumns (yhi, w.y[4] + j, w.y[5] + j, w.y[6] + j, w.y[7] + j);
        storeColumns (wlo, w.w[0] + j, w.w[1] + j, w.w[2] + j, w.w[3] + j);
        storeColumns (whi, w.w[4] + j, w.w[5] + j, w.w[6] + j, w.w[7] + j);
    }
    for (; j < n; ++j)
    {
        __m128 y0, y1, w0, w1;
        recirculate (j, _mm_setr_ps (w.r[0][j], w.r[1][j], w.r[2][j], w.r[3][j]),
                     _mm_setr_ps (w.r[4][j], w.r[5][j], w.r[6][j], w.r[7][j]), y0, y1, w0, w1);
        alignas (16) float y[numLines], written[numLines];
        _mm_store_ps (y, y0);
        _mm_store_ps (y + 4, y1);
        _mm_store_ps (written, w0);
        _mm_store_ps (written + 4, w1);
        for (int i = 0; i < numLines; ++i)
        {
            w.y[i][j] = y[i];
            w.w[i][j] = written[i];
        }
    }
    _mm_storeu_ps (dampingStates.data(), state0);
    _mm_storeu_ps (dampingStates.data() + 4, state1);
#else
    for (int j = 0; j < n; ++j)
    {
        float y[numLines];
        for (int i = 0; i < numLines; ++i)
        {
            const float c = steady ? dampingCoefficients[(std::size_t) i] : w.damping[j][i];
            float& state = dampingStates[(std::size_t) i];
            state = w.r[i][j] + c * (state - w.r[i][j]);
            y[i] = state;
            w.y[i][j] = state;
        }
        const float m = 2.0f * (y[0] + y[1] + y[2] + y[3] + y[4] + y[5] + y[6] + y[7]) * 0.125f;
        for (int i = 0; i < numLines; ++i)
        {
            const float feedback = (m - y[i]) * (steady ? lineGains[(std::size_t) i] : w.gains[j][i]);
            dest[i][j] = (i & 1) == 0 ? feedback + 0.35f * w.u[j] : feedback - 0.35f * w.u[j];
        }
    }
#endif
    for (int i = 0; i < numLines; ++i)
    {
        if (dest[i] == w.w[i])
            lines[(std::size_t) i].writeBlock (w.w[i], n);
        else
            lines[(std::size_t) i].skipWrites (n);
    }

    // The late sums, sample by sample in their written order, four samples at a time.
    const auto& t = w.t;
    const auto& y = w.y;
    int at = 0;
#if defined(__SSE2__)
    // Aligned row loads, which the adds take as operands; both sides share the gain.
    const auto sum = [&at] (const float (*rows)[maxRun], const int (&signs)[numLines])
    {
        const __m128 first = _mm_load_ps (rows[0] + at);
        __m128 s = signs[0] < 0 ? _mm_xor_ps (first, _mm_set1_ps (-0.0f)) : first;
        for (int i = 1; i < numLines; ++i)
            s = signs[i] < 0 ? _mm_sub_ps (s, _mm_load_ps (rows[i] + at))
                             : _mm_add_ps (s, _mm_load_ps (rows[i] + at));
        return s;
    };
    static constexpr int tapsL[] = {-1, -1, 1, -1, 1, 1, 1, 1}, endsL[] = {1, 1, -1, 1, -1, 1, 1, -1},
                         tapsR[] = {1, 1, 1, 1, -1, -1, -1, 1}, endsR[] = {1, -1, 1, 1, 1, -1, 1, -1};
    const __m128 mix = _mm_set1_ps (v.tapMix);
    for (; at + 4 <= n; at += 4)
    {
        const __m128 gain = _mm_mul_ps (_mm_set1_ps (0.25f), _mm_load_ps (w.wet + at));
        _mm_storeu_ps (late[0] + at,
                       _mm_mul_ps (gain, _mm_add_ps (_mm_mul_ps (mix, sum (t, tapsL)), sum (y, endsL))));
        _mm_storeu_ps (late[1] + at,
                       _mm_mul_ps (gain, _mm_add_ps (_mm_mul_ps (mix, sum (t, tapsR)), sum (y, endsR))));
    }
#endif
    for (int j = at; j < n; ++j)
    {
        const float taps = -t[0][j] - t[1][j] + t[2][j] - t[3][j] + t[4][j] + t[5][j] + t[6][j] + t[7][j];
        const float ends = y[0][j] + y[1][j] - y[2][j] + y[3][j] - y[4][j] + y[5][j] + y[6][j] - y[7][j];
        late[0][j] = 0.25f * w.wet[j] * (v.tapMix * taps + ends);
    }
    for (int j = at; j < n; ++j)
    {
        const float taps = t[0][j] + t[1][j] + t[2][j] + t[3][j] - t[4][j] - t[5][j] - t[6][j] + t[7][j];
        const float ends = y[0][j] - y[1][j] + y[2][j] + y[3][j] + y[4][j] - y[5][j] + y[6][j] - y[7][j];
        late[1][j] = 0.25f * w.wet[j] * (v.tapMix * taps + ends);
    }
}

void ReverbEngine::filterOutputs (float* left, float* right, int n) noexcept
{
    const float* lateL = run.late[0];
    const float* lateR = run.late[1];
    const float* earlyL = run.early[0];
    const float* earlyR = run.early[1];
    BiquadTdf2 &shelfL = lowShelf[0], &shelfR = lowShelf[1], &lp1L = outputLowpass[0][0],
               &lp1R = outputLowpass[1][0], &lp2L = outputLowpass[0][1], &lp2R = outputLowpass[1][1],
               &hpL = highPass[0], &hpR = highPass[1];

#if defined(__SSE2__)
    if (n >= 4)
    {
        // A wavefront over the four sections of both sides: one vector runs the shelves on sample t and
        // the first low-passes on t - 1, the other the second low-passes on t - 2 and the high-passes on
        // t - 3; each lane does its own section's operations. The sections are staggered one by one
        // first and drained after.
        float shelfOutL[3], shelfOutR[3];
        for (int t = 0; t < 3; ++t)
        {
            shelfOutL[t] = shelfL.tick (lateL[t]) + earlyL[t];
            shelfOutR[t] = shelfR.tick (lateR[t]) + earlyR[t];
        }
        const float lp1OutL0 = lp1L.tick (shelfOutL[0]), lp1OutL1 = lp1L.tick (shelfOutL[1]);
        const float lp1OutR0 = lp1R.tick (shelfOutR[0]), lp1OutR1 = lp1R.tick (shelfOutR[1]);
        const float lp2OutL0 = lp2L.tick (lp1OutL0), lp2OutR0 = lp2R.tick (lp1OutR0);

        const auto lanes = [] (const BiquadTdf2& a, const BiquadTdf2& b, const BiquadTdf2& c,
                               const BiquadTdf2& d, float BiquadTdf2::*m)
        { return _mm_setr_ps (a.*m, b.*m, c.*m, d.*m); };
        const auto load = [&] (const BiquadTdf2& a, const BiquadTdf2& b, const BiquadTdf2& c,
                               const BiquadTdf2& d, __m128* v)
        {
            v[0] = lanes (a, b, c, d, &BiquadTdf2::b0);
            v[1] = lanes (a, b, c, d, &BiquadTdf2::b1);
            v[2] = lanes (a, b, c, d, &BiquadTdf2::b2);
            v[3] = lanes (a, b, c, d, &BiquadTdf2::a1);
            v[4] = lanes (a, b, c, d, &BiquadTdf2::a2);
            v[5] = lanes (a, b, c, d, &BiquadTdf2::s1);
            v[6] = lanes (a, b, c, d, &BiquadTdf2::s2);
        };
        __m128 fa[7], fb[7];
        load (shelfL, shelfR, lp1L, lp1R, fa);
        load (lp2L, lp2R, hpL, hpR, fb);

        __m128 xa = _mm_setr_ps (lateL[3], lateR[3], shelfOutL[2], shelfOutR[2]);
        __m128 xb = _mm_setr_ps (lp1OutL1, lp1OutR1, lp2OutL0, lp2OutR0);
        __m128 ya = xa, yb = xb;
        for (int t = 3; t < n; ++t)
        {
            ya = _mm_add_ps (_mm_mul_ps (fa[0], xa), fa[5]);
            fa[5] = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (fa[1], xa), _mm_mul_ps (fa[3], ya)), fa[6]);
            fa[6] = _mm_sub_ps (_mm_mul_ps (fa[2], xa), _mm_mul_ps (fa[4], ya));
            yb = _mm_add_ps (_mm_mul_ps (fb[0], xb), fb[5]);
            fb[5] = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (fb[1], xb), _mm_mul_ps (fb[3], yb)), fb[6]);
            fb[6] = _mm_sub_ps (_mm_mul_ps (fb[2], xb), _mm_mul_ps (fb[4], yb));

            const __m128 out = _mm_movehl_ps (yb, yb); // the high-passes' outputs for sample t - 3
            left[t - 3] = _mm_cvtss_f32 (out);
            right[t - 3] = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));

            if (t + 1 < n)
            {
                const __m128 shelved =
                    _mm_add_ps (ya, _mm_unpacklo_ps (_mm_load_ss (earlyL + t), _mm_load_ss (earlyR + t)));
                xa = _mm_movelh_ps (
                    _mm_unpacklo_ps (_mm_load_ss (lateL + t + 1), _mm_load_ss (lateR + t + 1)), shelved);
            }
            xb = _mm_shuffle_ps (ya, yb, _MM_SHUFFLE (1, 0, 3, 2));
        }

        alignas (16) float a1[4], a2[4], b1[4], b2[4], lastA[4], lastB[4];
        _mm_store_ps (a1, fa[5]);
        _mm_store_ps (a2, fa[6]);
        _mm_store_ps (b1, fb[5]);
        _mm_store_ps (b2, fb[6]);
        _mm_store_ps (lastA, ya); // shelves at n - 1, first low-passes at n - 2
        _mm_store_ps (lastB, yb); // second low-passes at n - 3, high-passes at n - 4
        BiquadTdf2* sections[8] = {&shelfL, &shelfR, &lp1L, &lp1R, &lp2L, &lp2R, &hpL, &hpR};
        for (int k = 0; k < 4; ++k)
        {
            sections[k]->s1 = a1[k];
            sections[k]->s2 = a2[k];
            sections[4 + k]->s1 = b1[k];
            sections[4 + k]->s2 = b2[k];
        }

        const float inL = lastA[0] + earlyL[n - 1], inR = lastA[1] + earlyR[n - 1];
        const float lp1LastL = lp1L.tick (inL), lp1LastR = lp1R.tick (inR);
        const float lp2PrevL = lp2L.tick (lastA[2]), lp2PrevR = lp2R.tick (lastA[3]);
        const float lp2LastL = lp2L.tick (lp1LastL), lp2LastR = lp2R.tick (lp1LastR);
        left[n - 3] = hpL.tick (lastB[0]);
        right[n - 3] = hpR.tick (lastB[1]);
        left[n - 2] = hpL.tick (lp2PrevL);
        right[n - 2] = hpR.tick (lp2PrevR);
        left[n - 1] = hpL.tick (lp2LastL);
        right[n - 1] = hpR.tick (lp2LastR);
        return;
    }
#endif
    for (int j = 0; j < n; ++j)
    {
        float a = shelfL.tick (lateL[j]) + earlyL[j];
        left[j] = hpL.tick (lp2L.tick (lp1L.tick (a)));
        float b = shelfR.tick (lateR[j]) + earlyR[j];
        right[j] = hpR.tick (lp2R.tick (lp1R.tick (b)));
    }
}
