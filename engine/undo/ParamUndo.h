#pragma once
// PLACEHOLDER: replaced by the parameter undo.
#include <juce_audio_processors/juce_audio_processors.h>
class OrvoProcessor;
namespace zelk
{
class ParamUndo
{
public:
    explicit ParamUndo (OrvoProcessor&) {}
};
} // namespace zelk
