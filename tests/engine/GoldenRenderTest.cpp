// The engine renders exactly what it rendered when these records were taken: every program and preset,
// 8 to 192 kHz, block sizes 1 to 4096, mono and stereo input, parameter moves, program and preset
// changes, resets and re-preparation. Each render is reduced to a 64-bit hash of its output bit
// patterns (and of the peaks it published), so any change of any sample fails its scenario.
//
// To record again after an intended change of the output: ORVO_GOLDEN_PRINT=1 orvo_tests
// --gtest_filter='GoldenRender.*' prints the table below.
#include "ProcessorRig.h"

#include "engine/FactoryPresets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace testsupport;

namespace
{
// One change made between two blocks. A scenario uses events in two ways: those in start are
// applied before the first prepareToPlay and their time is ignored, while those in events wait for
// their time.
struct Event
{
    enum Kind
    {
        parameter, // id = value (plain units)
        preset,    // setCurrentProgram (value)
        reset,     // the host's reset
        prepare    // prepareToPlay at value Hz
    };

    double atSeconds; // applied before the first block that starts at or after this time
    Kind kind;
    // Null for the kinds that do not name a parameter. It is a plain pointer, so the text must
    // outlive the event; the scenarios here use string literals.
    const char* id;
    // One float serves each kind: a plain parameter value, a preset index that apply casts to int,
    // or a rate in Hz. The rates used, such as 192000, are exact in a float.
    float value;
};

struct Scenario
{
    // The key into the record. It has to be unique, and a changed name needs a new entry even if
    // the sound stays the same.
    std::string name;
    int startPreset = 0;
    std::vector<Event> start; // parameter events applied before the first prepareToPlay
    double rate = 48000.0;
    // No size may exceed 4096, the length of the buffer in render. A 0 in the list is fine, but a
    // list of zeros alone would never advance the time, and an empty list would make the modulo in
    // render divide by zero.
    std::vector<int> blocks{512}; // block sizes, used in turn
    bool mono = false;
    float level = 0.25f;         // input level; above 1 the knee and the soft clip work
    double seconds = 0.3;        // rendered length
    double signalSeconds = 0.2;  // input, then silence for the tail
    std::vector<Event> events{}; // in time order
};

/** FNV-1a over the bytes of 32-bit patterns. */
struct Hash
{
    // The 64-bit FNV offset basis; the multiplier in add is the matching prime. The products
    // overflow on purpose, which for unsigned integers is a well-defined wrap modulo 2^64.
    std::uint64_t value = 14695981039346656037ull;

