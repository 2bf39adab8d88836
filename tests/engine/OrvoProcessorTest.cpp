/*
 * Checks what the processor shows from outside, without preparing it or running audio: its answers
 * to a host, its members straight after construction, the bus layouts it takes, its trace lines
 * and the factory function. Each test builds a processor of its own, so nothing carries over from
 * one to the next. The two trace tests first call attach, which swaps the trace's output for a
 * capture, then perform the traced action and compare the captured lines. Timestamps differ from
 * run to run, so messagesOf cuts them off before the comparison.
 */
#include "engine/OrvoProcessor.h"

#include "CapturingStream.h"

#include <gtest/gtest.h>

#include <regex>

using testsupport::Capture;
using testsupport::CapturingStream;

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout with one bus each way. A disabled set is still added as a bus, so the bus counts
// stay at one and just the channel set differs between cases.
juce::AudioProcessor::BusesLayout layout (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

// The trace owns the stream and goes away with the processor, while the capture is shared. The
// caller's pointer therefore keeps the lines readable after the processor has been destroyed.
std::shared_ptr<Capture> attach (OrvoProcessor& p)
{
    auto capture = std::make_shared<Capture>();
    p.trace->setOutput (std::make_unique<CapturingStream> (capture));
    return capture;
}

juce::StringArray messagesOf (const juce::StringArray& lines)
{
    juce::StringArray messages;
    // The cut is made at the first " ms" followed by two spaces, so "12.3 ms  editor: created"
    // gives "editor: created". A later " ms" inside the message stays. A line without the
    // separator becomes an empty string.
    for (const auto& l : lines)
        messages.add (l.fromFirstOccurrenceOf (" ms  ", false, false));
    return messages;
}
} // namespace

