/*
 * Keeps past samples in a circular buffer and reads them back in blocks with linear interpolation.
 * Writing advances position, the slot the next sample goes to; a read counts back from there and
 * mixes a slot with the one before it, its older neighbour. Taps that stay fixed over a block walk
 * the buffer in contiguous runs, singly or as a weighted sum, while delays that change per sample
 * get their slots worked out four at a time. A block is usually written first, and back then says
 * how many writes ago its first output sample was current.
 */
#include "engine/dsp/FractionalDelay.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void FractionalDelay::resize (int n)
{
    // A negative size gives an empty buffer. Reading or writing samples needs a length above 0,
    // because wrapping works by adding length.
    buffer.assign ((size_t) std::max (n, 0), 0.0f);
    length = (int32_t) buffer.size();
    position = 0;
}

void FractionalDelay::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    position = 0;
}

namespace
{
// Overwrites the output. The two overloads let the vector body and the scalar tail of readRuns
// share one put.
struct Store
{
    void operator() (float& o, float v) const noexcept { o = v; }
#if defined(__SSE2__)
    void operator() (float* o, __m128 v) const noexcept
    {
        _mm_storeu_ps (o, v);
    }
#endif
};

/** The runs of readBlock, each value handed to put. */
template <typename Put>
void readRuns (const float* data, int32_t length, int32_t position, FractionalDelay::Tap tap, float* out,
               int n, int back, Put put) noexcept
{
    const float f = tap.fraction;
    // The newest sample sits at position - 1. With length 100, position 10, back 63 and whole 20
    // this is -74, which wraps to slot 26.
    int32_t k = position - back - 1 - tap.whole;
    while (k < 0)
        k += length;

    for (int j = 0; j < n;)
    {
        // The older neighbour of slot 0 is the last slot, so this sample is done alone; the run
        // below would load from before the buffer.
        if (k == 0)
        {
            const float a = data[0], b = data[length - 1];
            put (out[j++], a + (b - a) * f);
            k = 1;
            continue;
        }

        // A run in which neither neighbour wraps.
        const int run = std::min (n - j, (int) (length - k));
        const float* a = data + k;
        const float* b = data + k - 1;
        float* o = out + j;
        int r = 0;
#if defined(__SSE2__)
        // Eight to a step, with no alias checks: the loop's own overhead is a good part of a read.
        const __m128 fv = _mm_set1_ps (f);
        const auto four = [&] (int at)
        {
            const __m128 x = _mm_loadu_ps (a + at);
            put (o + at, _mm_add_ps (x, _mm_mul_ps (_mm_sub_ps (_mm_loadu_ps (b + at), x), fv)));
        };
        for (; r + 8 <= run; r += 8)
        {
            four (r);
            four (r + 4);
        }
        // Fewer than eight are left here, so one group of four is enough: a run of 15 goes as 8 +
        // 4 + 3.
        if (r + 4 <= run)
        {
            four (r);
            r += 4;
        }
#endif
        for (; r < run; ++r)
            put (o[r], a[r] + (b[r] - a[r]) * f);

        j += run;
        k += run;
        // Slot 0 sends the next pass to the single-sample branch above.
        if (k == length)
            k = 0;
    }
}

/** The taps' weighted sum in one pass, split where one of them wraps: the sum stays in a register from
    tap to tap rather than being stored and reloaded for each. With `onto` it starts from out, else
    from 0. */
template <int numTaps, bool onto>
void sumRuns (const float* data, int32_t length, const int32_t* start, const FractionalDelay::Tap* taps,
              const float* gains, float* out, int n) noexcept
{
    int32_t k[numTaps];
    for (int t = 0; t < numTaps; ++t)
        k[t] = start[t];

    for (int j = 0; j < n;)
    {
        int run = n - j;
        // The run ends where the first tap reaches the buffer's end. With length 100, n = 64 and
        // taps at slots 98 and 40, the runs are 2 samples, then 1 alone with the first tap at slot
        // 0, then 57 until the second tap wraps.
        for (int t = 0; t < numTaps; ++t)
            run = std::min (run, k[t] == 0 ? 0 : (int) (length - k[t]));

        if (run == 0)
        {
            // A tap at slot 0, whose older neighbour is the last slot: one sample on its own.
            float sum = onto ? out[j] : 0.0f;
            for (int t = 0; t < numTaps; ++t)
            {
                const float a = data[k[t]], b = data[k[t] == 0 ? length - 1 : k[t] - 1];
                sum += gains[t] * (a + (b - a) * taps[t].fraction);
                // Another tap may reach the end during this single step, so each one is checked.
                if (++k[t] == length)
                    k[t] = 0;
            }
            out[j++] = sum;
            continue;
        }

        int r = 0;
#if defined(__SSE2__)
        __m128 f[numTaps], g[numTaps];
        for (int t = 0; t < numTaps; ++t)
        {
            f[t] = _mm_set1_ps (taps[t].fraction);
            g[t] = _mm_set1_ps (gains[t]);
        }
        for (; r + 4 <= run; r += 4)
        {
            // The taps are added in the same order here as in the scalar loops, since float sums
            // depend on their order.
            __m128 sum = onto ? _mm_loadu_ps (out + j + r) : _mm_setzero_ps();
            for (int t = 0; t < numTaps; ++t)
            {
                const __m128 a = _mm_loadu_ps (data + k[t] + r), b = _mm_loadu_ps (data + k[t] + r - 1);
                sum =
                    _mm_add_ps (sum, _mm_mul_ps (g[t], _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), f[t]))));
            }
            _mm_storeu_ps (out + j + r, sum);
        }
