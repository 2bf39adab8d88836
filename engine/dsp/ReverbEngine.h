#pragma once
// PLACEHOLDER: replaced by the reverb network.
struct ReverbVoicing {};
extern const ReverbVoicing hallVoicing;
extern const ReverbVoicing plateVoicing;
class ReverbEngine
{
public:
    void prepare (double) {}
    void clear() {}
    void setVoicing (const ReverbVoicing&, bool) {}
    void setDecay (float, float) {}
    void tick (float, float& l, float& r) { l = r = 0.0f; }
};
