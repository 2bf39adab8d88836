#pragma once

#include <cstdint>

/** One factory preset: a program and the values, in their own units, of every parameter but "program"
    and "output" (a preset never touches the output level). */
struct FactoryPreset
{
    const char* name;
    std::int32_t program;
    float time, predelay, high, lpf, hpf, ltime, rtime, feedback, speed, depth, lpitch, lfine, rpitch, rfine,
        ldelay, rdelay, mix;
};

constexpr int numFactoryPresets = 18;

/** The factory presets in host program order; not grouped by program. */
extern const FactoryPreset factoryPresets[numFactoryPresets];

/** The lowest preset index whose program is the given one, or 0 when none is. */
int findPresetForProgram (int program);
