/*
 * Checks the format of trace lines, how they reach the output stream, and the closing line, all
 * without starting the trace's thread. Tests that read output hand the trace a CapturingStream
 * through attach and look at the shared Capture, which stays readable after the trace has deleted
 * the stream. The printed time differs from run to run, so checks match patterns, skip the prefix
 * or compare two prefixes with each other.
 */
#include "diagnostics/StartupTrace.h"

#include "CapturingStream.h"

#include <gtest/gtest.h>

#include <regex>

using testsupport::Capture;
using testsupport::CapturingStream;

namespace
{
std::shared_ptr<Capture> attach (zelkdiag::StartupTrace& trace)
{
    auto capture = std::make_shared<Capture>();
    trace.setOutput (std::make_unique<CapturingStream> (capture));
    return capture;
}
} // namespace

TEST (StartupTrace, ThreadIsNamedAfterTheTrace)
{
    zelkdiag::StartupTrace trace ("OV-09");
    EXPECT_EQ (trace.getThreadName(), "OV-09 startup trace");
    EXPECT_FALSE (trace.isThreadRunning());
}

TEST (StartupTrace, LineIsPaddedTimeThenMessageAndLineFeed)
{
    zelkdiag::StartupTrace trace ("T");
    auto capture = attach (trace);

    trace.log ("editor: created");

    // Five spaces and one digit, or four and two, make six characters before the point; the
    // pattern accepts times up to 99.9 ms.
    const std::regex line (R"(( {5}[0-9]| {4}[0-9]{2})\.[0-9] ms  editor: created\n)");
    EXPECT_TRUE (std::regex_match (capture->text(), line)) << capture->text();
    EXPECT_EQ (capture->flushCount(), 1);
}

TEST (StartupTrace, TimeTextWidthFollowsTheElapsedTime)
{
    struct Case
    {
        double elapsedMs;
        const char* pattern;
    };
    // The trace reads the clock when it logs, so only the digits after the point can drift.
    const Case cases[] = {
        { 0.0, R"( {5}0\.[0-9] ms  x\n)" },
        { 99990.0, R"( 9999[0-9]\.[0-9] ms  x\n)" },
        { 1234560.0, R"(123456[0-9]\.[0-9] ms  x\n)" },
    };

    for (const auto& c : cases)
    {
        zelkdiag::StartupTrace trace ("T");
        // Moving the start back makes the next line print a chosen time. 99990 has five digits and
        // gets one space, while 1234560 has seven, outgrows the six-character padding and must
        // appear uncut.
        trace.startMs = juce::Time::getMillisecondCounterHiRes() - c.elapsedMs;
        auto capture = attach (trace);
        trace.log ("x");
        EXPECT_TRUE (std::regex_match (capture->text(), std::regex (c.pattern))) << capture->text();
    }
}

TEST (StartupTrace, MessagesAreWrittenAsUtf8AndUnchanged)
{
    zelkdiag::StartupTrace trace ("T");
    auto capture = attach (trace);

    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \x92 escape.
    const auto message = juce::String (juce::CharPointer_UTF8 ("a\xe2\x88\x92" "b\nsecond"));
    trace.log (message);

    const auto text = capture->text();
    // The prefix is 13 bytes: six before the point, the point, one decimal, then " ms" and two
    // spaces. The embedded line feed gets no prefix of its own.
    ASSERT_GE (text.size(), 13u);
    EXPECT_EQ (text.substr (13), std::string ("a\xe2\x88\x92" "b\nsecond\n"));
}

TEST (StartupTrace, LogLinesSharesOnePrefixAndFlushesOnce)
{
    zelkdiag::StartupTrace trace ("T");
    auto capture = attach (trace);

    trace.logLines ({ "first", "second" });

    const auto lines = capture->lines();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].endsWith (" ms  first"));
    EXPECT_TRUE (lines[1].endsWith (" ms  second"));
    // Dropping "first" (5) and "second" (6) leaves the prefixes, which match only if both lines
    // carry the same time.
    EXPECT_EQ (lines[0].dropLastCharacters (5), lines[1].dropLastCharacters (6));
    EXPECT_EQ (capture->flushCount(), 1);

    // An empty list adds no line but still flushes.
    trace.logLines ({});
    EXPECT_EQ (capture->lines().size(), 2);
    EXPECT_EQ (capture->flushCount(), 2);
}

TEST (StartupTrace, WithoutAStreamNothingIsWritten)
{
    auto trace = std::make_unique<zelkdiag::StartupTrace> ("T");
    trace->log ("ignored");
    trace->logLines ({ "ignored" });
    // Destruction without a stream must work too, as the final line has nowhere to go.
    trace.reset();

    // Attaching later writes only what comes after.
    zelkdiag::StartupTrace later ("T");
    later.log ("before");
    auto capture = attach (later);
    later.log ("after");
    EXPECT_EQ (capture->lines().size(), 1);
    EXPECT_TRUE (capture->lines()[0].endsWith ("after"));
}

TEST (StartupTrace, DestructorWritesTheFinalLineAndReleasesTheAliveFlag)
{
    auto trace = std::make_unique<zelkdiag::StartupTrace> ("T");
    auto capture = attach (*trace);
    std::weak_ptr<std::atomic<bool>> alive = trace->alive;
    // This share keeps the flag in existence after the trace is gone, so the value its destructor
    // left can be read.
    auto keptFlag = alive.lock();

    trace.reset();

    const auto lines = capture->lines();
    ASSERT_EQ (lines.size(), 1);
    const std::regex last (R"( +[0-9]+\.[0-9] ms  trace end \(plug-in closed; trace thread took [0-9]+\.[0-9] ms to stop\))");
    EXPECT_TRUE (std::regex_match (lines[0].toStdString(), last)) << lines[0];
    EXPECT_FALSE (keptFlag->load());
}

TEST (StartupTrace, SnapshotIsOneLineOnThisPlatform)
{
    zelkdiag::StartupTrace trace ("T");
    const auto lines = trace.threadSnapshot (1234, "audio thread (last to run the plug-in)");
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], "audio thread (last to run the plug-in): snapshots are macOS only");
}

TEST (StartupTrace, StatisticsStartAtZero)
{
    zelkdiag::StartupTrace trace ("T");
    EXPECT_EQ (trace.maxBlockMicros.load(), 0.0f);
    EXPECT_EQ (trace.maxGapMicros.load(), 0.0f);
    EXPECT_EQ (trace.slowBlocks.load(), 0);
    EXPECT_EQ (trace.blocks.load(), 0);
    // With a zero audio handle a stall report carries no audio snapshot, as the watchdog tests
    // check.
    EXPECT_EQ (trace.audioThreadHandle.load(), 0);
    EXPECT_EQ (trace.messageThreadHandle.load(), 0);
    EXPECT_EQ (trace.lastAudioMs.load(), 0.0);
    EXPECT_EQ (trace.blockMs.load(), 0.0f);
}
