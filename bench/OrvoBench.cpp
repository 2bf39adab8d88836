// Processing cost of each program at 48 kHz in 512-sample stereo blocks, on one thread: the real-time
// factor (seconds of audio per second of thread CPU time) in steady state and while the program's main
// knob sweeps, and the worst single block as a share of its real-time budget.
#include "bench/PanelBench.h"
#include "engine/OrvoProcessor.h"
#include "engine/dsp/ButterworthLowpass8.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int warmUpBlocks = 100;
constexpr int measuredBlocks = 1200; // 12.8 s of audio: three full sweeps
constexpr int repetitions = 3;
constexpr double budgetSeconds = blockSize / sampleRate;

constexpr double steadyTarget = 200.0;        // real-time factor, every program
constexpr double timeSweepWorstTarget = 0.25; // worst block as a share of its budget, TIME sweeps

struct Program
{
    int index;
    const char* name;
    const char* mainKnob; // the first knob of the program's panel page
};

const Program programs[] = {{0, "Hall", "time"},
                            {1, "Plate", "time"},
                            {2, "Slap", "ltime"},
                            {3, "Symphony", "speed"},
                            {4, "Double", "lpitch"}};

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

struct Figures
{
    double realTimeFactor = 0.0;
    double worstBlockShare = 0.0;
    double medianBlockShare = 0.0;
};

void fillInput (juce::AudioBuffer<float>& block, juce::Random& random, int blockIndex)
{
    for (int i = 0; i < blockSize; ++i)
    {
        const double t = (double) (blockIndex * blockSize + i) / sampleRate;
        const float tone = 0.3f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t);
        block.setSample (0, i, tone + 0.05f * (random.nextFloat() - 0.5f));
        block.setSample (1, i, -tone + 0.05f * (random.nextFloat() - 0.5f));
    }
}

/** Sweeps the knob over its whole range and back every 4 s, moving its target every block. */
float sweepPosition (int blockIndex)
{
    const double period = 4.0 * sampleRate / blockSize;
    const double phase = std::fmod ((double) blockIndex / period, 1.0);
    return (float) (phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
}

Figures runOnce (const Program& program, bool sweep)
{
    OrvoProcessor p;
    auto* programParam = p.parameters.getParameter ("program");
    programParam->setValueNotifyingHost (programParam->convertTo0to1 ((float) program.index));
    auto* knob = p.parameters.getParameter (program.mainKnob);
    p.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);
    std::vector<double> blockSeconds;
    blockSeconds.reserve (measuredBlocks);
    double total = 0.0;

    for (int b = 0; b < warmUpBlocks + measuredBlocks; ++b)
    {
        if (sweep)
            knob->setValueNotifyingHost (sweepPosition (b));
        fillInput (block, random, b);

        const double start = threadCpuSeconds();
        p.processBlock (block, midi);
        const double spent = threadCpuSeconds() - start;

        if (b >= warmUpBlocks)
        {
            blockSeconds.push_back (spent);
            total += spent;
        }
    }

    Figures f;
    f.realTimeFactor = measuredBlocks * budgetSeconds / total;
    f.worstBlockShare = *std::max_element (blockSeconds.begin(), blockSeconds.end()) / budgetSeconds;
    std::nth_element (blockSeconds.begin(), blockSeconds.begin() + measuredBlocks / 2, blockSeconds.end());
    f.medianBlockShare = blockSeconds[(size_t) measuredBlocks / 2] / budgetSeconds;
    return f;
}

/** The best of a few repetitions: other load on the machine only ever makes a run look slower. */
Figures run (const Program& program, bool sweep)
{
    Figures best;
    for (int r = 0; r < repetitions; ++r)
    {
        const auto f = runOnce (program, sweep);
        if (r == 0 || f.realTimeFactor > best.realTimeFactor)
            best = f;
    }
    return best;
}
// ---- Fixed renders for an instruction count (tools/count-instructions.sh) -----------------------

constexpr int countedBlocks = 94; // about 1 s of audio

/** A fixed steady render of one program; only processBlock is counted. */
int renderForCount (const Program& program)
{
    OrvoProcessor p;
    auto* programParam = p.parameters.getParameter ("program");
    programParam->setValueNotifyingHost (programParam->convertTo0to1 ((float) program.index));
    p.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);
    for (int b = 0; b < countedBlocks; ++b)
    {
        fillInput (block, random, b);
        p.processBlock (block, midi);
    }
    return countedBlocks * blockSize;
}

/** What the definition makes every Symphony sample compute whatever the code: six sines and the
    eighth-order low-pass. The arguments are worked out ahead, outside the counted function, and the
    low-pass runs over the block first (it does not depend on the sines) in its four-lane form: the
    cheapest arrangement of this work known here, so the count is a floor. */
__attribute__ ((noinline)) float symphonyFixedWork (const float* x, float* filtered, const float* arguments, int n,
                                                    ButterworthLowpass8 lowpass)
{
    lowpass.process (x, filtered, n);

    float sink = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float* a = arguments + 6 * i;
        sink += filtered[i] + std::sin (a[0]) + std::sin (a[1]) + std::sin (a[2]) + std::sin (a[3])
                + std::sin (a[4]) + std::sin (a[5]);
    }
    return sink;
}

/** The same for Double: two exponentials, two remainders and the low-pass. */
__attribute__ ((noinline)) float doubleFixedWork (const float* x, float* filtered, const float* arguments, int n,
                                                  ButterworthLowpass8 lowpass)
{
    lowpass.process (x, filtered, n);

    constexpr float window = 0.05154f;
    float sink = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float* a = arguments + 4 * i;
        sink += filtered[i] + std::pow (2.0f, a[0]) + std::pow (2.0f, a[1]) + std::fmod (a[2], window)
                + std::fmod (a[3], window);
    }
    return sink;
}

