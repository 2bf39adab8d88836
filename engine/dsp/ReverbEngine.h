#pragma once

#include "engine/dsp/AllpassDelay.h"
#include "engine/dsp/BiquadTdf2.h"
#include "engine/dsp/FractionalDelay.h"
#include "engine/dsp/OnePole.h"
#include "engine/dsp/ReverbVoicing.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

/** Eight-line feedback delay network with early reflections, input diffusion, modulated lines,
    frequency-dependent decay and output filters. The state is public so that its sizing and decay
    figures can be inspected; only the member functions change it. */
class ReverbEngine
{
public:
    static constexpr int numLines = 8;
    static constexpr int numDiffusers = 4;
    static constexpr int numOscillators = 4;

    /** Sizes every buffer for the rate and applies the Hall voicing. Allocates. */
    void prepare (double newSampleRate);

    /** Silences the engine; settings, gains and coefficients stay. */
    void clear() noexcept;

    /** Applies a voicing and clears the engine; a no-op for the current voicing unless forced. */
    void setVoicing (const ReverbVoicing& v, bool force);

    /** Per-line gains and damping and the wet gain for a reverb time (s) and high ratio. Cached: it
        recomputes only after a voicing change or when either value moved, and the damping only when
        the high value moved. */
    void setDecay (float time, float high) noexcept;

    /** One input sample in, one wet sample per channel out. */
    void tick (float x, float& left, float& right) noexcept;

    /** setDecay (time[j], high[j]) and tick (x[j]) for each of n samples; the same output. */
    void process (const float* x, const float* time, const float* high, float* left, float* right,
                  int n) noexcept;

    double sampleRate = 48000.0;
    int32_t lineCapacity = 2000;
    const ReverbVoicing* voicing = &hallVoicing;
    std::array<FractionalDelay, numLines> lines;
    std::array<float, numLines> lineLengths{};
    std::array<float, numLines> lineGains{};
    std::array<float, numLines> dampingCoefficients{};
    std::array<float, numLines> dampingStates{};
    std::array<AllpassDelay, numDiffusers> diffusers;
    FractionalDelay earlyLine;
    std::array<float, numOscillators> lfoPhases{};
    float modulationDepth = 6.0f;
    float wetGain = 1.0f;
    float lastTime = -1.0f;
    float lastHigh = -1.0f;
    bool decayDirty = true;
    BiquadTdf2 outputLowpass[2][2]; // [channel][section], left then right
    BiquadTdf2 lowShelf[2];
    BiquadTdf2 highPass[2];

    /** Line lengths and diffuser lengths in samples at 48 kHz. */
    static constexpr int baseLineLengths[numLines] = {601, 743, 887, 1031, 1193, 1361, 1523, 1709};
    static constexpr int baseDiffuserLengths[numDiffusers] = {101, 167, 241, 317};

    /** Oscillator rates in Hz, for lines 1, 3, 5 and 7. */
    static constexpr float lfoRates[numOscillators] = {0.31f, 0.47f, 0.59f, 0.73f};

    /** Read positions and phase steps that depend on the rate and voicing only, worked out once in
        setVoicing() with the expressions tick() would otherwise evaluate every sample. */
    static constexpr int maxEarlyTaps = 10;
    std::array<FractionalDelay::Tap, maxEarlyTaps> earlyTaps{}; // non-zero taps, left ones first
    std::array<float, maxEarlyTaps> earlyTapGains{};
    int numEarlyLeft = 0;
    int numEarlyTaps = 0;
    FractionalDelay::Tap tankTap;
    std::array<FractionalDelay::Tap, numLines> lineTaps{};  // unmodulated line ends
    std::array<FractionalDelay::Tap, numLines> innerTaps{}; // 0.37 of each line
    std::array<float, numOscillators> lfoIncrements{};

    /** The longest run that process() works out stage by stage: no line read in it reaches a sample
        written within it, nor does any early read reach a slot that the run's early writes reuse. */
    int longestRun = 1;

private:
    static constexpr int maxRun = 128;
    static constexpr int maxOutputRun = 256;

