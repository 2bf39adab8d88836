#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** Circular delay line with linearly interpolated reads into the past. */
struct FractionalDelay
{
    std::vector<float> buffer;
    int32_t position = 0; // slot of the next write
    int32_t length = 0;   // buffer.size(), kept apart so reads and writes need no size computation

    /** n zeroed samples; reallocates only when the capacity is too small. */
    void resize (int n);
    void clear() noexcept;

    /** A delay split into whole samples and the fraction towards the older neighbour. */
    struct Tap
    {
        int32_t whole = 0;
        float fraction = 0.0f;
    };

    static Tap split (float d) noexcept
    {
        const auto i = (int32_t) d;
        return {i, d - (float) i};
    }

    void write (float x) noexcept
    {
        buffer[(std::size_t) position] = x;

        if (++position == length)
            position = 0;
    }

    /** The sample written d samples before the latest one (read (0) is the latest write), interpolated
        towards the older neighbour. The index wraps once only: callers keep d in 0..N-2. */
    float read (float d) const noexcept { return read (split (d)); }

    /** read() for a delay split once ahead, for read positions that stay fixed; with `back`, as it read
        that many writes ago (the caller keeps back + tap.whole below the length). */
    float read (Tap tap, int32_t back = 0) const noexcept
    {
        int32_t k = position - back - 1 - tap.whole;
        if (k < 0)
            k += length;

        int32_t k2 = k - 1;
        if (k2 < 0)
            k2 += length;

        const float a = buffer[(std::size_t) k];
        const float b = buffer[(std::size_t) k2];
        return a + (b - a) * tap.fraction;
    }

    /** read (tap) as it would return at each of n samples that started `back` writes ago, with one
        write after each: out[j] is read (tap) with position - back + j. The caller makes sure that no
        sample read was overwritten in between, for instance by keeping n at most tap.whole + 1 when the
        writes come after the reads. Each value is the one read() gives. */
    void readBlock (Tap tap, float* out, int n, int back = 0) const noexcept;

    /** The gain-weighted sum of readBlock() over numTaps taps, in tap order from 0: out[j] = ((0 + gains[0]
     * read0) + gains[1] * read1) + ..., the same values as adding each tap into a zeroed out. */
    void sumReadBlocks (const Tap* taps, const float* gains, int numTaps, float* out, int n,
                        int back = 0) const noexcept;

    /** read (delays[j]) as it would return `back - j` writes ago, for j from 0 to n - 1: a run of
        reads with a delay per sample (the caller keeps back + each delay's whole part within the
        length). Each value is the one read() gives. */
    void readEach (const float* delays, float* out, int n, int back) const noexcept;

    /** readEach() with the delays offset + scale * sources[j], each worked out as that expression. */
    void readEachAround (float offset, float scale, const float* sources, float* out, int n,
                         int back) const noexcept;

    /** n writes in a row. */
    void writeBlock (const float* x, int n) noexcept;

    /** Where the next n writes go when they reach no further than the end of the buffer, else nullptr:
        a caller may store them there itself and then call skipWrites (n). */
    float* nextWrites (int n) noexcept { return position + n <= length ? buffer.data() + position : nullptr; }

    /** Moves past n writes stored through nextWrites(). */
    void skipWrites (int n) noexcept
    {
        position += n;
        if (position == length)
            position = 0;
    }
};
