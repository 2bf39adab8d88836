#pragma once
// PLACEHOLDER: replaced by the chorus.
struct SymphonyChorus
{
    void prepare (double) {}
    void clear() {}
    void process (float, float, float, float& l, float& r) { l = r = 0.0f; }
};
