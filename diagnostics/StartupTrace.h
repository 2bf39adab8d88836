#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace zelkdiag
{

/** Timed trace of start-up and shut-down steps, with an optional watchdog thread.

    Lines go only to an attached output stream; with none attached every log call is a lock and
    an unlock. The audio thread never logs: it writes the block-timing statistics below, which
    only the watchdog takes.
*/
class StartupTrace : public juce::Thread
{
public:
    explicit StartupTrace (const juce::String& name);
    ~StartupTrace() override;

    /** Writes one line: the time since construction, " ms  ", the message and a line feed. */
    void log (const juce::String& message);

    /** Writes every line with one shared time prefix, then flushes once (also for no lines). */
    void logLines (const juce::StringArray& lines);

    /** Describes what a thread is doing; this platform can take no snapshot. */
    juce::StringArray threadSnapshot (std::int64_t threadIdentity, const juce::String& label);

    /** Attaches (or, with null, detaches) the sink; the trace owns it from then on. */
    void setOutput (std::unique_ptr<juce::OutputStream> newOutput);

    /** The watchdog of the message and audio threads. Runs only once the thread is started. */
    void run() override;

    juce::CriticalSection outputLock;
    std::unique_ptr<juce::OutputStream> output;
    double startMs = 0.0;
    std::shared_ptr<std::atomic<bool>> alive;

    // Block-timing statistics, written by the audio thread and taken by the watchdog.
    std::atomic<float> maxBlockMicros { 0.0f };
    std::atomic<float> maxGapMicros { 0.0f };
    std::atomic<std::int32_t> slowBlocks { 0 };
    std::atomic<std::int32_t> blocks { 0 };
    std::atomic<std::int64_t> audioThreadHandle { 0 };
    std::atomic<std::int64_t> messageThreadHandle { 0 };
    std::atomic<double> lastAudioMs { 0.0 };
    std::atomic<float> blockMs { 0.0f };

    /** The watchdog's clock (milliseconds), read by run() and by its pings only; lets tests move
        the watchdog's time. Set it before the thread starts. */
    using Clock = double (*)();
    Clock watchdogClock = &juce::Time::getMillisecondCounterHiRes;

private:
    void writeLocked (const juce::String& prefix, const juce::String& message);
    juce::String timeText() const;

    void postPing (const std::shared_ptr<std::atomic<double>>& answer);
    static void answerPing (std::atomic<double>& answer,
                            const std::atomic<bool>& traceAlive,
                            std::atomic<int>& answering,
                            std::atomic<std::int64_t>& messageThread,
                            Clock clock);

    // Pings inside answerPing right now. The destructor waits for none to be left, so a ping
    // that saw the trace alive never touches it after it is gone, whichever thread destroys it.
    std::shared_ptr<std::atomic<int>> pingsAnswering;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StartupTrace)
};

} // namespace zelkdiag
