/*
 * Sizes and zeroes the all-pass buffer; resize with n above zero must precede any tick.
 */
#include "engine/dsp/AllpassDelay.h"

#include <algorithm>

void AllpassDelay::resize (int n)
{
    buffer.assign ((size_t) std::max (n, 0), 0.0f);
    length = (int32_t) buffer.size();
    position = 0;
}

void AllpassDelay::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    position = 0;
}
