#include "diagnostics/StartupTrace.h"

namespace zelkdiag
{

StartupTrace::StartupTrace (const juce::String& name)
    : juce::Thread (name + " startup trace"),
      alive (std::make_shared<std::atomic<bool>> (true))
{
    startMs = juce::Time::getMillisecondCounterHiRes();
}

StartupTrace::~StartupTrace()
{
    alive->exchange (false);
    signalThreadShouldExit();
    notify();

    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    stopThread (2000);
    const auto t1 = juce::Time::getMillisecondCounterHiRes();

    log ("trace end (plug-in closed; trace thread took " + juce::String (t1 - t0, 1) + " ms to stop)");
}

juce::String StartupTrace::timeText() const
{
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - startMs;
    return juce::String (elapsed, 1).paddedLeft (' ', 8) + " ms  ";
}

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
    output = std::move (newOutput);
}

} // namespace zelkdiag

namespace zelkdiag
{
// PLACEHOLDER: the watchdog body.
void StartupTrace::run() {}
} // namespace zelkdiag
