// Factory presets as host programs: the table, applying a preset and the program hand-over to the editor.
#include "engine/FactoryPresets.h"
#include "engine/OrvoProcessor.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
// The ids that a preset sets, in the order it sets them, with the record field for each.
struct PresetField
{
    const char* id;
    // A pointer to member, so one loop can read the same column from whichever table row it has,
    // as preset.*f.field.
    float FactoryPreset::*field;
};

// "program" and "output" are left out on purpose: the tests check the program separately as an
// integer, and a preset must not touch the output. The order matters, because the gesture test
// compares the event log with it.
const PresetField presetFields[] = {
    { "time", &FactoryPreset::time },     { "predelay", &FactoryPreset::predelay },
    { "high", &FactoryPreset::high },     { "lpf", &FactoryPreset::lpf },
    { "hpf", &FactoryPreset::hpf },       { "ltime", &FactoryPreset::ltime },
    { "rtime", &FactoryPreset::rtime },   { "feedback", &FactoryPreset::feedback },
    { "speed", &FactoryPreset::speed },   { "depth", &FactoryPreset::depth },
    { "lpitch", &FactoryPreset::lpitch }, { "lfine", &FactoryPreset::lfine },
    { "rpitch", &FactoryPreset::rpitch }, { "rfine", &FactoryPreset::rfine },
    { "ldelay", &FactoryPreset::ldelay }, { "rdelay", &FactoryPreset::rdelay },
    { "mix", &FactoryPreset::mix },
};

// Written out again instead of read from factoryPresets, so a renamed or moved row fails a test.
// The numeric presets used below count along this list: 5 is "Dark Plate", 16 is "Tight Room".
const char* const presetNames[numFactoryPresets] = {
    "Hall 2.6",       "Short Hall 1.0", "Long Hall 4.0", "Plate 1.8",   "Bright Plate", "Dark Plate",
    "Long Plate 4.0", "Slap 100/200",   "Slap Repeats",  "Wide Slap",   "Symphony",     "Fast Symphony",
    "Wide Lead",      "Double",         "Snare Hall",    "Dark Castle", "Tight Room",   "Long Echo",
};

// Gives the value in the parameter's own units, not 0 to 1. The id must exist, since an unknown
// one yields a null pointer that is dereferenced here.
float raw (OrvoProcessor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

void setPlain (OrvoProcessor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    // The setter expects a normalised value, hence the conversion first.
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// A snapshot in the processor's parameter order, so two of them can be compared element by
// element.
std::vector<float> normalisedValues (OrvoProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (param->getValue());
    return values;
}

int indexOf (OrvoProcessor& p, const char* id)
{
    return p.parameters.getParameter (id)->getParameterIndex();
}

/** Records every value change and gesture of every parameter, with pendingProgram at that moment. */
struct EventLog : juce::AudioProcessorParameter::Listener
{
    struct Event
    {
        char kind; // 'b'egin, 'v'alue, 'e'nd
        int index;
        // Read inside the callback, which shows whether the mark was already set when the
        // parameter moved.
        int pending;
    };

    explicit EventLog (OrvoProcessor& p) : processor (p)
    {
        for (auto* param : processor.getParameters())
            param->addListener (this);
    }

    // The processor outlives the log, and one test attaches several logs in turn to the same
    // processor, so each must unregister itself.
    ~EventLog() override
    {
        for (auto* param : processor.getParameters())
            param->removeListener (this);
    }

    void parameterValueChanged (int index, float) override
    {
        // Callbacks arrive on the thread that sets the parameter and nothing locks the vector, so
        // apply presets on the thread that reads the log.
        events.push_back ({ 'v', index, processor.pendingProgram.load() });
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ({ starting ? 'b' : 'e', index, processor.pendingProgram.load() });
    }

    OrvoProcessor& processor;
    std::vector<Event> events;
};
} // namespace

TEST (FactoryPresets, TheHostSeesEighteenProgramsByName)
{
    OrvoProcessor p;
    ASSERT_EQ (p.getNumPrograms(), 18);
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        EXPECT_EQ (p.getProgramName (i), presetNames[i]) << i;
        // Both sides are plain C strings, where == would compare addresses.
        EXPECT_STREQ (factoryPresets[i].name, presetNames[i]);
    }

    for (int outside : { 18, -1, INT_MAX, INT_MIN })
        EXPECT_TRUE (p.getProgramName (outside).isEmpty()) << outside;
}

TEST (FactoryPresets, FirstPresetOfEachProgram)
{
    // Pairs of program and expected preset index. Programs 5 and -1 expect preset 0, whose own
    // program is 0: a number without a match falls back to the first row.
    const std::pair<int, int> cases[] = { { 0, 0 },  { 1, 3 }, { 2, 7 }, { 3, 10 },
                                          { 4, 13 }, { 5, 0 }, { -1, 0 } };
    for (const auto& [program, expected] : cases)
        EXPECT_EQ (findPresetForProgram (program), expected) << "program " << program;
}

TEST (FactoryPresets, FirstPresetHoldsTheParameterDefaults)
{
    OrvoProcessor p;
    for (const auto& f : presetFields)
    {
        auto* param = p.parameters.getParameter (f.id);
        // The default is stored normalised while the table holds plain units.
        const float defaultPlain = param->convertFrom0to1 (param->getDefaultValue());
        EXPECT_FLOAT_EQ (factoryPresets[0].*f.field, defaultPlain) << f.id;
    }
    EXPECT_EQ (factoryPresets[0].program, 0);
}

