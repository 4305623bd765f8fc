/*
 * Pins down how the delay line measures distance, where it limits it and how it wraps. Distance 1
 * is the newest sample, and fractional distances interpolate between neighbours.
 */
#include "dsp/DelayLine.h"

#include <gtest/gtest.h>

using talmo::dsp::DelayLine;

TEST(DelayLine, ReadAfterWriteAtDistanceOneReturnsCurrentSample)
{
    DelayLine line;
    line.resize(16);
    for (int i = 1; i <= 5; ++i)
        line.write(static_cast<float>(i));
    EXPECT_FLOAT_EQ(line.read(1.0f), 5.0f);
    EXPECT_FLOAT_EQ(line.read(3.0f), 3.0f);
    EXPECT_FLOAT_EQ(line.read(2.5f), 3.5f);
    EXPECT_FLOAT_EQ(line.read(0.2f), 5.0f) << "distances below 1 read at 1";
}

TEST(DelayLine, DistanceIsLimitedToLengthMinusTwo)
{
    DelayLine line;
    line.resize(8);
    for (int i = 0; i < 8; ++i)
        line.write(static_cast<float>(i)); // writeIndex wraps to 0
    EXPECT_FLOAT_EQ(line.read(100.0f), line.read(6.0f));
    // The slots hold 0 to 7 and distance 1 reads 7, so distance 6 reads 2.
    EXPECT_FLOAT_EQ(line.read(6.0f), 2.0f);
}

TEST(DelayLine, TinyNegativePositionWrappingToLengthStaysInsideTheBuffer)
{
    // writeIndex - d is a tiny negative number; adding a large length rounds to exactly n in float.
    constexpr int n = 52800;
    DelayLine line;
    line.resize(n);
    for (int i = 0; i < 5; ++i)
        line.write(0.0f);
    line.buffer[0] = 0.75f;
    ASSERT_EQ(line.writeIndex, 5);
    const float d = 5.0001f;
    // Floats near 52800 are about 0.004 apart, so 52800 - 0.0001 rounds to 52800, one past the
    // last slot.
    ASSERT_EQ(static_cast<float>(line.writeIndex) - d + static_cast<float>(n), static_cast<float>(n));
    EXPECT_FLOAT_EQ(line.read(d), 0.75f) << "the position n must wrap to slot 0";
}