#endif
        for (; r < run; ++r)
        {
            float sum = onto ? out[j + r] : 0.0f;
            for (int t = 0; t < numTaps; ++t)
            {
                const float a = data[k[t] + r], b = data[k[t] + r - 1];
                sum += gains[t] * (a + (b - a) * taps[t].fraction);
            }
            out[j + r] = sum;
        }

        j += run;
        for (int t = 0; t < numTaps; ++t)
        {
            k[t] += run;
            if (k[t] == length)
                k[t] = 0;
        }
    }
}

// Turns the run-time tap count into a template argument, so the loops over taps in sumRuns have a
// fixed length.
template <bool onto>
void sumTaps (const float* data, int32_t length, const int32_t* start, const FractionalDelay::Tap* taps,
              const float* gains, int numTaps, float* out, int n) noexcept
{
    switch (numTaps)
    {
    case 1:
        sumRuns<1, onto> (data, length, start, taps, gains, out, n);
        break;
    case 2:
        sumRuns<2, onto> (data, length, start, taps, gains, out, n);
        break;
    case 3:
        sumRuns<3, onto> (data, length, start, taps, gains, out, n);
        break;
    case 4:
        sumRuns<4, onto> (data, length, start, taps, gains, out, n);
        break;
    // The caller passes 1 to 5 taps, so this case means five. A larger perPass would need more
    // cases here.
    default:
        sumRuns<5, onto> (data, length, start, taps, gains, out, n);
        break;
    }
}
} // namespace

void FractionalDelay::sumReadBlocks (const Tap* taps, const float* gains, int numTaps, float* out, int n,
                                     int back) const noexcept
{
    // With no taps the passes below would leave out untouched, so the silence is written here.
    if (numTaps <= 0)
    {
        std::fill (out, out + n, 0.0f);
        return;
    }

    // Five taps a pass at most, each pass continuing the sum of the one before in tap order.
    constexpr int perPass = 5;
    // Seven taps take two passes: five that overwrite out, then two that add to it.
    for (int first = 0; first < numTaps; first += perPass)
    {
        const int count = std::min (perPass, numTaps - first);
        int32_t start[perPass];
        for (int t = 0; t < count; ++t)
        {
            int32_t k = position - back - 1 - taps[first + t].whole;
            while (k < 0)
                k += length;
            start[t] = k;
        }
        if (first == 0)
            sumTaps<false> (buffer.data(), length, start, taps, gains, count, out, n);
        else
            sumTaps<true> (buffer.data(), length, start, taps + first, gains + first, count, out, n);
    }
}

// Output j reads the line as it stood back - j writes ago. After a block of 64 is written, back =
// 63 lines the first output up with the first sample written and the last with the newest.
void FractionalDelay::readBlock (Tap tap, float* out, int n, int back) const noexcept
{
    readRuns (buffer.data(), length, position, tap, out, n, back, Store{});
}

void FractionalDelay::writeBlock (const float* x, int n) noexcept
{
    while (n > 0)
    {
        // With length 100 and position 90, 25 samples go as 10 up to the end and 15 from slot 0.
        // Wrapping position at once keeps it below length, so a run is never empty.
        const int run = std::min (n, (int) (length - position));
        std::copy (x, x + run, buffer.begin() + position);
        x += run;
        n -= run;
        position += run;
        if (position == length)
            position = 0;
    }
}

