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
    if (&v == voicing && !force)
        return;

    const double r = sampleRate / 48000.0;
    voicing = &v;

    for (int i = 0; i < numLines; ++i)
        lineLengths[(std::size_t) i] = (float) std::round (r * baseLineLengths[i] * (double) v.size);

    modulationDepth = (float) (v.modulationDepth * r);
    updateReadPositions();

    for (auto& section : lowShelf)
        makeLowShelf (section, 110.0, v.shelfGainDb, sampleRate);

    for (auto& section : highPass)
        makeLowOrHighPass (section, false, v.highPassHz, 0.7071, sampleRate);

    clear();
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
    longestRun = std::max (1, std::min ({maxRun, (int) shortest + 1, (int) (earlyLine.length - deepestEarly - 2)}));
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
        lineGains[i] = std::pow (10.0f, -3.0f * seconds / (time * v.decayScale));
    }

    if (highMoved)
    {
        constexpr float twoPi = 6.283185307179586f;
        const float clampedHigh = std::min (std::max (high, 0.1f), 1.0f);
        const float lossRate = v.hfLossBase - std::log (clampedHigh) * v.hfLossSlope;
        const float omega = twoPi * std::min (0.45f * fsf, 8500.0f) / fsf;

        for (std::size_t i = 0; i < (std::size_t) numLines; ++i)
        {
            const float seconds = lineLengths[i] / fsf;
            dampingCoefficients[i] = solveOnePoleCoefficient (seconds * lossRate, omega);
        }
    }

    const float clampedTime = std::min (std::max (time, 0.3f), 10.0f);
    const float ratio = clampedTime / v.referenceTime;
    const float exponent = ratio < 1.0f ? v.gainExponentBelow : v.gainExponentAbove;
    wetGain = std::pow (ratio, exponent) * v.wetGainAtReference;
}

void ReverbEngine::process (const float* x, const float* time, const float* high, float* left, float* right,
                            int n) noexcept
{
    for (int start = 0; start < n; start += longestRun)
    {
        const int m = std::min (n - start, longestRun);
        processRun (x + start, time + start, high + start, left + start, right + start, m);
    }
}

namespace
{
/** One section on two lanes (left, right) of a vector; the section's own operations per lane. */
struct StereoSection
{
#if defined(__SSE2__)
    __m128 b0, b1, b2, a1, a2, s1, s2;

    StereoSection (const BiquadTdf2& l, const BiquadTdf2& r)
        : b0 (_mm_setr_ps (l.b0, r.b0, 0, 0)), b1 (_mm_setr_ps (l.b1, r.b1, 0, 0)),
          b2 (_mm_setr_ps (l.b2, r.b2, 0, 0)), a1 (_mm_setr_ps (l.a1, r.a1, 0, 0)),
          a2 (_mm_setr_ps (l.a2, r.a2, 0, 0)), s1 (_mm_setr_ps (l.s1, r.s1, 0, 0)), s2 (_mm_setr_ps (l.s2, r.s2, 0, 0))
    {
    }

    __m128 tick (__m128 x) noexcept
    {
        const __m128 y = _mm_add_ps (_mm_mul_ps (b0, x), s1);
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        return y;
    }

    void storeStates (BiquadTdf2& l, BiquadTdf2& r) const noexcept
    {
        alignas (16) float v1[4], v2[4];
        _mm_store_ps (v1, s1);
        _mm_store_ps (v2, s2);
        l.s1 = v1[0];
        r.s1 = v1[1];
        l.s2 = v2[0];
        r.s2 = v2[1];
    }
#endif
};
} // namespace

