/*
 * Sizes and silences the circular buffer; both paths restart writing at slot 0, and length mirrors
 * the buffer size.
 */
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
