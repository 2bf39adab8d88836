#include "engine/dsp/ButterworthLowpass8.h"

void ButterworthLowpass8::design (double cutoffHz, double sampleRate)
{
    // alpha = sin w0 / d per section; d = 2q, so halving d gives the section's q exactly.
    static constexpr double divisors[] = {1.0196, 1.2026, 1.8, 5.1258};

    for (std::size_t i = 0; i < sections.size(); ++i)
        makeLowOrHighPass (sections[i], true, cutoffHz, divisors[i] * 0.5, sampleRate);
}
