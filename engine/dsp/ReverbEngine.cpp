#include "engine/dsp/ReverbEngine.h"
// PLACEHOLDER
const ReverbVoicing hallVoicing {};
const ReverbVoicing plateVoicing {};