TEST (OrvoProcessor, ReportsItselfAsAHostAsks)
{
    OrvoProcessor p;
    EXPECT_EQ (p.getName(), "Orvodeck");
    EXPECT_EQ (p.getTailLengthSeconds(), 12.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_FALSE (p.supportsMPE());
    EXPECT_TRUE (p.hasEditor());
    // With no bypass parameter of the plug-in's own, a JUCE host wrapper bypasses it through
    // processBlockBypassed instead.
    EXPECT_EQ (p.getBypassParameter(), nullptr);
    EXPECT_EQ (p.getNumPrograms(), 18);
}

TEST (OrvoProcessor, StartsWithItsInitialValues)
{
    OrvoProcessor p;
    EXPECT_EQ (p.sampleRate, 48000.0);
    EXPECT_EQ (p.currentPreset, 0);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // -1 lies outside the valid program numbers, so it cannot be mistaken for a request for
    // program 0.
    EXPECT_EQ (p.pendingProgram.load(), -1);
    EXPECT_FALSE (p.nightMode.load());
    EXPECT_EQ (p.inputPeak.load(), 0.0f);
    EXPECT_EQ (p.leftPeak.load(), 0.0f);
    EXPECT_EQ (p.rightPeak.load(), 0.0f);
    // Zero stands for "no block so far", which lets the first processed block count as having no
    // predecessor.
    EXPECT_EQ (p.lastBlockStartTicks, 0);
    EXPECT_EQ (p.currentProgram, 0);
    EXPECT_FALSE (p.programChangePending);
    // A multiplicative ramp cannot start from or reach zero, so the output gain rests at 1, while
    // the mix smoother and the fade-in rest at 0.
    EXPECT_EQ (p.outputGain.getCurrentValue(), 1.0f);
    EXPECT_EQ (p.outputGain.getTargetValue(), 1.0f);
    EXPECT_EQ (p.mixSmoother.getCurrentValue(), 0.0f);
    EXPECT_EQ (p.fadeIn.getTargetValue(), 0.0f);
    EXPECT_EQ (p.parameters.state.getType().toString(), "PARAMETERS");
    // Must stop the test here on null, because the next lines dereference the trace.
    ASSERT_NE (p.trace, nullptr);
    EXPECT_EQ (p.trace->getThreadName(), "OV-09 startup trace");
    EXPECT_FALSE (p.trace->isThreadRunning());
    EXPECT_NE (p.paramUndo, nullptr);
    EXPECT_NE (p.fontShare, nullptr);
}

TEST (OrvoProcessor, BusesAreInputAndOutputInStereo)
{
    OrvoProcessor p;
    // Both counts are asserted before the buses are used, since getBus returns null for an index
    // that does not exist.
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_TRUE (p.getBus (true, 0)->isEnabledByDefault());
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}

TEST (OrvoProcessor, AcceptsMonoOrStereoInWithStereoOutOnly)
{
    OrvoProcessor p;
    struct Case
    {
        Set in, out;
        bool supported;
    };
    // The supported rows have mono or stereo in and exactly stereo out. Equal widths are not
    // enough, as mono to mono and quad to quad show, and a disabled input is refused too.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },         { Set::mono(), Set::stereo(), true },
        { Set::mono(), Set::mono(), false },            { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },      { Set::create5point1(), Set::stereo(), false },
        { Set::stereo(), Set::create5point1(), false }, { Set::stereo(), Set::disabled(), false },
        { Set::createLCR(), Set::stereo(), false },     { Set::quadraphonic(), Set::quadraphonic(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (layout (c.in, c.out)), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();

    // The loop merely asked whether a layout would do. This applies one, so the input channel
    // count drops from the default 2 to 1.
    EXPECT_TRUE (p.setBusesLayout (layout (Set::mono(), Set::stereo())));
    EXPECT_EQ (p.getTotalNumInputChannels(), 1);
    EXPECT_FALSE (p.setBusesLayout (layout (Set::stereo(), Set::mono())));
}

TEST (OrvoProcessor, DestructionIsTracedWithTheWarmUpWait)
{
    // Held by pointer so that the test can choose the moment of destruction and read the capture
    // afterwards.
    auto p = std::make_unique<OrvoProcessor>();
    auto capture = attach (*p);
    p.reset();

    const auto messages = messagesOf (capture->lines());
    ASSERT_EQ (messages.size(), 3) << capture->text();
    EXPECT_EQ (messages[0], "closing: processor destructor starts");
    // The wait differs from run to run, so the pattern fixes just its shape: digits, a point and
    // one decimal, as in "12.4 ms". regex_match needs the whole message to fit, including the
    // closing bracket.
    EXPECT_TRUE (std::regex_match (messages[1].toStdString(),
                                   std::regex (R"(closing: font warm-up wait [0-9]+\.[0-9] ms \('trace end' is the last line\))")))
        << messages[1];
    EXPECT_TRUE (messages[2].startsWith ("trace end (plug-in closed; trace thread took "));
}

TEST (OrvoProcessor, EachEditorIsTracedAroundItsConstruction)
{
    OrvoProcessor p;
    auto capture = attach (p);

    // Two rounds show that the lines come with each editor and not just with the first.
    for (int i = 0; i < 2; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 860);
        EXPECT_EQ (editor->getHeight(), 404);
        // Called while the editor is still alive, in the order a host uses; the unique_ptr deletes
        // the editor at the end of this pass.
        p.editorBeingDeleted (editor.get());
    }

    // Building an editor may trace other lines in between, so just these two messages are kept.
    // Their order shows that each "creating" is followed by its "created" before the next editor
    // starts.
    juce::StringArray around;
    for (const auto& m : messagesOf (capture->lines()))
        if (m == "editor: creating" || m == "editor: created")
            around.add (m);

    EXPECT_EQ (around, juce::StringArray ({ "editor: creating", "editor: created", "editor: creating", "editor: created" }));
}

TEST (OrvoProcessor, FactoryFunctionMakesAnOrvoProcessor)
{
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    EXPECT_NE (dynamic_cast<OrvoProcessor*> (p.get()), nullptr);
}
