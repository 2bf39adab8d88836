#pragma once

#include <array>

/** The constant settings that turn the reverb network into one of its two programs. */
struct ReverbVoicing
{
    struct EarlyTap
    {
        float timeMs;
        float gain;
    };

    const char* name;
    float size;        // scale of the eight line lengths
    float tankDelayMs; // where the network input is taken from the early line
    float hfLossBase;  // dB per second of line delay at high = 1
    float hfLossSlope; // extra dB per second per unit of -ln (high)
    float wetGainAtReference;
    float referenceTime;     // s
    float gainExponentBelow; // wet-gain exponent for times below the reference
    float gainExponentAbove; // ... and at or above it
    float shelfGainDb;       // 110 Hz output low shelf
    float highPassHz;        // output high-pass
    float tapMix;            // weight of the inner line taps in the late output
    float decayScale;        // factor on the reverb time for the line gains
    float modulationDepth;   // samples at 48 kHz
    std::array<EarlyTap, 5> earlyLeft;
    std::array<EarlyTap, 5> earlyRight;
};

extern const ReverbVoicing hallVoicing;
extern const ReverbVoicing plateVoicing;
