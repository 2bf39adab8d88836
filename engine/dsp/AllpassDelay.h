#pragma once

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
};
