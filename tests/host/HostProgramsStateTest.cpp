// Factory presets and stored state as a VST3 host meets them: the program list, program changes from the
// host, and a state saved by the host reloaded into a fresh instance.
#include "HostedPlugin.h"
#include "HostedState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace hosttest;

namespace
{
// The position is the program number that setCurrentProgram takes and that the stored state keeps
// as its preset, so the order matters as much as the names.
const char* const presetNames[18] = {
    "Hall 2.6",       "Short Hall 1.0", "Long Hall 4.0", "Plate 1.8",   "Bright Plate", "Dark Plate",
    "Long Plate 4.0", "Slap 100/200",   "Slap Repeats",  "Wide Slap",   "Symphony",     "Fast Symphony",
    "Wide Lead",      "Double",         "Snare Hall",    "Dark Castle", "Tight Room",   "Long Echo",
};

/** Lets the plug-in's and the host's posted messages run. */
void pump (int milliseconds = 50)
{
    // Runs the message loop for the given time and then returns, whether or not anything was
    // posted. Call it after processOneBlock, so that messages posted as a result of the block are
    // handled before the state is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** One block of silence, so changes queued for the audio side arrive. */
void processOneBlock (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

// A missing parameter gives a text that names it, so the caller's comparison fails with a readable
// message instead of dereferencing null.
juce::String textOf (juce::AudioPluginInstance& instance, const char* name)
{
    auto* p = findParameter (instance, name);
    return p == nullptr ? juce::String ("<missing " + juce::String (name) + ">") : p->getCurrentValueAsText();
}

/** The plug-in's stored state in the host's, which must be there. */
StoredState pluginStateOf (juce::AudioPluginInstance& instance)
{
    auto state = storedStateOf (instance);
    // A fatal assertion needs a function returning void, so this one only records the failure and
    // the caller goes on with the empty state.
    EXPECT_FALSE (state.values.empty()) << "no stored state of the plug-in in the host's state";
    return state;
}
} // namespace

TEST (HostedPrograms, ListsTheEighteenFactoryPresetsByName)
{
    auto instance = loadBuiltModule();
    ASSERT_NE (instance, nullptr);
    // Fatal, so the loop below never asks for a name beyond the list.
    ASSERT_EQ (instance->getNumPrograms(), 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ (instance->getProgramName (i), presetNames[i]) << i;
    EXPECT_EQ (instance->getCurrentProgram(), 0);
}

TEST (HostedPrograms, ProgramChangeFromTheHostAppliesThePresetAndLeavesOutputAlone)
{
    // Values are in the plug-in's own units, not normalised: lpf 16.1 and hpf 32, for example, are
    // the THRU ends of the two filters.
    struct Case
    {
        int index;
        std::map<juce::String, double> values; // the preset's values that differ between the cases
    };
    // One instance runs through these in order, so each preset has to replace what the one before
    // it left: time goes from 5.8 to 1.8 between the first two.
    const Case cases[] = {
        { 15,
          { { "program", 0 },
            { "time", 5.8 },
            { "predelay", 80 },
            { "high", 1 },
            { "lpf", 5.5 },
            { "hpf", 32 },
            { "ltime", 100 },
            { "feedback", 0 },
            { "speed", 0.7 },
            { "depth", 50 },
            { "mix", 0.25 } } },
        { 4,
          { { "program", 1 },
            { "time", 1.8 },
            { "predelay", 10 },
            { "high", 1 },
            { "lpf", 10 },
            { "hpf", 40 } } },
        { 9, { { "program", 2 }, { "time", 2.6 }, { "ltime", 500 }, { "rtime", 200 }, { "feedback", 0 } } },
        { 12, { { "program", 3 }, { "speed", 0.1 }, { "depth", 77 }, { "mix", 0.25 } } },
        { 17,
          { { "program", 2 }, { "ltime", 1000 }, { "rtime", 1000 }, { "feedback", 0.06 }, { "mix", 0.2 } } },
        { 16, { { "program", 0 }, { "time", 0.4 }, { "predelay", 0.1 }, { "lpf", 16.1 }, { "hpf", 32 } } },
    };
    // The same in every preset.
    const std::map<juce::String, double> common = { { "lpitch", 0 }, { "lfine", 8 },    { "rpitch", 0 },
                                                    { "rfine", -8 }, { "ldelay", 0.1 }, { "rdelay", 0.1 } };

    auto instance = loadBuiltModule();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    auto* output = findParameter (*instance, "Output");
    ASSERT_NE (output, nullptr);
    output->setValueNotifyingHost (0.3f); // -24 + 0.3 * 30 dB
    processOneBlock (*instance);
    pump();
    // Confirms the starting value before any preset is applied; without it, the check at the end
    // of each round could not show that presets leave the output alone.
    ASSERT_NEAR (pluginStateOf (*instance).values["output"], -15.0, 1.0e-4);

    for (const auto& c : cases)
    {
        // The host changes programs through its "Program" parameter.
        instance->setCurrentProgram (c.index);
        // The change needs both steps: the block carries it to the audio side, and the pump runs
        // the messages that follow. Reading the state earlier could still show the previous
        // preset.
        processOneBlock (*instance);
        pump();

        EXPECT_EQ (instance->getCurrentProgram(), c.index);
        auto state = pluginStateOf (*instance);
        EXPECT_EQ (state.preset, juce::String (c.index));
        for (const auto* values : { &c.values, &common })
            for (const auto& [id, expected] : *values)
                EXPECT_NEAR (state.values[id], expected, 1.0e-5 * std::max (1.0, std::abs (expected)))
                    << presetNames[c.index] << ": " << id;
        EXPECT_NEAR (state.values["output"], -15.0, 1.0e-4) << presetNames[c.index];
    }

    instance->releaseResources();
}

TEST (HostedState, SavedStateReloadsIntoAFreshInstanceWithEverything)
{
    auto source = loadBuiltModule();
    ASSERT_NE (source, nullptr);
    source->prepareToPlay (48000.0, 512);

    // The preset is applied and settled before the parameters are moved by hand, so the moves land
    // on top of it and the saved state differs from the plain preset.
    source->setCurrentProgram (9);
    processOneBlock (*source);
    pump();
    findParameter (*source, "Output")->setValueNotifyingHost (0.8f);         // 0.0 dB
    findParameter (*source, "Symphony Depth")->setValueNotifyingHost (0.9f); // a hand move after the preset
    processOneBlock (*source);
    pump();

    const auto before = pluginStateOf (*source);
    // Makes sure that the later comparison covers all 19 values, as two equally incomplete states
    // would also match.
    ASSERT_EQ (before.values.size(), 19u);
    juce::MemoryBlock state;
    source->getStateInformation (state);

    // A new instance starts at program 0, so finding 9 below can only come from the reloaded
    // state.
    auto fresh = loadBuiltModule();
    ASSERT_NE (fresh, nullptr);
    fresh->prepareToPlay (48000.0, 512);
    fresh->setStateInformation (state.getData(), (int) state.getSize());
    processOneBlock (*fresh);
    pump();

    // What the plug-in holds...
    const auto after = pluginStateOf (*fresh);
    // Compared exactly, with no tolerance: saving and reloading must not round any value.
    EXPECT_EQ (after.values, before.values);
    // The preset number survives although depth was moved away from it, so it tells which preset
    // was applied last, not that all values still match it.
    EXPECT_EQ (after.preset, "9");
    EXPECT_NEAR (after.values.at ("depth"), 90.0, 1.0e-9);
    EXPECT_NEAR (after.values.at ("output"), 0.0, 1.0e-6);
    EXPECT_EQ (after.values.at ("program"), 2.0);

    // ...and what the host shows of it.
    EXPECT_EQ (fresh->getCurrentProgram(), 9);
    // Two hosted parameters are called "Program". The text expected here belongs to the plug-in's
    // own choice, where 2 is Slap, while getCurrentProgram above reports the factory preset, 9.
    EXPECT_EQ (textOf (*fresh, "Program"), "Slap");
    EXPECT_EQ (textOf (*fresh, "Slap Left"), "500.0 ms");
    EXPECT_EQ (textOf (*fresh, "Symphony Depth"), "90 %");
    EXPECT_EQ (textOf (*fresh, "Output"), "0.0 dB");

    source->releaseResources();
    fresh->releaseResources();
}
