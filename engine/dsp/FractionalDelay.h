#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** Circular delay line with linearly interpolated reads into the past. */
struct FractionalDelay
{
    std::vector<float> buffer;
    int32_t position = 0; // slot of the next write

    /** n zeroed samples; reallocates only when the capacity is too small. */
    void resize (int n);
    void clear() noexcept;

    void write (float x) noexcept
    {
        buffer[(std::size_t) position] = x;

        if (++position == (int32_t) buffer.size())
            position = 0;
    }

    /** The sample written d samples before the latest one (read (0) is the latest write), interpolated
        towards the older neighbour. The index wraps once only: callers keep d in 0..N-2. */
    float read (float d) const noexcept
    {
        const auto n = (int32_t) buffer.size();
        const auto i = (int32_t) d;
        const float f = d - (float) i;

        int32_t k = position - 1 - i;
        if (k < 0)
            k += n;

        int32_t k2 = k - 1;
        if (k2 < 0)
            k2 += n;

        const float a = buffer[(std::size_t) k];
        const float b = buffer[(std::size_t) k2];
        return a + (b - a) * f;
    }
};
