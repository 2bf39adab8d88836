#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

/** Schroeder all-pass on a circular buffer; the buffer length is the delay in samples. */
struct AllpassDelay
{
    std::vector<float> buffer;
    int32_t position = 0; // slot read and then overwritten by the next tick
    int32_t length = 0;   // buffer.size(), kept apart so a tick needs no size computation
    float gain = 0.62f;

    /** n zeroed samples; reallocates only when the capacity is too small. The gain is kept. */
    void resize (int n);
    void clear() noexcept;

    float tick (float x) noexcept
    {
        const float d = buffer[(std::size_t) position];
        const float y = d - gain * x;
        buffer[(std::size_t) position] = x + gain * y;

        if (++position == length)
            position = 0;

        return y;
    }

    /** tick() over n samples in place. */
    void process (float* io, int n) noexcept
    {
        // Within a run that touches each slot once, every slot is read before this run writes it, so
        // the samples of the run do not depend on each other.
        float* data = buffer.data();
        const float g = gain;
        for (int j = 0; j < n;)
        {
            const int run = std::min (n - j, (int) (length - position));
            float* slot = data + position;
            float* x = io + j;
            for (int k = 0; k < run; ++k)
            {
                const float y = slot[k] - g * x[k];
                slot[k] = x[k] + g * y;
                x[k] = y;
            }
            j += run;
            position += run;
            if (position == length)
                position = 0;
        }
    }
};
