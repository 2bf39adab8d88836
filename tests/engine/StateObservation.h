/*
 * Takes a snapshot of a processor's normalised parameter values, preset index, pending program and
 * load mark, so that a test can compare the processor before and after a load with a single ==.
 */
#pragma once

#include "engine/OrvoProcessor.h"
#include "engine/undo/ParamUndo.h"

#include <vector>

namespace testsupport
{
/** Everything a state load may change. */
struct Observed
{
    std::vector<float> values;
    int currentPreset;
    int pendingProgram;
    bool stateLoaded;

    bool operator== (const Observed& o) const
    {
        // The comparison of values is exact: the smallest drift counts as a change, and a NaN
        // never equals itself.
        return values == o.values && currentPreset == o.currentPreset && pendingProgram == o.pendingProgram &&
               stateLoaded == o.stateLoaded;
    }
};

inline Observed observe (OrvoProcessor& p)
{
    Observed o;
    for (auto* param : p.getParameters())
        o.values.push_back (param->getValue());
    o.currentPreset = p.currentPreset;
    o.pendingProgram = p.pendingProgram.load();
    o.stateLoaded = p.paramUndo->stateLoaded.load();
    return o;
}
} // namespace testsupport