    void add (float x) noexcept
    {
        // The bits are copied and not converted, so even a change of the last bit or of the sign
        // of a zero reaches the hash. Shifting takes the low byte first whatever the byte order of
        // the machine.
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        for (int i = 0; i < 4; ++i)
        {
            value ^= (bits >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
};

/** A tone and noise, different on each side, from a generator of its own. */
struct Input
{
    std::uint32_t seed = 12345u;
    // Counts samples across blocks, so the tone runs on without a jump at a block's edge and the
    // input does not depend on how the blocks are cut.
    std::int64_t index = 0;

    // A linear congruential generator modulo 2^32. The upper 24 bits fit a float exactly, so the
    // result runs from -1 (bits 0) to 16777215 / 8388608 - 1, just under 1.
    float noise() noexcept
    {
        seed = seed * 1664525u + 1013904223u;
        return (float) (seed >> 8) / 8388608.0f - 1.0f;
    }

    void fill (juce::AudioBuffer<float>& block, int n, const Scenario& s, double rate)
    {
        for (int i = 0; i < n; ++i, ++index)
        {
            const double t = (double) index / rate;
            // This switches only what is written below. The noise is drawn in the silent part as
            // well, so the generator moves on by two numbers per sample either way.
            const bool on = t < s.signalSeconds;
            // Left draws its noise before right, in a statement of its own, which fixes the order.
            // Swapping the two would change the input and with it the recorded hashes. Tone plus
            // noise stays within 1.5, so a level of 0.25 peaks below 0.375.
            const float l =
                (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t) + 0.5f * noise();
            const float r =
                (float) std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t + 0.5) + 0.5f * noise();
            block.setSample (0, i, on ? s.level * l : 0.0f);
            // With mono input this channel holds unrelated samples that the engine must not read.
            block.setSample (1, i, s.mono ? 0.25f : (on ? s.level * r : 0.0f));
        }
    }
};

// The rate is passed by reference because a prepare event changes it for the caller too: render
// then uses the new rate for the input and for the length of a block in seconds.
void apply (OrvoProcessor& p, const Event& e, double& rate)
{
    switch (e.kind)
    {
    case Event::parameter:
        setParameter (p, e.id, e.value);
        break;
    case Event::preset:
        p.setCurrentProgram ((int) e.value);
        break;
    case Event::reset:
        p.reset();
        break;
    case Event::prepare:
        rate = (double) e.value;
        p.prepareToPlay (rate, 4096);
        break;
    }
}

// Runs one scenario on a new processor and returns the hash of its output, so no state carries
// over from one processor to the next. Events take effect between blocks, and the input is written
// into the same memory the engine then overwrites with its output.
std::uint64_t render (const Scenario& s)
{
    OrvoProcessor p;
    // If the mono layout is refused the result is 0, a value no entry of the record holds, so the
    // comparison in check fails instead of passing on a stereo render.
    if (s.mono && !useMonoInput (p))
        return 0;

    double rate = s.rate;
    p.setCurrentProgram (s.startPreset);
    // Comes after the preset and before the start events, so the output level is 0 dB whatever the
    // preset, unless a start event sets another one, as the scenarios driven past full scale do
    // with 6 dB.
    setParameter (p, "output", 0.0f);
    for (const auto& e : s.start)
        apply (p, e, rate);
    p.prepareToPlay (rate, 4096);

    juce::AudioBuffer<float> storage (2, 4096);
    juce::MidiBuffer midi;
    Input input;
    Hash hash;
    std::size_t nextEvent = 0;
    double now = 0.0;

    for (std::size_t b = 0; now < s.seconds; ++b)
    {
        // A loop and not an if, since several events may fall due within one block. Only the front
        // event is looked at, so one that is out of time order would hold back those behind it.
        while (nextEvent < s.events.size() && s.events[nextEvent].atSeconds <= now)
            apply (p, s.events[nextEvent++], rate);

        // The list is walked round and round: {64, 1, 200} gives 64, 1, 200, 64 and so on. A size
        // of 0 sends the engine an empty block and leaves the time where it was.
        const int n = s.blocks[b % s.blocks.size()];
        input.fill (storage, n, s, rate);
        // Refers to the memory of storage without copying it, so the engine sees a block of
        // exactly n samples and writes its result there. It has two channels for mono input as
        // well.
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), 2, 0, n);
        p.processBlock (block, midi);

        for (int i = 0; i < n; ++i)
        {
            // Left and right alternate sample by sample. Hashing a whole channel per block would
            // make the result depend on the block edges even for equal output.
            hash.add (block.getSample (0, i));
            hash.add (block.getSample (1, i));
        }
        // The last block is rendered in full, so the length is rounded up to whole blocks: 0.3 s
        // at 48 kHz is 14400 samples, which in blocks of 512 becomes 29 blocks or 14848 samples.
        now += (double) n / rate;
    }

    // Read once after the last block, so the hash covers the peaks as they stand at the end and
    // not their course during the render.
    hash.add (p.inputPeak.load());
    hash.add (p.leftPeak.load());
    hash.add (p.rightPeak.load());
    return hash.value;
}

// ---- Scenarios --------------------------------------------------------------------------------

const char* const programNames[] = {"hall", "plate", "slap", "symphony", "double"};

/** A preset of each program, with the Double one shifted and delayed so that its heads move. */
Scenario programScenario (int program)
{
    Scenario s;
    // Indices into the factory presets, in the order of programNames. Inserting or reordering
    // presets there would make these scenarios render something else under the same names.
    const int presets[] = {0, 3, 8, 11, 13};
    s.startPreset = presets[program];
    if (program == doubleProgram)
        s.start = {{0, Event::parameter, "lpitch", 3},
                   {0, Event::parameter, "rpitch", -5},
                   {0, Event::parameter, "ldelay", 12},
                   {0, Event::parameter, "rdelay", 30}};
    return s;
}

std::vector<Scenario> presetScenarios()
{
    std::vector<Scenario> out;
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        Scenario s;
        // Index and preset name are both part of the key, so renaming or moving a factory preset
        // makes check report a missing record.
        s.name = "preset " + std::to_string (i) + " " + factoryPresets[i].name;
        s.startPreset = i;
        s.seconds = 0.5;
        s.signalSeconds = 0.3;
        out.push_back (s);
    }
    return out;
}

