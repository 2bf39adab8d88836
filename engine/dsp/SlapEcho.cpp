/*
 * Sizes and clears the slap echo; prepare() must run before tick(), as the line starts without
 * samples.
 */
#include "engine/dsp/SlapEcho.h"

#include <cmath>

void SlapEcho::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    line.resize ((int) std::ceil (sampleRate * 2.1) + 8);
    lowpass.design (12500.0, sampleRate);
    clear();
}

void SlapEcho::clear()
{
    line.clear();
    for (auto& section : lowpass.sections)
        section.reset();
}
