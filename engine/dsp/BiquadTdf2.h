#pragma once
// PLACEHOLDER: replaced by the building blocks.
struct BiquadTdf2
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f, s1 = 0.0f, s2 = 0.0f;
    float tick (float x) { return x; }
    void reset() { s1 = s2 = 0.0f; }
    void setPassThrough() {}
};
