#pragma once
// PLACEHOLDER: replaced by the slap echo.
struct SlapEcho
{
    void prepare (double) {}
    void clear() {}
    void tick (float, float, float, float, float& l, float& r) { l = r = 0.0f; }
};
