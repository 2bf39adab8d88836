/*
 * Holds the table of factory presets and a search through it by program. A row's position is its
 * identity: the processor uses it as the host program number and saves it with the state, so
 * inserting or reordering rows would make saved numbers point at other presets. Each row fills the
 * fields of FactoryPreset by position, and the processor copies the values to the parameters of
 * the same names.
 */
#include "engine/FactoryPresets.h"

// Fields: name, program, time, predelay, high, lpf, hpf, ltime, rtime, feedback, speed, depth, lpitch, lfine,
// rpitch, rfine, ldelay, rdelay, mix.
const FactoryPreset factoryPresets[numFactoryPresets] = {
    { "Hall 2.6", 0, 2.6f, 30, 0.6f, 8, 32, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Short Hall 1.0", 0, 1, 30, 0.6f, 8, 32, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Long Hall 4.0", 0, 4, 30, 0.6f, 8, 32, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Plate 1.8", 1, 1.8f, 10, 0.7f, 10, 40, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Bright Plate", 1, 1.8f, 10, 1, 10, 40, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Dark Plate", 1, 1.8f, 10, 0.1f, 10, 40, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Long Plate 4.0", 1, 4, 10, 0.7f, 10, 40, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Slap 100/200", 2, 2.6f, 30, 0.6f, 8, 32, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Slap Repeats", 2, 2.6f, 30, 0.6f, 8, 32, 100, 200, 0.3f, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Wide Slap", 2, 2.6f, 30, 0.6f, 8, 32, 500, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Symphony", 3, 2.6f, 30, 0.6f, 8, 32, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Fast Symphony", 3, 2.6f, 30, 0.6f, 8, 32, 100, 200, 0, 3.4f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Wide Lead", 3, 2.6f, 30, 0.6f, 8, 32, 100, 200, 0, 0.1f, 77, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Double", 4, 2.6f, 30, 0.6f, 8, 32, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.2f },
    { "Snare Hall", 0, 1.2f, 35, 1, 16.1f, 32, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Dark Castle", 0, 5.8f, 80, 1, 5.5f, 32, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Tight Room", 0, 0.4f, 0.1f, 1, 16.1f, 32, 100, 200, 0, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.25f },
    { "Long Echo", 2, 2.6f, 30, 0.6f, 8, 32, 1000, 1000, 0.06f, 0.7f, 50, 0, 8, 0, -8, 0.1f, 0.1f, 0.2f },
};

// Searches from the front, so program 0 gives 0 (Hall 2.6) although Snare Hall at 14 matches too;
// programs 1 to 4 give 3, 7, 10 and 13.
int findPresetForProgram (int program)
{
    for (int i = 0; i < numFactoryPresets; ++i)
        if (factoryPresets[i].program == program)
            return i;
    // This 0 looks the same to the caller as a match on the first row.
    return 0;
}