/** Runs the fixed work of a program over as many samples as renderForCount, with the arguments that
    program's default settings give; only the *FixedWork function is counted. */
int fixedWorkForCount (const Program& program)
{
    const int n = countedBlocks * blockSize;
    std::vector<float> x ((size_t) n), filtered ((size_t) n), arguments;
    juce::Random random (1);
    for (auto& v : x)
        v = 0.1f * (random.nextFloat() - 0.5f);

    ButterworthLowpass8 lowpass;
    lowpass.design (12500.0, sampleRate);
    const float fsf = (float) sampleRate;
    volatile float sink = 0.0f;

    if (program.index == 3)
    {
        constexpr float twoPi = 6.28318530717958647692f, toRadians = 0.0174533f;
        const float offsets[] = {121.0f, 98.0f, 255.0f, 233.0f, 345.0f, 323.0f};
        const float fastRate = 0.7f * 0.94f, slowRate = fastRate / 10.8f;
        float fast = 0.0f, slow = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            fast += fastRate / fsf;
            fast -= fast >= 1.0f ? 1.0f : 0.0f;
            slow += slowRate / fsf;
            slow -= slow >= 1.0f ? 1.0f : 0.0f;
            for (int v = 0; v < 6; ++v)
                arguments.push_back (twoPi * (v % 2 == 0 ? fast : slow) + offsets[v] * toRadians);
        }
        sink = symphonyFixedWork (x.data(), filtered.data(), arguments.data(), n, lowpass);
    }
    else if (program.index == 4)
    {
        // The default fine tuning, +8 and -8 cents; phases as they move from their start.
        float phases[] = {0.02671f, 0.02033f};
        const float cents[] = {8.0f, -8.0f};
        for (int i = 0; i < n; ++i)
        {
            for (int side = 0; side < 2; ++side)
                arguments.push_back (cents[side] / 1200.0f);
            for (int side = 0; side < 2; ++side)
            {
                phases[side] -= (std::pow (2.0f, cents[side] / 1200.0f) - 1.0f) / fsf;
                arguments.push_back (phases[side]);
            }
        }
        sink = doubleFixedWork (x.data(), filtered.data(), arguments.data(), n, lowpass);
    }
    juce::ignoreUnused (sink);
    return n;
}
} // namespace

/** Arguments, for profiling one run: a program name and optionally "steady" or "sweep". For the
    instruction count: "count" or "fixed-work" and a program name, which render without timing. */
int main (int argc, char** argv)
{
    const juce::String onlyProgram = argc > 1 ? argv[1] : "";
    const juce::String onlyRun = argc > 2 ? argv[2] : "";

    juce::ScopedJuceInitialiser_GUI juce; // the parameter tree needs a message manager

    if (onlyProgram == "count" || onlyProgram == "fixed-work")
    {
        for (const auto& program : programs)
            if (onlyRun.equalsIgnoreCase (program.name))
            {
                const int samples = onlyProgram == "count" ? renderForCount (program) : fixedWorkForCount (program);
                std::printf ("samples %d\n", samples);
                return 0;
            }
        return 1;
    }

    std::printf ("Orvodeck benchmark: %.0f Hz, %d-sample stereo blocks, one thread, thread CPU time\n",
                 sampleRate, blockSize);
    std::printf ("budget per block %.3f ms; %d blocks measured per run after %d warm-up blocks; each figure is\n"
                 "from the fastest of %d runs\n\n",
                 budgetSeconds * 1000.0, measuredBlocks, warmUpBlocks, repetitions);
    std::printf ("%-9s %-16s %14s %16s %16s\n", "program", "run", "real-time x", "median block %",
                 "worst block %");

    int met = 0, missed = 0;
    const auto judge = [&] (bool ok)
    {
        (ok ? met : missed)++;
        return ok ? "ok" : "MISSED";
    };

    for (const auto& program : programs)
    {
        if (onlyProgram.isNotEmpty() && ! onlyProgram.equalsIgnoreCase (program.name))
            continue;

        if (onlyRun != "sweep")
        {
            const auto steady = run (program, false);
            std::printf ("%-9s %-16s %14.1f %16.3f %16.3f   target >= %.0fx: %s\n", program.name, "steady",
                         steady.realTimeFactor, steady.medianBlockShare * 100.0,
                         steady.worstBlockShare * 100.0, steadyTarget,
                         judge (steady.realTimeFactor >= steadyTarget));
        }

        if (onlyRun == "steady")
            continue;
        const auto swept = run (program, true);
        const juce::String label = juce::String (program.mainKnob).toUpperCase() + " sweep";
        std::printf ("%-9s %-16s %14.1f %16.3f %16.3f", program.name, label.toRawUTF8(), swept.realTimeFactor,
                     swept.medianBlockShare * 100.0, swept.worstBlockShare * 100.0);
        if (juce::String (program.mainKnob) == "time")
            std::printf ("   target worst < %.0f%%: %s", timeSweepWorstTarget * 100.0,
                         judge (swept.worstBlockShare < timeSweepWorstTarget));
        std::printf ("\n");
    }

    std::printf ("\ninstructions per sample of a fixed render (deterministic, on demand): tools/count-instructions.sh\n");

    runPanelBench();

    // Worded so that no test runner mistakes it for a test summary: these are speed figures.
    std::printf ("\nspeed targets met: %d of %d\n", met, met + missed);
    return 0;
}
