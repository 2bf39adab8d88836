#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>
#include <string>

namespace testsupport
{
/** What a capturing stream saw; shared so it outlives the stream its owner deletes. */
struct Capture
{
    std::mutex lock;
    std::string bytes;
    int flushes = 0;

    std::string text()
    {
        std::lock_guard<std::mutex> g (lock);
        return bytes;
    }

    int flushCount()
    {
        std::lock_guard<std::mutex> g (lock);
        return flushes;
    }

    juce::StringArray lines()
    {
        juce::StringArray result;
        result.addLines (juce::String::fromUTF8 (text().c_str()));
        result.removeEmptyStrings (false);
        return result;
    }
};

/** An output stream that records its bytes and flushes into a shared capture. */
class CapturingStream : public juce::OutputStream
{
public:
    explicit CapturingStream (std::shared_ptr<Capture> c) : capture (std::move (c)) {}

    void flush() override
    {
        std::lock_guard<std::mutex> g (capture->lock);
        ++capture->flushes;
    }

    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return (juce::int64) capture->text().size(); }

    bool write (const void* data, size_t numBytes) override
    {
        std::lock_guard<std::mutex> g (capture->lock);
        capture->bytes.append (static_cast<const char*> (data), numBytes);
        return true;
    }

private:
    std::shared_ptr<Capture> capture;
};
} // namespace testsupport
