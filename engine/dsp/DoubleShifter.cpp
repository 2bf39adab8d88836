#include "engine/dsp/DoubleShifter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void DoubleShifter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    cachedCents.fill (std::numeric_limits<float>::quiet_NaN()); // the step depends on the rate
    line.resize ((int) std::ceil (sampleRate * 0.4) + 8);
    lowpass.design (12500.0, sampleRate);
    clear();
}

void DoubleShifter::clear()
{
    line.clear();
    for (auto& section : lowpass.sections)
        section.reset();
    headPhases = {initialLeftPhase, initialRightPhase};
}

float DoubleShifter::headsFor (const float* phases, const float* extras, int n,
                               RunHeads& heads) const noexcept
{
    const auto scalar = [&] (int j)
    {
        for (int h = 0; h < 2; ++h)
        {
            Head head;
            headAt (h, phases[j], extras[j], head);
            heads.gain[h][j] = head.gain;
            heads.fraction[h][j] = head.fraction;
            heads.nearer[h][j] = head.nearer;
            heads.farther[h][j] = head.farther;
        }
    };

    float deepest = 0.0f;
    int j = 0;
#if defined(__SSE2__)
    // headAt in four lanes. The clamps become max and min: a zero gain of either sign skips the head
    // all the same, and no operand is NaN. floor is a truncation here, the grid being positive and
    // below 2^23 (otherwise those four samples go the scalar way).
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), windowV = _mm_set1_ps (window);
    const __m128 base = _mm_set1_ps (baseDelay), rampV = _mm_set1_ps (ramp), end = _mm_set1_ps (activeEnd);
    const __m128 gridV = _mm_set1_ps (gridRate), stepV = _mm_set1_ps ((float) sampleRate / gridRate);
    const __m128 longest = _mm_set1_ps (longestDelay()), exactLimit = _mm_set1_ps (8388608.0f);
    const auto limit = [&] (__m128 d) { return _mm_max_ps (_mm_min_ps (d, longest), one); };
    __m128 deepestV = zero;

    for (; j + 4 <= n; j += 4)
    {
        const __m128 phase = _mm_loadu_ps (phases + j), extra = _mm_loadu_ps (extras + j);
        // A phase just below 0 plus the window can round up to the window itself, so head 0 wraps too.
        const auto headDelay = [&] (float offset)
        {
            __m128 p = _mm_add_ps (_mm_set1_ps (offset), phase);
            p = _mm_sub_ps (p, _mm_and_ps (_mm_cmpge_ps (p, windowV), windowV));
            return _mm_add_ps (p, base);
        };
        const __m128 t0 = headDelay (0.0f * headSpacing), t1 = headDelay (1.0f * headSpacing);
        const __m128 grid0 = _mm_mul_ps (_mm_add_ps (t0, extra), gridV);
        const __m128 grid1 = _mm_mul_ps (_mm_add_ps (t1, extra), gridV);
        if (_mm_movemask_ps (
                _mm_and_ps (_mm_cmplt_ps (grid0, exactLimit), _mm_cmplt_ps (grid1, exactLimit))) != 15)
        {
            for (int k = 0; k < 4; ++k)
            {
                scalar (j + k);
                deepest = std::max ({deepest, heads.farther[0][j + k], heads.farther[1][j + k]});
            }
            continue;
        }

        const __m128 t[2] = {t0, t1}, grid[2] = {grid0, grid1};
        for (int h = 0; h < 2; ++h)
        {
            const __m128 up =
                _mm_min_ps (_mm_max_ps (_mm_div_ps (_mm_sub_ps (t[h], base), rampV), zero), one);
            const __m128 down =
                _mm_min_ps (_mm_max_ps (_mm_div_ps (_mm_sub_ps (end, t[h]), rampV), zero), one);
            const __m128 k = _mm_cvtepi32_ps (_mm_cvttps_epi32 (grid[h]));
            const __m128 farther = limit (_mm_mul_ps (stepV, _mm_add_ps (k, one)));
            _mm_storeu_ps (heads.gain[h] + j, _mm_mul_ps (up, down));
            _mm_storeu_ps (heads.fraction[h] + j, _mm_sub_ps (grid[h], k));
            _mm_storeu_ps (heads.nearer[h] + j, limit (_mm_mul_ps (stepV, k)));
            _mm_storeu_ps (heads.farther[h] + j, farther);
            deepestV = _mm_max_ps (deepestV, farther);
        }
    }
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, deepestV);
    deepest = std::max ({deepest, lanes[0], lanes[1], lanes[2], lanes[3]});
#endif
    for (; j < n; ++j)
    {
        scalar (j);
        deepest = std::max ({deepest, heads.farther[0][j], heads.farther[1][j]});
    }
    return deepest;
}

void DoubleShifter::process (const float* x, const float* leftCents, const float* leftDelayMs,
                             const float* rightCents, const float* rightDelayMs, float* left, float* right,
                             int n)
{
    float filtered[maxRun], phases[maxRun], extras[maxRun];
    RunHeads heads[2];
    const float* cents[2] = {leftCents, rightCents};
    const float* delays[2] = {leftDelayMs, rightDelayMs};
    float* outputs[2] = {left, right};
    constexpr float gains[2] = {4.47f, 5.19f};

    for (int start = 0; start < n; start += maxRun)
    {
        const int m = std::min (n - start, maxRun);

        // The low-pass and the sweeps do not hear the line, so they run ahead over the run.
        lowpass.process (x + start, filtered, m);
        float deepest = 0.0f;
        for (int side = 0; side < 2; ++side)
        {
            for (int j = 0; j < m; ++j)
            {
                phases[j] = advance (side, cents[side][start + j]);
                extras[j] = extraDelay (delays[side][start + j]);
            }
            deepest = std::max (deepest, headsFor (phases, extras, m, heads[side]));
        }

        // Reads reach at least one sample back; when none reaches a slot that the run's own writes
        // reuse, the run is written first and each sample reads as it stood.
        const bool writeFirst = (int) deepest + m + 3 < line.length;
        if (writeFirst)
            line.writeBlock (filtered, m);

        for (int j = 0; j < m; ++j)
        {
            if (!writeFirst)
                line.write (filtered[j]);
            const int back = writeFirst ? m - 1 - j : 0;
            for (int side = 0; side < 2; ++side)
            {
                const auto& hs = heads[side];
                float sum = 0.0f;
                for (int h = 0; h < 2; ++h)
                    if (hs.gain[h][j] > 0.0f)
                        sum += headRead (
                            {hs.gain[h][j], hs.fraction[h][j], hs.nearer[h][j], hs.farther[h][j]}, back);
                outputs[side][start + j] = sum * gains[side];
            }
        }
    }
}