    /** Per-sample values of one run, kept here rather than on the audio thread's stack; the early and
        late sums of several runs gather for the output filters. Every row starts on a 16-byte boundary. */
    struct alignas (16) Run
    {
        float u[maxRun];
        float sines[numOscillators][maxRun]; // each oscillator's phase and then its sine
        float r[numLines][maxRun], t[numLines][maxRun], y[numLines][maxRun], w[numLines][maxRun];
        float gains[maxRun][numLines], damping[maxRun][numLines], wet[maxRun];
        float early[2][maxOutputRun], late[2][maxOutputRun];
    };
    Run run;

    void updateReadPositions() noexcept;
    void oscillate (int n) noexcept;
    void processRun (const float* x, const float* time, const float* high, float* early[2], float* late[2],
                     int n) noexcept;
    void filterOutputs (float* left, float* right, int n) noexcept;
};

inline void ReverbEngine::tick (float x, float& left, float& right) noexcept
{
    constexpr float twoPi = 6.283185307179586f;
    const ReverbVoicing& v = *voicing;

    earlyLine.write (x);

    float earlyL = 0.0f, earlyR = 0.0f;

    for (int j = 0; j < numEarlyLeft; ++j)
        earlyL += earlyTapGains[(std::size_t) j] * earlyLine.read (earlyTaps[(std::size_t) j]);

    for (int j = numEarlyLeft; j < numEarlyTaps; ++j)
        earlyR += earlyTapGains[(std::size_t) j] * earlyLine.read (earlyTaps[(std::size_t) j]);

    float u = earlyLine.read (tankTap);

    for (auto& diffuser : diffusers)
        u = diffuser.tick (u);

    // Read before this sample's write: a line of length L recirculates after L + 1 samples.
    float r[numLines];

    if (modulationDepth > 0.0f)
    {
        for (int k = 0; k < numOscillators; ++k)
        {
            float& phase = lfoPhases[(std::size_t) k];
            phase += lfoIncrements[(std::size_t) k];

            if (phase >= 1.0f)
                phase -= 1.0f;

            const int i = 2 * k + 1;
            const float d = lineLengths[(std::size_t) i] + modulationDepth * std::sin (twoPi * phase);
            r[i] = lines[(std::size_t) i].read (d);
            r[i - 1] = lines[(std::size_t) (i - 1)].read (lineTaps[(std::size_t) (i - 1)]);
        }
    }
    else
    {
        for (int i = 0; i < numLines; ++i)
            r[i] = lines[(std::size_t) i].read (lineTaps[(std::size_t) i]);
    }

    float y[numLines], t[numLines];

    for (int i = 0; i < numLines; ++i)
    {
        float& state = dampingStates[(std::size_t) i];
        state = r[i] + dampingCoefficients[(std::size_t) i] * (state - r[i]);
        y[i] = state;
        t[i] = lines[(std::size_t) i].read (innerTaps[(std::size_t) i]);
    }

    const float m = 2.0f * (y[0] + y[1] + y[2] + y[3] + y[4] + y[5] + y[6] + y[7]) * 0.125f;

    for (int i = 0; i < numLines; ++i)
    {
        const float feedback = (m - y[i]) * lineGains[(std::size_t) i];
        lines[(std::size_t) i].write ((i & 1) == 0 ? feedback + 0.35f * u : feedback - 0.35f * u);
    }

    const float lateL = 0.25f * wetGain *
                        (v.tapMix * (-t[0] - t[1] + t[2] - t[3] + t[4] + t[5] + t[6] + t[7]) +
                         (y[0] + y[1] - y[2] + y[3] - y[4] + y[5] + y[6] - y[7]));
    const float lateR = 0.25f * wetGain *
                        (v.tapMix * (t[0] + t[1] + t[2] + t[3] - t[4] - t[5] - t[6] + t[7]) +
                         (y[0] - y[1] + y[2] + y[3] + y[4] - y[5] + y[6] - y[7]));

    float a = lowShelf[0].tick (lateL);
    a = a + earlyL;
    a = outputLowpass[0][0].tick (a);
    a = outputLowpass[0][1].tick (a);
    left = highPass[0].tick (a);

    float b = lowShelf[1].tick (lateR);
    b = b + earlyR;
    b = outputLowpass[1][0].tick (b);
    b = outputLowpass[1][1].tick (b);
    right = highPass[1].tick (b);
}
