#include "engine/dsp/FractionalDelay.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void FractionalDelay::resize (int n)
{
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
struct Store
{
    void operator() (float& o, float v) const noexcept { o = v; }
};

struct AddScaled
{
    float gain;
    void operator() (float& o, float v) const noexcept { o += gain * v; }
};

/** The runs of readBlock, each value handed to put. */
template <typename Put>
void readRuns (const float* data, int32_t length, int32_t position, FractionalDelay::Tap tap, float* out,
               int n, int back, Put put) noexcept
{
    const float f = tap.fraction;
    int32_t k = position - back - 1 - tap.whole;
    while (k < 0)
        k += length;

    for (int j = 0; j < n;)
    {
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
        for (int r = 0; r < run; ++r)
            put (o[r], a[r] + (b[r] - a[r]) * f);

        j += run;
        k += run;
        if (k == length)
            k = 0;
    }
}
} // namespace

void FractionalDelay::addReadBlock (Tap tap, float gain, float* out, int n, int back) const noexcept
{
    readRuns (buffer.data(), length, position, tap, out, n, back, AddScaled{gain});
}

void FractionalDelay::readBlock (Tap tap, float* out, int n, int back) const noexcept
{
    readRuns (buffer.data(), length, position, tap, out, n, back, Store{});
}

void FractionalDelay::writeBlock (const float* x, int n) noexcept
{
    while (n > 0)
    {
        const int run = std::min (n, (int) (length - position));
        std::copy (x, x + run, buffer.begin() + position);
        x += run;
        n -= run;
        position += run;
        if (position == length)
            position = 0;
    }
}

void FractionalDelay::readEach (const float* delays, float* out, int n, int back) const noexcept
{
    int j = 0;
#if defined(__SSE2__)
    const float* data = buffer.data();
    // The index arithmetic of read() in four lanes, then eight loads.
    const __m128i size = _mm_set1_epi32 (length), one = _mm_set1_epi32 (1);
    for (; j + 4 <= n; j += 4)
    {
        const __m128 d = _mm_loadu_ps (delays + j);
        const __m128i whole = _mm_cvttps_epi32 (d);
        const __m128 fraction = _mm_sub_ps (d, _mm_cvtepi32_ps (whole));
        const __m128i base = _mm_set1_epi32 (position - back - 1 + j);

        // Delays that move slowly mostly share their whole part over four samples, and then the four
        // reads are neighbours: two unaligned loads in place of eight.
        const int32_t whole0 = _mm_cvtsi128_si32 (whole);
        if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (whole, _mm_set1_epi32 (whole0))) == 0xffff)
        {
            int32_t k0 = position - back - 1 + j - whole0;
            if (k0 < 0)
                k0 += length;
            if (k0 >= 1 && k0 + 3 < length)
            {
                const __m128 a = _mm_loadu_ps (data + k0), b = _mm_loadu_ps (data + k0 - 1);
                _mm_storeu_ps (out + j, _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), fraction)));
                continue;
            }
        }

        __m128i k = _mm_sub_epi32 (_mm_add_epi32 (base, _mm_setr_epi32 (0, 1, 2, 3)), whole);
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
    for (; j < n; ++j)
        out[j] = read (split (delays[j]), back - j);
}