namespace
{
// Delays in samples, taken straight from an array. one and four must agree, as the tail of a block
// uses one.
struct GivenDelays
{
    const float* d;
    float one (int j) const noexcept { return d[j]; }
#if defined(__SSE2__)
    __m128 four (int j) const noexcept
    {
        return _mm_loadu_ps (d + j);
    }
#endif
};

// Delays worked out as they are needed: offset 500, scale 20 and a source of 0.5 give 510 samples,
// with no temporary array.
struct ScaledDelays
{
    float offset, scale;
    const float* s;
    float one (int j) const noexcept { return offset + scale * s[j]; }
#if defined(__SSE2__)
    __m128 four (int j) const noexcept
    {
        return _mm_add_ps (_mm_set1_ps (offset), _mm_mul_ps (_mm_set1_ps (scale), _mm_loadu_ps (s + j)));
    }
#endif
};

// Reads each output at its own delay. The vector path adds length at most once and never subtracts
// it, so position - back - 1 + j - whole must lie from -length to length - 1.
template <typename Delays>
void readEachOf (const FractionalDelay& line, Delays delays, float* out, int n, int back) noexcept
{
    int j = 0;
#if defined(__SSE2__)
    const float* data = line.buffer.data();
    // The index arithmetic of read() in four lanes, then eight loads.
    const __m128i size = _mm_set1_epi32 (line.length), one = _mm_set1_epi32 (1);
    // Locals, as the stores to out would otherwise make each step reload them; the neighbour reads
    // from k0 - 1 to k0 + 3 stay inside the buffer for k0 in 1 .. length - 4.
    const int32_t slots = line.length, newest0 = line.position - back - 1;
    // The unsigned test against this checks both ends at once. For length 100 it is 96 and admits
    // k0 from 1 to 96; k0 = 0 turns into a huge number and fails, and a buffer under four slots
    // admits none.
    const uint32_t neighbourSpan = slots >= 4 ? (uint32_t) (slots - 4) : 0u;
    for (; j + 4 <= n; j += 4)
    {
        const __m128 d = delays.four (j);
        // Truncation splits a delay of 300.25 into 300 and 0.25; it rounds down only for delays of
        // 0 or more.
        const __m128i whole = _mm_cvttps_epi32 (d);
        const __m128 fraction = _mm_sub_ps (d, _mm_cvtepi32_ps (whole));
        const int32_t newest = newest0 + j;

        // Delays that move slowly mostly share their whole part over four samples, and then the four
        // reads are neighbours: two unaligned loads in place of eight.
        int32_t k0 = newest - _mm_cvtsi128_si32 (whole);
        if (k0 < 0)
            k0 += slots;
        // Delays of 300.2, 300.4, 300.6 and 300.9 qualify, each keeping its own fraction. Moving
        // on to 301.1 within the four takes the general path.
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (whole, _mm_shuffle_epi32 (whole, 0))) == 0xffff &&
            (uint32_t) (k0 - 1) < neighbourSpan)
        {
            const __m128 a = _mm_loadu_ps (data + k0), b = _mm_loadu_ps (data + k0 - 1);
            _mm_storeu_ps (out + j, _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), fraction)));
            continue;
        }

        const __m128i base = _mm_set1_epi32 (newest);
        __m128i k = _mm_sub_epi32 (_mm_add_epi32 (base, _mm_setr_epi32 (0, 1, 2, 3)), whole);
        // The shift makes a mask of all ones in negative lanes, so only those gain length. With
        // length 100, k of -2, -1, 0, 1 becomes 98, 99, 0, 1, and k2 becomes 97, 98, 99, 0.
        k = _mm_add_epi32 (k, _mm_and_si128 (size, _mm_srai_epi32 (k, 31)));
        __m128i k2 = _mm_sub_epi32 (k, one);
        k2 = _mm_add_epi32 (k2, _mm_and_si128 (size, _mm_srai_epi32 (k2, 31)));

        alignas (16) int32_t ka[4], kb[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (ka), k);
        _mm_store_si128 (reinterpret_cast<__m128i*> (kb), k2);
        const __m128 a = _mm_setr_ps (data[ka[0]], data[ka[1]], data[ka[2]], data[ka[3]]);
        const __m128 b = _mm_setr_ps (data[kb[0]], data[kb[1]], data[kb[2]], data[kb[3]]);
        _mm_storeu_ps (out + j, _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), fraction)));
    }
#endif
    // Nothing is written during the block, so each later output lies one write nearer the present,
    // hence back - j.
    for (; j < n; ++j)
        out[j] = line.read (FractionalDelay::split (delays.one (j)), back - j);
}

} // namespace

// out may be the delays array itself, as each step loads its delays before it stores.
void FractionalDelay::readEach (const float* delays, float* out, int n, int back) const noexcept
{
    readEachOf (*this, GivenDelays{delays}, out, n, back);
}

void FractionalDelay::readEachAround (float offset, float scale, const float* sources, float* out, int n,
                                      int back) const noexcept
{
    readEachOf (*this, ScaledDelays{offset, scale, sources}, out, n, back);
}
