#pragma once
// PLACEHOLDER: replaced by the building blocks.
#include <vector>
struct FractionalDelay
{
    std::vector<float> buffer;
    int position = 0;
    void resize (int n) { buffer.assign ((size_t) n, 0.0f); position = 0; }
    void clear() {}
    void write (float) {}
    float read (float) const { return 0.0f; }
};