void ReverbEngine::processRun (const float* x, const float* time, const float* high, float* left, float* right,
                               int n) noexcept
{
    constexpr float twoPi = 6.283185307179586f;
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
    for (int side = 0; side < 2; ++side)
    {
        float* e = w.early[side];
        std::fill (e, e + n, 0.0f);
        for (int k = side == 0 ? 0 : numEarlyLeft; k < (side == 0 ? numEarlyLeft : numEarlyTaps); ++k)
        {
            earlyLine.readBlock (earlyTaps[(std::size_t) k], w.tmp, n, n - 1);
            const float g = earlyTapGains[(std::size_t) k];
            for (int j = 0; j < n; ++j)
                e[j] += g * w.tmp[j];
        }
    }
    earlyLine.readBlock (tankTap, w.u, n, n - 1);

    for (auto& diffuser : diffusers)
        diffuser.process (w.u, n);

    // Every line read of the run is older than the run (see longestRun), so the reads come first and
    // the writes after the whole run.
    for (int i = 0; i < numLines; ++i)
    {
        const auto& line = lines[(std::size_t) i];
        if ((i & 1) != 0 && modulationDepth > 0.0f)
        {
            float& phase = lfoPhases[(std::size_t) (i / 2)];
            const float increment = lfoIncrements[(std::size_t) (i / 2)];
            for (int j = 0; j < n; ++j)
            {
                phase += increment;
                if (phase >= 1.0f)
                    phase -= 1.0f;
                const float d = lineLengths[(std::size_t) i] + modulationDepth * std::sin (twoPi * phase);
                w.r[i][j] = line.read (FractionalDelay::split (d), -j);
            }
        }
        else
        {
            line.readBlock (lineTaps[(std::size_t) i], w.r[i], n);
        }
        line.readBlock (innerTaps[(std::size_t) i], w.t[i], n);
    }

    // The recirculation, sample by sample: the eight lines in two four-lane halves.
#if defined(__SSE2__)
    // Four samples of four lines are turned from line order to sample order and back with 4 x 4
    // transposes; the arithmetic is each line's own, lane by lane.
    const auto transpose = [] (const float* a, const float* b, const float* c, const float* d, __m128* rows)
    {
        __m128 r0 = _mm_loadu_ps (a), r1 = _mm_loadu_ps (b), r2 = _mm_loadu_ps (c), r3 = _mm_loadu_ps (d);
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
    __m128 damping0 = _mm_loadu_ps (dampingCoefficients.data()), damping1 = _mm_loadu_ps (dampingCoefficients.data() + 4);
    __m128 gains0 = _mm_loadu_ps (lineGains.data()), gains1 = _mm_loadu_ps (lineGains.data() + 4);

    const auto recirculate = [&] (int j, __m128 r0, __m128 r1, __m128& y0, __m128& y1, __m128& w0, __m128& w1)
    {
        if (! steady)
        {
            damping0 = _mm_loadu_ps (w.damping[j]);
            damping1 = _mm_loadu_ps (w.damping[j] + 4);
            gains0 = _mm_loadu_ps (w.gains[j]);
            gains1 = _mm_loadu_ps (w.gains[j] + 4);
        }
        state0 = _mm_add_ps (r0, _mm_mul_ps (damping0, _mm_sub_ps (state0, r0)));
        state1 = _mm_add_ps (r1, _mm_mul_ps (damping1, _mm_sub_ps (state1, r1)));

        alignas (16) float y[numLines];
        _mm_store_ps (y, state0);
        _mm_store_ps (y + 4, state1);
        const float m = 2.0f * (y[0] + y[1] + y[2] + y[3] + y[4] + y[5] + y[6] + y[7]) * 0.125f;

        const __m128 mv = _mm_set1_ps (m);
        const __m128 input = _mm_xor_ps (_mm_set1_ps (0.35f * w.u[j]), oddNegative); // + for even lines, - for odd
        y0 = state0;
        y1 = state1;
        w0 = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (mv, state0), gains0), input);
        w1 = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (mv, state1), gains1), input);
    };

    int j = 0;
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
            w.w[i][j] = (i & 1) == 0 ? feedback + 0.35f * w.u[j] : feedback - 0.35f * w.u[j];
        }
    }
#endif
    for (int i = 0; i < numLines; ++i)
        lines[(std::size_t) i].writeBlock (w.w[i], n);

    // The late sums, sample by sample in their written order, four samples at a time.
    const auto& t = w.t;
    const auto& y = w.y;
    for (int j = 0; j < n; ++j)
    {
        const float taps = -t[0][j] - t[1][j] + t[2][j] - t[3][j] + t[4][j] + t[5][j] + t[6][j] + t[7][j];
        const float ends = y[0][j] + y[1][j] - y[2][j] + y[3][j] - y[4][j] + y[5][j] + y[6][j] - y[7][j];
        w.late[0][j] = 0.25f * w.wet[j] * (v.tapMix * taps + ends);
    }
    for (int j = 0; j < n; ++j)
    {
        const float taps = t[0][j] + t[1][j] + t[2][j] + t[3][j] - t[4][j] - t[5][j] - t[6][j] + t[7][j];
        const float ends = y[0][j] - y[1][j] + y[2][j] + y[3][j] + y[4][j] - y[5][j] + y[6][j] - y[7][j];
        w.late[1][j] = 0.25f * w.wet[j] * (v.tapMix * taps + ends);
    }

    // Output filters, left and right side by side.
#if defined(__SSE2__)
    StereoSection shelf (lowShelf[0], lowShelf[1]), lp1 (outputLowpass[0][0], outputLowpass[1][0]),
        lp2 (outputLowpass[0][1], outputLowpass[1][1]), hp (highPass[0], highPass[1]);
    for (int j = 0; j < n; ++j)
    {
        __m128 a = shelf.tick (_mm_setr_ps (w.late[0][j], w.late[1][j], 0.0f, 0.0f));
        a = _mm_add_ps (a, _mm_setr_ps (w.early[0][j], w.early[1][j], 0.0f, 0.0f));
        a = hp.tick (lp2.tick (lp1.tick (a)));
        alignas (16) float out[4];
        _mm_store_ps (out, a);
        left[j] = out[0];
        right[j] = out[1];
    }
    shelf.storeStates (lowShelf[0], lowShelf[1]);
    lp1.storeStates (outputLowpass[0][0], outputLowpass[1][0]);
    lp2.storeStates (outputLowpass[0][1], outputLowpass[1][1]);
    hp.storeStates (highPass[0], highPass[1]);
#else
    for (int j = 0; j < n; ++j)
    {
        float a = lowShelf[0].tick (w.late[0][j]) + w.early[0][j];
        left[j] = highPass[0].tick (outputLowpass[0][1].tick (outputLowpass[0][0].tick (a)));
        float b = lowShelf[1].tick (w.late[1][j]) + w.early[1][j];
        right[j] = highPass[1].tick (outputLowpass[1][1].tick (outputLowpass[1][0].tick (b)));
    }
#endif
}