// The tolerance scales with the value but never drops below 1e-4: a field of 4.0 may be off by
// 0.0004, one of 0.5 by 0.0001.
TEST (FactoryPresets, EveryPresetSetsItsValuesAndLeavesOutputAlone)
{
    OrvoProcessor p;
    // Set once before the loop, so a change made by any preset still shows in the checks that
    // follow.
    setPlain (p, "output", -7.5f);

    // Apply them in reverse so each one moves away from the previous one's values.
    for (int i = numFactoryPresets; --i >= 0;)
    {
        p.setCurrentProgram (i);
        const auto& preset = factoryPresets[i];
        EXPECT_EQ (p.getCurrentProgram(), i);
        EXPECT_EQ (p.currentPreset, i);
        EXPECT_EQ (raw (p, "program"), (float) preset.program) << preset.name;

        // Every value of the table lies on its parameter's grid, so it arrives unchanged.
        for (const auto& f : presetFields)
            EXPECT_NEAR (raw (p, f.id), preset.*f.field,
                         1.0e-4f * std::max (1.0f, std::abs (preset.*f.field)))
                << preset.name << " " << f.id;

        EXPECT_NEAR (raw (p, "output"), -7.5f, 1.0e-5f) << preset.name;
    }
}

TEST (FactoryPresets, TightRoomUsesTheLowestPredelayAndAnOpenLowPass)
{
    OrvoProcessor p;
    p.setCurrentProgram (16);
    // Exact comparisons, because the normalised ends of the range are exactly 0 and 1.
    EXPECT_EQ (p.parameters.getParameter ("predelay")->getValue(), 0.0f);
    EXPECT_EQ (p.parameters.getParameter ("lpf")->getValue(), 1.0f);
    EXPECT_EQ (p.parameters.getParameter ("lpf")->getCurrentValueAsText(), "THRU");
}

TEST (FactoryPresets, IndicesOutsideTheTableChangeNothing)
{
    OrvoProcessor p;
    p.setCurrentProgram (4);
    setPlain (p, "output", 3.0f);
    // Set after the preset, which may itself write the mark. Preset 4, the moved output and this
    // mark give a rejected index a state it could visibly disturb.
    p.pendingProgram = 3;
    const auto before = normalisedValues (p);

    for (int outside : { 18, 19, -1, INT_MAX, INT_MIN })
    {
        EventLog log (p);
        p.setCurrentProgram (outside);
        // Catches a gesture that rewrites the same value, which the snapshot comparison would
        // miss.
        EXPECT_TRUE (log.events.empty()) << outside;
        EXPECT_EQ (normalisedValues (p), before) << outside;
        EXPECT_EQ (p.currentPreset, 4) << outside;
        EXPECT_EQ (p.pendingProgram.load(), 3) << outside;
    }
}

TEST (FactoryPresets, EachParameterGetsItsOwnGestureInTheFixedOrder)
{
    OrvoProcessor p;
    EventLog log (p);
    p.setCurrentProgram (8);

    // The program goes first, then the 17 fields: 18 ids in all.
    std::vector<const char*> order{ "program" };
    for (const auto& f : presetFields)
        order.push_back (f.id);

    // 18 ids with begin, value and end make 54 events, so an extra notification, such as one for
    // "output", fails here. It must stop the test, because the loop indexes the log by this size.
    ASSERT_EQ (log.events.size(), order.size() * 3);
    // Events come in threes: for k = 1, "time", they are entries 3, 4 and 5.
    for (size_t k = 0; k < order.size(); ++k)
    {
        const int index = indexOf (p, order[k]);
        EXPECT_EQ (log.events[3 * k].kind, 'b') << order[k];
        EXPECT_EQ (log.events[3 * k].index, index) << order[k];
        EXPECT_EQ (log.events[3 * k + 1].kind, 'v') << order[k];
        EXPECT_EQ (log.events[3 * k + 1].index, index) << order[k];
        EXPECT_EQ (log.events[3 * k + 2].kind, 'e') << order[k];
        EXPECT_EQ (log.events[3 * k + 2].index, index) << order[k];
    }
}

TEST (FactoryPresets, ProgramIsHandedToTheEditorBeforeAnyParameterMoves)
{
    struct Case
    {
        int startPreset; // applied first, then pendingProgram is reset to startPending
        // -1 stands for no mark waiting.
        int startPending;
        int preset;
        int expectedPending;
    };
    const Case cases[] = {
        { 0, -1, 5, 1 },   // Hall to Dark Plate: the program changes
        { 3, -1, 5, -1 },  // Plate to Dark Plate: same program, nothing to hand over
        { 3, 4, 6, 4 },    // same program: an untaken mark stays as it was
        { 13, -1, 17, 2 }, // Double to Long Echo
        { 7, 2, 0, 0 },    // a new program replaces an untaken mark
    };

    for (const auto& c : cases)
    {
        OrvoProcessor p;
        p.setCurrentProgram (c.startPreset);
        // Overwrites whatever mark the starting preset left, so the case begins from a known one.
        p.pendingProgram = c.startPending;

        // Attached only after the setup, so the first event belongs to the preset under test.
        EventLog log (p);
        p.setCurrentProgram (c.preset);

        ASSERT_FALSE (log.events.empty());
        // The first event opens the first gesture, and the mark must already have its final value
        // there. From preset 0 to 5 it has gone from -1 to 1 before anything moves.
        EXPECT_EQ (log.events.front().pending, c.expectedPending) << "preset " << c.preset;
        EXPECT_EQ (p.pendingProgram.load(), c.expectedPending) << "preset " << c.preset;
    }
}
