/*
 * Pins down how a circular delay line counts its delays: 0 is the newest sample, and fractions
 * interpolate linearly towards older ones. The tests write short ramps whose reads can be worked
 * out by hand, then check wrapping, clearing and resizing. The last one drives two lines side by
 * side to hold the block calls to the single-sample ones.
 */
#include "engine/dsp/FractionalDelay.h"

#include <gtest/gtest.h>

TEST (FractionalDelay, InterpolatedReadsIntoThePast)
{
    FractionalDelay line;
    line.resize (8);
    for (float x : {1.0f, 2.0f, 3.0f})
        line.write (x);

    const struct
    {
        // 0.25 gives 3 + (2 - 3) * 0.25 = 2.75. 2.5 lies halfway between the 1 and a slot still
        // zero from resize(), hence 0.5.
        float delay, expected;
    } cases[] = {{0.0f, 3.0f}, {1.0f, 2.0f}, {0.25f, 2.75f}, {1.5f, 1.5f}, {2.0f, 1.0f}, {2.5f, 0.5f}};

    for (const auto& c : cases)
        EXPECT_EQ (line.read (c.delay), c.expected) << c.delay;
}

TEST (FractionalDelay, ReadsWrapAroundTheBuffer)
{
    FractionalDelay line;
    line.resize (4);
    for (int i = 1; i <= 6; ++i) // 5 and 6 overwrite 1 and 2
        line.write ((float) i);

    // The position is the slot written next: six writes into four slots leave it at 6 - 4 = 2.
    EXPECT_EQ (line.position, 2);
    EXPECT_EQ (line.read (0.0f), 6.0f);
    EXPECT_EQ (line.read (1.0f), 5.0f);
    EXPECT_EQ (line.read (1.5f), 4.5f);
    EXPECT_EQ (line.read (2.0f), 4.0f);
    EXPECT_EQ (line.read (2.75f), 3.25f);
}

TEST (FractionalDelay, ClearAndResizeZeroTheLine)
{
    FractionalDelay line;
    EXPECT_TRUE (line.buffer.empty());
    EXPECT_EQ (line.position, 0);

    line.resize (16);
    for (int i = 0; i < 5; ++i)
        line.write (1.0f);

    line.clear();
    EXPECT_EQ (line.position, 0);
    for (float d : {0.0f, 3.5f, 14.0f})
        EXPECT_EQ (line.read (d), 0.0f);

    for (int i = 0; i < 5; ++i)
        line.write (1.0f);
    const float* storage = line.buffer.data();

    line.resize (10); // within capacity: same storage, zeroed
    EXPECT_EQ (line.buffer.size(), 10u);
    EXPECT_EQ (line.position, 0);
    EXPECT_EQ (line.buffer.data(), storage);
    for (float x : line.buffer)
        EXPECT_EQ (x, 0.0f);

    // Growing back to 16 fits the capacity the vector kept when it shrank, so the storage does not
    // move.
    line.resize (16);
    EXPECT_EQ (line.buffer.data(), storage);
    EXPECT_EQ (line.buffer.size(), 16u);
}

TEST (FractionalDelay, BlockReadsAndWritesGiveTheSampleBySampleValues)
{
    // Runs that cross the end of the buffer, with the reads ahead of or after the writes of the run.
    struct Case
    {
        float delay;
        int run;
    };
    const Case cases[] = {{1.0f, 2}, {1.25f, 2}, {3.5f, 4}, {5.0f, 5}, {0.0f, 1}, {2.0f, 3}};
    for (const auto& c : cases)
    {
        FractionalDelay single, block;
        single.resize (7);
        block.resize (7);
        const auto tap = FractionalDelay::split (c.delay);
        float x = 0.37f;
        for (int round = 0; round < 9; ++round)
        {
            float ahead[8], after[8], expected[8], written[8];
            // Reading a whole run before its writes works because each delay is at least run - 1:
            // with delay 2 and run 3, the third read wants the sample that was newest before the
            // run.
            block.readBlock (tap, ahead, c.run);
            for (int j = 0; j < c.run; ++j)
            {
                expected[j] = single.read (c.delay);
                x = x * -1.3f + 0.11f;
                written[j] = x;
                single.write (x);
            }
            block.writeBlock (written, c.run);
            // The last argument looks back past the samples just written, so the same delays are
            // found again.
            block.readBlock (tap, after, c.run, c.run);
            for (int j = 0; j < c.run; ++j)
            {
                EXPECT_EQ (ahead[j], expected[j])
                    << "delay " << c.delay << " round " << round << " sample " << j;
                if (c.delay + 1.0f <
                    7.0f - (float) c.run) // after the writes only while nothing read was overwritten
                    EXPECT_EQ (after[j], expected[j]) << "delay " << c.delay << " round " << round;
            }
            EXPECT_EQ (block.position, single.position);
        }
    }
}
