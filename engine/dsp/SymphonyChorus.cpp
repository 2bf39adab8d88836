/*
 * Sizes and clears the chorus; the 12 ms line leaves headroom above the 8.38 ms ceiling that
 * voice() applies.
 */
#include "engine/dsp/SymphonyChorus.h"

void SymphonyChorus::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    line.resize ((int) std::ceil (sampleRate * 0.012) + 8);
    lowpass.design (12500.0, sampleRate);
    clear();
}

void SymphonyChorus::clear()
{
    line.clear();
    for (auto& section : lowpass.sections)
        section.reset();
    fastPhase = 0.0f;
    slowPhase = 0.0f;
}