std::vector<Scenario> rateScenarios()
{
    const double rates[] = {8000, 11025, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
    const std::vector<int> blockLists[] = {{512}, {64}, {1024, 17}, {4096}, {480}, {256, 255, 1}, {2048}};
    std::vector<Scenario> out;
    // Counts on across the programs, so block sizes and mono input do not stay tied to a rate. At
    // 8000 Hz the five programs have k = 0, 10, 20, 30 and 40, which picks block lists 0, 3, 6, 2
    // and 5 and mono for plate and double.
    int k = 0;
    for (int program = 0; program < 5; ++program)
        for (const double rate : rates)
        {
            auto s = programScenario (program);
            s.rate = rate;
            s.blocks = blockLists[k % 7];
            s.mono = k % 3 == 1;
            s.seconds = 0.25;
            s.signalSeconds = 0.15;
            s.name = std::string (programNames[program]) + " at " + std::to_string ((int) rate) + " Hz" +
                     (s.mono ? ", mono" : "");
            out.push_back (s);
            ++k;
        }
    return out;
}

std::vector<Scenario> blockScenarios()
{
    // Sizes from a single sample to the announced maximum, with 31, 32 and 33 around a power of
    // two. The last list mixes extremes and an empty block within one render.
    const std::vector<int> blockLists[] = {
        {1}, {2}, {31}, {32}, {33}, {100}, {511}, {4096}, {1, 4096, 7, 64, 0, 333}};
    std::vector<Scenario> out;
    for (int program = 0; program < 5; ++program)
        for (const auto& blocks : blockLists)
        {
            auto s = programScenario (program);
            s.blocks = blocks;
            s.seconds = 0.2;
            s.signalSeconds = 0.12;
            s.name = std::string (programNames[program]) + " in blocks of";
            for (const int b : blocks)
                s.name += " " + std::to_string (b);
            out.push_back (s);
        }

    // Full-scale input: the knee, the 16-bit steps at their ends and the soft clip of the wet signal.
    for (int program = 0; program < 5; ++program)
    {
        auto s = programScenario (program);
        s.level = 2.5f;
        // Appended after the events programScenario may have set, so the Double program keeps its
        // shifts and delays. Being start events, they also override the 0 dB that render sets.
        s.start.push_back ({0, Event::parameter, "mix", 1.0f});
        s.start.push_back ({0, Event::parameter, "output", 6.0f});
        s.name = std::string (programNames[program]) + " driven past full scale";
        out.push_back (s);
    }
    return out;
}

/** Every parameter of the program moves now and then, some to their ends, while audio runs. */
std::vector<Event> moves (int program, double seconds)
{
    // A parameter with the four plain values it is given in turn, one for each round through the
    // list.
    struct Move
    {
        const char* id;
        float values[4];
    };
    const Move common[] = {{"mix", {0.0f, 1.0f, 0.4f, 0.733f}},
                           {"output", {-24.0f, 6.0f, -3.3f, 0.0f}},
                           {"lpf", {1.0f, 16.1f, 4.4f, 12.0f}},
                           {"hpf", {1000.0f, 32.0f, 120.0f, 33.0f}}};
    const Move reverb[] = {{"time", {0.3f, 10.0f, 1.7f, 4.4f}},
                           {"high", {0.1f, 1.0f, 0.5f, 0.8f}},
                           {"predelay", {0.1f, 120.0f, 45.5f, 3.0f}}};
    const Move echo[] = {{"ltime", {1.0f, 1000.0f, 333.3f, 47.0f}},
                         {"rtime", {1000.0f, 1.0f, 12.5f, 280.0f}},
                         {"feedback", {0.99f, 0.0f, 0.5f, 0.3f}}};
    const Move chorus[] = {{"speed", {10.0f, 0.05f, 2.2f, 0.7f}}, {"depth", {100.0f, 0.0f, 77.0f, 13.0f}}};
    const Move doubler[] = {
        {"lpitch", {12.0f, -12.0f, 1.0f, 0.0f}}, {"lfine", {50.0f, -50.0f, 8.0f, -3.0f}},
        {"rpitch", {-12.0f, 7.0f, 0.0f, -1.0f}}, {"rfine", {-50.0f, 21.0f, -8.0f, 0.0f}},
        {"ldelay", {250.0f, 0.1f, 40.0f, 7.5f}}, {"rdelay", {0.1f, 250.0f, 3.3f, 120.0f}}};

    std::vector<Move> list (std::begin (common), std::end (common));
    // Covers both hall and plate, which share the reverb parameters. The last branch takes what
    // remains, the Double program.
    if (program <= plate)
        list.insert (list.end(), std::begin (reverb), std::end (reverb));
    else if (program == slap)
        list.insert (list.end(), std::begin (echo), std::end (echo));
    else if (program == symphony)
        list.insert (list.end(), std::begin (chorus), std::end (chorus));
    else
        list.insert (list.end(), std::begin (doubler), std::end (doubler));

    std::vector<Event> events;
    int step = 0;
    // For 0.9 s this gives 24 events, from 0.013 s to about 0.864 s. The spacing is not a multiple
    // of the block lengths, so the moves meet the blocks at varying places.
    for (double t = 0.013; t < seconds; t += 0.037, ++step)
    {
        const auto& m = list[(std::size_t) step % list.size()];
        // The remainder picks the parameter and the quotient its value. Hall has 7 parameters:
        // step 0 sets mix to 0, step 7 sets it to 1, and the last step, 23, sets lpf to its fourth
        // value, 12. The Double program has 10, so its 24 steps end early in the third round.
        events.push_back ({t, Event::parameter, m.id, m.values[(step / (int) list.size()) % 4]});
    }
    return events;
}

std::vector<Scenario> moveScenarios()
{
    std::vector<Scenario> out;
    for (int program = 0; program < 5; ++program)
    {
        for (int variant = 0; variant < 2; ++variant)
        {
            auto s = programScenario (program);
            s.rate = variant == 0 ? 44100.0 : 96000.0;
            s.blocks = variant == 0 ? std::vector<int>{128, 1, 4096, 77} : std::vector<int>{512, 333};
            s.mono = variant == 1;
            s.seconds = 0.9;
            s.signalSeconds = 0.7;
            // Needs seconds to be set already, since the events are laid out over that length.
            s.events = moves (program, s.seconds);
            s.name = std::string (programNames[program]) + " with moves at " + std::to_string ((int) s.rate) +
                     " Hz" + (s.mono ? ", mono" : "");
            out.push_back (s);
        }

        // The benchmark's sweep: the main knob's target moves every block.
        auto s = programScenario (program);
        // The three arrays are indexed by program, like programNames; hall and plate both sweep
        // their time.
        const char* knobs[] = {"time", "time", "ltime", "speed", "lpitch"};
        const float lo[] = {0.3f, 0.3f, 1.0f, 0.05f, -12.0f}, hi[] = {10.0f, 10.0f, 1000.0f, 10.0f, 12.0f};
        s.seconds = 0.6;
        s.signalSeconds = 0.6;
        // Gives 57 events, each timed for the start of a block. That relies on the scenario
        // keeping its default rate of 48000 and block size of 512; another value for either would
        // need the same change here.
        for (int b = 0; b * 512 < 0.6 * 48000; ++b)
        {
            // A triangle with a period of 40 blocks: f is 0 at b = 0, 0.5 at 10, 1 at 20 and 0.5
            // again at 30. For slap, b = 10 therefore sets ltime to 1 + 0.5 * 999 = 500.5.
            const float f = (float) ((b % 40) < 20 ? (b % 40) / 20.0 : (40 - b % 40) / 20.0);
            s.events.push_back ({b * 512 / 48000.0, Event::parameter, knobs[program],
                                 lo[program] + f * (hi[program] - lo[program])});
        }
        s.name = std::string (programNames[program]) + " with its main knob swept";
        out.push_back (s);
    }
    return out;
}

std::vector<Scenario> changeScenarios()
{
    std::vector<Scenario> out;

    Scenario cycle;
    cycle.name = "programs in turn";
    cycle.seconds = 1.2;
    cycle.signalSeconds = 1.2;
    cycle.blocks = {256};
    // Eleven changes at 0.1 to 1.1 s, to programs 1, 2, 3, 4, 0, 1 and so on, so each step to the
    // next program occurs at least twice, the one from the last back to the first included.
    for (int i = 0; i < 11; ++i)
        cycle.events.push_back ({0.1 * (i + 1), Event::parameter, "program", (float) ((i + 1) % 5)});
    out.push_back (cycle);

    // A change reversed within the fade-out still clears and fades in; a second change while one is
    // pending is not noticed until the switch.
    Scenario reversed;
    reversed.name = "a program change reversed within the fade";
    reversed.seconds = 0.5;
    reversed.blocks = {64, 1, 200};
    // The block sizes decide when a change lands. At 48 kHz the first, due at sample 2400, waits
    // for the block that starts at 2449, and its reversal, due at 2880, for the one at 2915, so
    // 466 samples lie between them.
    reversed.events = {{0.05, Event::parameter, "program", 2},
                       {0.06, Event::parameter, "program", 0},
                       {0.2, Event::parameter, "program", 4},
                       {0.21, Event::parameter, "program", 3},
                       {0.33, Event::parameter, "program", 1}};
    out.push_back (reversed);

    Scenario presets;
    presets.name = "every preset in turn, mono, 44100 Hz";
    presets.rate = 44100.0;
    presets.mono = true;
    presets.blocks = {300, 1024, 5};
    presets.seconds = 1.6;
    presets.signalSeconds = 1.6;
    // Starts at preset 5 and wraps round to end at preset 4. With 18 presets the last change comes
    // at 1.44 s; the 1.6 s leave room for 19, and a longer list would need a longer render.
    for (int i = 0; i < numFactoryPresets; ++i)
        presets.events.push_back (
            {0.08 * (i + 1), Event::preset, nullptr, (float) ((i + 5) % numFactoryPresets)});
    out.push_back (presets);

    // reset while a change is pending: the next block switches at its first sample, without a fade-out.
    Scenario pendingReset;
    pendingReset.name = "reset while a program change is pending";
    pendingReset.startPreset = 10;
    pendingReset.blocks = {128};
    pendingReset.seconds = 0.4;
    // In blocks of 128 the change is applied at sample 2432 and the reset at 2688, so two blocks
    // run in between. Moving either time, or the block size, can put the reset outside the pending
    // change.
    pendingReset.events = {{0.05, Event::parameter, "program", 4}, {0.055, Event::reset, nullptr, 0}};
    out.push_back (pendingReset);

    Scenario reprepared;
    reprepared.name = "prepared again at other rates";
    reprepared.startPreset = 3;
    reprepared.blocks = {512, 99};
    reprepared.seconds = 0.6;
    reprepared.signalSeconds = 0.6;
    // The block sizes stay the same while the rate changes, so 512 samples last 2.7 ms at 192 kHz
    // but 64 ms at 8 kHz. A program change follows each preparation, so switching is covered at
    // both rates.
    reprepared.events = {{0.1, Event::prepare, nullptr, 192000.0f},
                         {0.15, Event::parameter, "program", 2},
                         {0.3, Event::prepare, nullptr, 8000.0f},
                         {0.4, Event::parameter, "program", 0}};
    out.push_back (reprepared);

    for (const double rate : {8000.0, 192000.0})
    {
        Scenario s = cycle;
        s.name = "programs in turn at " + std::to_string ((int) rate) + " Hz";
        s.rate = rate;
        s.blocks = {rate < 10000.0 ? 37 : 1500};
        s.seconds = 0.7;
        // Keeps the first six changes, up to 0.6 s, because this render ends at 0.7 s. The blocks
        // of 37 and 1500 samples last about 4.6 and 7.8 ms at their rates.
        s.events.resize (6);
        out.push_back (s);
    }
    return out;
}

/** Long enough for every oscillator to wrap at least once and for the Double heads to cross their window. */
std::vector<Scenario> longScenarios()
{
    std::vector<Scenario> out;
    for (int program = 0; program < 5; ++program)
        for (const double rate : {8000.0, 48000.0})
        {
            auto s = programScenario (program);
            s.rate = rate;
            s.blocks = {1000};
            s.seconds = rate < 10000.0 ? 4.0 : 3.4;
            s.signalSeconds = 2.5;
            // Replaces the preset that programScenario chose, 11, so the long renders cover
            // another preset of the symphony program.
            if (program == symphony)
                s.startPreset = 10;
            // Written with one decimal, as in "4.0", to match the keys of the record;
            // std::to_string would give "4.000000".
            s.name = std::string (programNames[program]) + " for " +
                     juce::String (s.seconds, 1).toStdString() + " s at " + std::to_string ((int) rate) +
                     " Hz";
            out.push_back (s);
        }
    return out;
}

// ---- The record -------------------------------------------------------------------------------

// clang-format off
const std::map<std::string, std::uint64_t> record = {
    {"preset 0 Hall 2.6", 0xb6cd51202500d1daull},
    {"preset 1 Short Hall 1.0", 0x2e2ee1c330c6f055ull},
    {"preset 2 Long Hall 4.0", 0xc1d2771a061824fdull},
    {"preset 3 Plate 1.8", 0x34680b5e613ed03bull},
    {"preset 4 Bright Plate", 0x94f826b27e0e40aaull},
    {"preset 5 Dark Plate", 0xf0883d7d0d3aaf55ull},
    {"preset 6 Long Plate 4.0", 0x6a42e86e54824cbeull},
    {"preset 7 Slap 100/200", 0x79a57cdbf9011287ull},
    {"preset 8 Slap Repeats", 0x6f748f326a2b06daull},
    {"preset 9 Wide Slap", 0x1769d22e192d5960ull},
    {"preset 10 Symphony", 0xaa0d4641c26487bbull},
    {"preset 11 Fast Symphony", 0x2285aa17e0753cddull},
    {"preset 12 Wide Lead", 0xc497724ae6ef34d8ull},
    {"preset 13 Double", 0x64b9c0ecf467ec16ull},
    {"preset 14 Snare Hall", 0x87f33ba21d2a8714ull},
    {"preset 15 Dark Castle", 0x91edd90b6fb1c17dull},
    {"preset 16 Tight Room", 0x54eab73c86cc4ce4ull},
    {"preset 17 Long Echo", 0x76b96f1a7ee102adull},
    {"hall at 8000 Hz", 0x539a6530cbdcdba3ull},
    {"hall at 11025 Hz, mono", 0x04a781a9a4aeead1ull},
    {"hall at 22050 Hz", 0xf8f771a0c61d957cull},
    {"hall at 32000 Hz", 0x16d6c7b38d51826dull},
    {"hall at 44100 Hz, mono", 0x150abe2da0818296ull},
    {"hall at 48000 Hz", 0x4b6476ad1f380c4full},
    {"hall at 88200 Hz", 0x5da0fb29dfe8969cull},
    {"hall at 96000 Hz, mono", 0xfe6eaf313d0994faull},
    {"hall at 176400 Hz", 0xb111f76aac5fc5b3ull},
    {"hall at 192000 Hz", 0xaea3cdb7de7bba93ull},
    {"plate at 8000 Hz, mono", 0xb91a001db8439fc3ull},
    {"plate at 11025 Hz", 0x5459413fa3535ba1ull},
    {"plate at 22050 Hz", 0xcfa88f78c2bcfe5bull},
    {"plate at 32000 Hz, mono", 0xfd0be33eeac9c220ull},
    {"plate at 44100 Hz", 0xb4e0fabbf842807bull},
    {"plate at 48000 Hz", 0xcfb58c24fe67ff1full},
    {"plate at 88200 Hz, mono", 0x5b0286efb438b877ull},
    {"plate at 96000 Hz", 0x831dbc5ade73d09bull},
    {"plate at 176400 Hz", 0x6b84952ccf144a13ull},
    {"plate at 192000 Hz, mono", 0xd390667b80eccdfcull},
    {"slap at 8000 Hz", 0x38db09f1fb27e627ull},
    {"slap at 11025 Hz", 0x4e2b163e24e7d328ull},
    {"slap at 22050 Hz, mono", 0xd46daa3aa61ca087ull},
    {"slap at 32000 Hz", 0x276d71bb1c8514bfull},
    {"slap at 44100 Hz", 0x49d9723a9a8e5a6eull},
    {"slap at 48000 Hz, mono", 0x30d0659720c8a4e7ull},
    {"slap at 88200 Hz", 0xfa0cd5371a901b5full},
    {"slap at 96000 Hz", 0xabaceba2161d15a8ull},
    {"slap at 176400 Hz, mono", 0x85fc15b3367429ddull},
    {"slap at 192000 Hz", 0xf71d75f7c6a1a2a0ull},
    {"symphony at 8000 Hz", 0x6277159f1af8ff66ull},
    {"symphony at 11025 Hz, mono", 0x97f5f007df69a496ull},
    {"symphony at 22050 Hz", 0x90dcbc684aba0dc1ull},
    {"symphony at 32000 Hz", 0x5943c35040a50558ull},
    {"symphony at 44100 Hz, mono", 0x47d73459c925a7c6ull},
    {"symphony at 48000 Hz", 0xf4e636bcd3f308c3ull},
    {"symphony at 88200 Hz", 0xa3e3b1726bc97f0cull},
    {"symphony at 96000 Hz, mono", 0xf056afc2842c9fc5ull},
    {"symphony at 176400 Hz", 0x67b446f81de95804ull},
    {"symphony at 192000 Hz", 0xdcdb5c62dac2131bull},
    {"double at 8000 Hz, mono", 0x04f92aff808c309bull},
    {"double at 11025 Hz", 0x9bf4ae1a8fc6c748ull},
    {"double at 22050 Hz", 0x1c5feefbc597bd4cull},
    {"double at 32000 Hz, mono", 0x7c9166d1c91bb9b3ull},
    {"double at 44100 Hz", 0x547a5f862ba23517ull},
    {"double at 48000 Hz", 0xa9605930d74f72b6ull},
    {"double at 88200 Hz, mono", 0x1acef3fd10ec5968ull},
    {"double at 96000 Hz", 0x4b6152c5da10e9d2ull},
    {"double at 176400 Hz", 0xa27764a7af0feeb3ull},
    {"double at 192000 Hz, mono", 0x7943ed1aba40951full},
    {"hall in blocks of 1", 0x2dd22ab5a44c3f85ull},
    {"hall in blocks of 2", 0xec091681d2bf3da6ull},
    {"hall in blocks of 31", 0x91534a97349411e3ull},
    {"hall in blocks of 32", 0x7fc5b9992282f874ull},
    {"hall in blocks of 33", 0xe59bb9a0c96194c9ull},
    {"hall in blocks of 100", 0x7e5a60babe125984ull},
    {"hall in blocks of 511", 0xfc62d396c7e3e863ull},
    {"hall in blocks of 4096", 0xfb40b47df1de137cull},
    {"hall in blocks of 1 4096 7 64 0 333", 0x85e901d35202279aull},
    {"plate in blocks of 1", 0xda834116c9b45a24ull},
    {"plate in blocks of 2", 0x12495fd40dc11e1aull},
    {"plate in blocks of 31", 0x66d2c263fc727c19ull},
    {"plate in blocks of 32", 0x158755c4b0771894ull},
    {"plate in blocks of 33", 0xd7154ca66dcd5855ull},
    {"plate in blocks of 100", 0x5fcab6a3f075a3c7ull},
    {"plate in blocks of 511", 0x570d9254aab4eab3ull},
    {"plate in blocks of 4096", 0x61c750256739d283ull},
    {"plate in blocks of 1 4096 7 64 0 333", 0x10ccf7ce2eebcd6cull},
    {"slap in blocks of 1", 0xaccdd094b670008bull},
    {"slap in blocks of 2", 0x8be5d4d7b27e7d16ull},
    {"slap in blocks of 31", 0xe0bc88c4ea00a627ull},
    {"slap in blocks of 32", 0x26ce35d0ce08b919ull},
    {"slap in blocks of 33", 0xb1a7336026dc4953ull},
    {"slap in blocks of 100", 0x379ac7a43f111663ull},
    {"slap in blocks of 511", 0x8bec444761fffd85ull},
    {"slap in blocks of 4096", 0x39c8d2a17ff31005ull},
    {"slap in blocks of 1 4096 7 64 0 333", 0x01e29a6d723a83a4ull},
    {"symphony in blocks of 1", 0x6cbf5562450483ecull},
    {"symphony in blocks of 2", 0xd494bc9cf55aeeacull},
    {"symphony in blocks of 31", 0x1f46c9cb007024acull},
    {"symphony in blocks of 32", 0x25fbe2588299022cull},
    {"symphony in blocks of 33", 0xe8bc90febd28a46cull},
    {"symphony in blocks of 100", 0xa95ea34e414aa52cull},
    {"symphony in blocks of 511", 0x2cdbd0a4cff5fcecull},
    {"symphony in blocks of 4096", 0xf01dd508c147e22cull},
    {"symphony in blocks of 1 4096 7 64 0 333", 0xe67b04d583fb926cull},
    {"double in blocks of 1", 0xeda9940be4c814c4ull},
    {"double in blocks of 2", 0xcddfa39f118af7a4ull},
    {"double in blocks of 31", 0x3e82e1d7970f02a4ull},
    {"double in blocks of 32", 0xcaee1c85e1320864ull},
    {"double in blocks of 33", 0x4c5462df5cee2304ull},
    {"double in blocks of 100", 0xa622d99764cbd4e4ull},
    {"double in blocks of 511", 0xf9efb8679e860a44ull},
    {"double in blocks of 4096", 0x66c0d8b18dac7864ull},
    {"double in blocks of 1 4096 7 64 0 333", 0x26af6b3e6969ca04ull},
    {"hall driven past full scale", 0xb6a52d579da87e9full},
    {"plate driven past full scale", 0x252b1eaf8cab90d3ull},
    {"slap driven past full scale", 0x2aac464902ad14a8ull},
    {"symphony driven past full scale", 0x7f14c080115f89a7ull},
    {"double driven past full scale", 0x0ccb91b60fc5e0e2ull},
    {"hall with moves at 44100 Hz", 0x2e626f063b477928ull},
    {"hall with moves at 96000 Hz, mono", 0x155db5bb5101bdd2ull},
    {"hall with its main knob swept", 0xdc2623b7d9d734d1ull},
    {"plate with moves at 44100 Hz", 0x78eeff4d40aaa39eull},
    {"plate with moves at 96000 Hz, mono", 0x3d31f3182cd1894bull},
    {"plate with its main knob swept", 0x461a6780748313b7ull},
    {"slap with moves at 44100 Hz", 0x4d7e63c7567a9f5dull},
    {"slap with moves at 96000 Hz, mono", 0xced6fc6068de25c1ull},
    {"slap with its main knob swept", 0x586126f8527ef5c4ull},
    {"symphony with moves at 44100 Hz", 0x8d1ed35961abcaceull},
    {"symphony with moves at 96000 Hz, mono", 0xec5081c360e00d59ull},
    {"symphony with its main knob swept", 0xc9621e32921b7916ull},
    {"double with moves at 44100 Hz", 0x1e403a0ca55bbf7bull},
    {"double with moves at 96000 Hz, mono", 0xc2e71f0bf92bd757ull},
    {"double with its main knob swept", 0x50e227a5148136a9ull},
    {"hall for 4.0 s at 8000 Hz", 0xd56bd68a36a97e21ull},
    {"hall for 3.4 s at 48000 Hz", 0x41d47b9319fa13d6ull},
    {"plate for 4.0 s at 8000 Hz", 0x806704d1368410e1ull},
    {"plate for 3.4 s at 48000 Hz", 0x4ccb08b9b87171ffull},
    {"slap for 4.0 s at 8000 Hz", 0x306b3debf6872126ull},
    {"slap for 3.4 s at 48000 Hz", 0xcfd316cf9a4a0051ull},
    {"symphony for 4.0 s at 8000 Hz", 0xc04aaa446d1b3243ull},
    {"symphony for 3.4 s at 48000 Hz", 0x728206ad6c71d330ull},
    {"double for 4.0 s at 8000 Hz", 0xc4a4a4b44a3e7d16ull},
    {"double for 3.4 s at 48000 Hz", 0xaf3a5ad418ff97faull},
    {"programs in turn", 0x112333f82041d4c5ull},
    {"a program change reversed within the fade", 0x64cfc0cc631623b0ull},
    {"every preset in turn, mono, 44100 Hz", 0x3710b097cbc99d4aull},
    {"reset while a program change is pending", 0xc7e459c1ee7d73d8ull},
    {"prepared again at other rates", 0x23217adee3cc6f8eull},
    {"programs in turn at 8000 Hz", 0x753f239704127511ull},
    {"programs in turn at 192000 Hz", 0x0a3741cfb2f9d7caull},
};
// clang-format on

/** Compares each scenario's render with the record (about 2 s in Release, 3 s under AddressSanitizer). */
void check (const std::vector<Scenario>& scenarios)
{
    // Whether the variable exists is what counts, not its value: setting it to 0 prints as well.
    const bool print = std::getenv ("ORVO_GOLDEN_PRINT") != nullptr;

    for (const auto& s : scenarios)
    {
        const auto hash = render (s);
        if (print)
        {
            std::printf ("    {\"%s\", 0x%016llxull},\n", s.name.c_str(), (unsigned long long) hash);
            // A printing run compares nothing and so passes whatever the engine renders.
            continue;
        }
        const auto found = record.find (s.name);
        // A missing name ends this call, so the scenarios after it are not rendered, and the
        // iterator is not dereferenced at the end of the map. A wrong hash is only noted and the
        // loop goes on, which shows all the scenarios that changed.
        ASSERT_NE (found, record.end()) << "no record for " << s.name;
        EXPECT_EQ (hash, found->second) << s.name;
    }
}

class GoldenRender : public ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so this member exists before the test body
    // starts and until after it ends.
    KeepFonts keepFonts;
};
} // namespace

TEST_F (GoldenRender, EveryPreset)
{
    check (presetScenarios());
}

TEST_F (GoldenRender, EveryProgramAtEveryRate)
{
    check (rateScenarios());
}

TEST_F (GoldenRender, EveryProgramInBlocksOfManySizes)
{
    check (blockScenarios());
}

TEST_F (GoldenRender, EveryProgramWhileItsParametersMove)
{
    check (moveScenarios());
}

TEST_F (GoldenRender, EveryProgramOverSecondsOfItsOscillators)
{
    check (longScenarios());
}

TEST_F (GoldenRender, ProgramAndPresetChangesResetsAndNewRates)
{
    check (changeScenarios());
}
