/*
 * Writes time-stamped lines to an attached stream and runs a watchdog loop that reports when audio
 * or the message thread stalls. Each pass of the loop sends or checks one ping to the message
 * thread, compares the last audio time with the clock, then waits 10 ms; about every 100 ms it
 * takes the block statistics and may write a summary. outputLock guards the stream, while the
 * statistics are atomics. The destructor first cuts off the pings, then stops the thread, then
 * writes the last line.
 */
#include "diagnostics/StartupTrace.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace zelkdiag
{

StartupTrace::StartupTrace (const juce::String& name)
    : juce::Thread (name + " startup trace"),
      alive (std::make_shared<std::atomic<bool>> (true)),
      pingsAnswering (std::make_shared<std::atomic<int>> (0))
{
    startMs = juce::Time::getMillisecondCounterHiRes();
}

StartupTrace::~StartupTrace()
{
    // Pings still queued on the message thread now find the flag false and leave the trace alone.
    alive->exchange (false);

    // A ping may have seen the flag still set just before: let it finish its two stores.
    while (pingsAnswering->load() != 0)
        juce::Thread::yield();

    signalThreadShouldExit();
    notify();

    // stopThread() waits up to 2 s, and the notify above cuts the watchdog's 10 ms wait short. The
    // final line is logged after it, so the watchdog cannot write below it.
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    stopThread (2000);
    const auto t1 = juce::Time::getMillisecondCounterHiRes();

    log ("trace end (plug-in closed; trace thread took " + juce::String (t1 - t0, 1) + " ms to stop)");
}

juce::String StartupTrace::timeText() const
{
    // A time of 12.3 ms gives four spaces and 12.3, so the columns line up until 999999.9.
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - startMs;
    return juce::String (elapsed, 1).paddedLeft (' ', 8) + " ms  ";
}

// The caller holds outputLock and has checked that output is not null.
void StartupTrace::writeLocked (const juce::String& prefix, const juce::String& message)
{
    output->write (prefix.toRawUTF8(), prefix.getNumBytesAsUTF8());
    output->write (message.toRawUTF8(), message.getNumBytesAsUTF8());
    output->writeByte ('\n');
}

void StartupTrace::log (const juce::String& message)
{
    const juce::ScopedLock sl (outputLock);

    if (output == nullptr)
        return;

    // The time is taken under the lock, so lines from several threads stand in time order.
    writeLocked (timeText(), message);
    output->flush();
}

void StartupTrace::logLines (const juce::StringArray& lines)
{
    const juce::ScopedLock sl (outputLock);

    if (output == nullptr)
        return;

    const auto prefix = timeText();

    for (const auto& line : lines)
        writeLocked (prefix, line);

    output->flush();
}

juce::StringArray StartupTrace::threadSnapshot (std::int64_t, const juce::String& label)
{
    return { label + ": snapshots are macOS only" };
}

void StartupTrace::setOutput (std::unique_ptr<juce::OutputStream> newOutput)
{
    const juce::ScopedLock sl (outputLock);
    // The old stream is destroyed inside the lock, when no log call can be writing to it.
    output = std::move (newOutput);
}

void StartupTrace::answerPing (std::atomic<double>& answer,
                               const std::atomic<bool>& traceAlive,
                               std::atomic<int>& answering,
                               std::atomic<std::int64_t>& messageThread,
                               Clock clock)
{
    // Announce first, then look at the flag: the destructor clears the flag, then waits for
    // the count to drop, so one of the two always sees the other.
    answering.fetch_add (1);

    if (traceAlive.load())
    {
        messageThread.exchange (0);
        answer.exchange (clock());
    }

    answering.fetch_sub (1);
}

// Each ping has its own answer, held by both the watchdog and the queued call, so either may
// finish first.
void StartupTrace::postPing (const std::shared_ptr<std::atomic<double>>& answer)
{
    // The call owns shares of everything it touches except the handle, which it reaches only
    // while the trace is alive.
    juce::MessageManager::callAsync (
        [answer, traceAlive = alive, answering = pingsAnswering, handle = &messageThreadHandle,
         clock = watchdogClock]
        { answerPing (*answer, *traceAlive, *answering, *handle, clock); });
}

void StartupTrace::run()
{
    if (threadShouldExit())
        return;

    const auto clock = watchdogClock;

    // The answer holds -2 before the first ping, -1 while one is in flight and the answer time
    // after that, so the first pass sends a ping without measuring anything.
    auto pingAnswer = std::make_shared<std::atomic<double>> (-2.0);
    double pingSentMs = 0.0;
    double maxPingMs = -1.0;
    double lastSeenAudioMs = 0.0;
    bool audioSeen = false;
    int stallCount = 0;
    double lastStallReportMs = -1.0e9;
    bool stallActive = false;
    bool stallWasAudio = false;
    bool quietMode = false;
    double lastHeartbeatMs = 0.0;
    double lastSummaryMs = 0.0;

    for (;;)
    {
        const auto elapsed = clock() - startMs;

        if (elapsed >= 20000.0 && ! quietMode)
        {
            quietMode = true;
            lastHeartbeatMs = elapsed;
            log ("from here on: a line only when something is slow, plus a heartbeat every 10 s");
        }

        // Only one ping in flight: a new one leaves once the last one has been answered.
        double pingWait = 0.0;
        const auto answeredAt = pingAnswer->load();

        if (answeredAt == -1.0)
        {
            const auto now = clock();
            // A ping still waiting counts as well, so a blocked message thread shows in the
            // summary before it answers.
            maxPingMs = std::max (now - pingSentMs, maxPingMs);
            pingWait = now - pingSentMs;
        }
        else
        {
            if (answeredAt >= 0.0)
                maxPingMs = std::max (answeredAt - pingSentMs, maxPingMs);

            pingAnswer = std::make_shared<std::atomic<double>> (-1.0);
            pingSentMs = clock();
            postPing (pingAnswer);
        }

        const auto lastAudio = lastAudioMs.load();

        // lastAudioMs starts at 0, so no audio stall is reported before a first block has run.
        if (lastAudio != lastSeenAudioMs)
        {
            audioSeen = true;
            lastSeenAudioMs = lastAudio;
        }

        const auto gap = lastAudio > 0.0 ? clock() - lastAudio : 0.0;

        // With 512 samples at 48 kHz blockMs is 10.7, so audio counts as stalled from a gap of
        // 30.7 ms up to 2 s.
        const auto audioStall = audioSeen && gap > (double) blockMs.load() + 20.0 && gap < 2000.0;
        const auto messageStall = pingWait > 20.0;

        // At most 30 reports, more than 500 ms apart; lastStallReportMs starts far in the past so
        // that the first one is not held back.
        if ((audioStall || messageStall) && stallCount < 30 && elapsed - lastStallReportMs > 500.0)
        {
            ++stallCount;
            lastStallReportMs = elapsed;

            const auto audioPart = audioStall
                                       ? "audio stopped " + juce::String (juce::roundToInt (gap)) + " ms ago"
                                       : juce::String ("audio flowing");
            const auto messagePart =
                messageStall ? "not answering for " + juce::String (juce::roundToInt (pingWait)) + " ms"
                             : juce::String ("answering");

            log ("STALL " + juce::String (stallCount) + ": " + audioPart + ", message thread " + messagePart
                 + ". Snapshots:");

            juce::StringArray snapshots;

            if (const auto messageThread = messageThreadHandle.load(); messageThread != 0)
                snapshots = threadSnapshot (messageThread, "main (message) thread");

            const auto audioThread = audioThreadHandle.load();

            if (audioStall && audioThread != 0)
                snapshots.addArray (threadSnapshot (audioThread, "audio thread (last to run the plug-in)"));

            if (! threadShouldExit())
                logLines (snapshots);

            stallActive = true;
            stallWasAudio = audioStall;
        }

        // The end is judged by what the report was about: audio by a gap under 40 ms, the message
        // thread by a ping that this pass found answered.
        if (stallActive && (stallWasAudio ? gap < 40.0 : pingWait == 0.0))
        {
            stallActive = false;
            log ("STALL " + juce::String (stallCount) + " over ("
                 + (stallWasAudio ? "audio is back" : "message thread answering again") + ")");
        }

        // Audio silent this long has stopped rather than stalled, until the next block.
        if (gap >= 2000.0)
            audioSeen = false;

        wait (10);

        const auto sinceStart = clock() - startMs;

        if (sinceStart - lastSummaryMs >= 100.0)
        {
            lastSummaryMs = sinceStart;

            // Exchanging with 0 starts a new interval, so a summary covers the time since the last
            // one, whether or not that one was written.
            const float blockMax = maxBlockMicros.exchange (0.0f) / 1000.0f;
            const float gapMax = maxGapMicros.exchange (0.0f) / 1000.0f;
            const auto late = slowBlocks.exchange (0);
            const auto count = blocks.exchange (0);

            const auto slow = late > 0 || gapMax > 2.0f || maxPingMs > 20.0;
            auto writeLine = true;

            if (quietMode)
            {
                // SLOW lines do not move lastHeartbeatMs, so the heartbeat keeps its own 10 s
                // rhythm.
                const auto heartbeatDue = elapsed - lastHeartbeatMs >= 10000.0;

                if (heartbeatDue)
                    lastHeartbeatMs = elapsed;

                writeLine = slow || heartbeatDue;
            }

            if (writeLine)
            {
                const auto pingText = maxPingMs < 0.0 ? juce::String ("-") : juce::String (maxPingMs, 1);
                log (juce::String (slow && quietMode ? "SLOW " : "S ") + "audio_ms "
                     + juce::String ((double) blockMax, 3) + " late " + juce::String (late) + " gap_ms "
                     + juce::String ((double) gapMax, 2) + " msg_ms " + pingText + " blocks "
                     + juce::String (count));
            }

            maxPingMs = -1.0;
        }

        // Tested after the wait, so a stop request ends the loop without another ping.
        if (threadShouldExit())
            break;
    }
}

} // namespace zelkdiag
