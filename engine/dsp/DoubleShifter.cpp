/*
 * Sets up and resets the two-sided pitch shifter; prepare() must run before process(), because the
 * line holds no samples until it is sized.
 */
#include "engine/dsp/DoubleShifter.h"

void DoubleShifter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    cachedCents.fill (std::numeric_limits<float>::quiet_NaN()); // the step depends on the rate
    line.resize ((int) std::ceil (sampleRate * 0.4) + 8);
    lowpass.design (12500.0, sampleRate);
    clear();
}

void DoubleShifter::clear()
{
    line.clear();
    for (auto& section : lowpass.sections)
        section.reset();
    headPhases = {initialLeftPhase, initialRightPhase};
}
