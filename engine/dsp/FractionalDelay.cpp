#include "engine/dsp/FractionalDelay.h"

#include <algorithm>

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

void FractionalDelay::readBlock (Tap tap, float* out, int n, int back) const noexcept
{
    const float* data = buffer.data();
    const float f = tap.fraction;
    int32_t k = position - back - 1 - tap.whole;
    while (k < 0)
        k += length;

    for (int j = 0; j < n;)
    {
        if (k == 0)
        {
            const float a = data[0], b = data[length - 1];
            out[j++] = a + (b - a) * f;
            k = 1;
            continue;
        }

        // A run in which neither neighbour wraps.
        const int run = std::min (n - j, (int) (length - k));
        const float* a = data + k;
        const float* b = data + k - 1;
        float* o = out + j;
        for (int r = 0; r < run; ++r)
            o[r] = a[r] + (b[r] - a[r]) * f;

        j += run;
        k += run;
        if (k == length)
            k = 0;
    }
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
