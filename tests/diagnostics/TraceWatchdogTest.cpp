#include "diagnostics/StartupTrace.h"

#include "CapturingStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <vector>

using testsupport::Capture;
using testsupport::CapturingStream;
using testsupport::pumpFor;
using testsupport::pumpUntil;

namespace
{
//==============================================================================
// The watchdog's clock in these tests: the real counter plus an offset the test moves.
std::atomic<double> clockOffsetMs { 0.0 };

// Applied by the next ping's answer, right after it has read the clock, so that no ping is
// measured across the jump (message thread only).
double jumpAtNextAnswerMs = 0.0;

// Added to the offset on every read from a thread other than the message thread.
std::atomic<double> advancePerWatchdogReadMs { 0.0 };

double testClock()
{
    const auto now = juce::Time::getMillisecondCounterHiRes() + clockOffsetMs.load();

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (jumpAtNextAnswerMs != 0.0)
        {
            clockOffsetMs.store (clockOffsetMs.load() + jumpAtNextAnswerMs);
            jumpAtNextAnswerMs = 0.0;
        }
    }
    else if (const auto step = advancePerWatchdogReadMs.load(); step != 0.0)
    {
        clockOffsetMs.store (clockOffsetMs.load() + step);
    }

    return now;
}

//==============================================================================
// Writes the block timing the way the audio engine does at the end of each block.
class FakeAudio : public juce::Thread
{
public:
    FakeAudio (zelkdiag::StartupTrace& t, float blockDurationMs, std::int64_t threadHandle = 0)
        : juce::Thread ("fake audio"), trace (t), durationMs (blockDurationMs), handle (threadHandle)
    {
    }

    ~FakeAudio() override { stopThread (2000); }

    void run() override
    {
        for (int n = 0; ! threadShouldExit(); ++n)
        {
            if (! paused.load())
            {
                const auto slow = n % 3 == 0;
                const auto procUs = slow ? 0.6f * durationMs * 1000.0f : 100.0f;

                if (procUs > trace.maxBlockMicros.load())
                    trace.maxBlockMicros.store (procUs);
                if (slow)
                    trace.slowBlocks.fetch_add (1);
                trace.blocks.fetch_add (1);
                trace.audioThreadHandle.store (handle);
                trace.lastAudioMs.store (juce::Time::getMillisecondCounterHiRes());
                trace.blockMs.store (durationMs);

                delivered.fetch_add (1);
                if (slow)
                    deliveredSlow.fetch_add (1);
            }

            wait (5);
        }
    }

    std::atomic<bool> paused { false };
    std::atomic<int> delivered { 0 };
    std::atomic<int> deliveredSlow { 0 };

private:
    zelkdiag::StartupTrace& trace;
    const float durationMs;
    const std::int64_t handle;
};

//==============================================================================
struct Line
{
    double ms;
    std::string text;
};

struct Summary
{
    std::string text;
    bool slowPrefix;
    int late;
    double messageMs; // -1 for "-"
    int blocks;
};

struct StallReport
{
    int number;
    int audioMs;   // -1 for "audio flowing"
    int messageMs; // -1 for "answering"
    double ms;
    size_t index;
};

struct StallEnd
{
    int number;
    std::string what;
    double ms;
    size_t index;
};

const std::regex summaryPattern (R"((S|SLOW) audio_ms [0-9]+\.[0-9]{3} late ([0-9]+) gap_ms [0-9]+\.[0-9]{2} )"
                                 R"(msg_ms (-|[0-9]+\.[0-9]) blocks ([0-9]+))");
const std::regex reportPattern (R"(STALL ([0-9]+): (audio flowing|audio stopped ([0-9]+) ms ago), )"
                                R"(message thread (answering|not answering for ([0-9]+) ms)\. Snapshots:)");
const std::regex endPattern (
    R"(STALL ([0-9]+) over \((audio is back|message thread answering again)\))");

const std::string quietNotice = "from here on: a line only when something is slow, plus a heartbeat every 10 s";
const std::string messageSnapshot = "main (message) thread: snapshots are macOS only";
const std::string audioSnapshot = "audio thread (last to run the plug-in): snapshots are macOS only";

bool isSummary (const std::string& text)
{
    return text.rfind ("S ", 0) == 0 || text.rfind ("SLOW ", 0) == 0;
}

//==============================================================================
class TraceWatchdog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clockOffsetMs = 0.0;
        jumpAtNextAnswerMs = 0.0;
        advancePerWatchdogReadMs = 0.0;

        trace = std::make_unique<zelkdiag::StartupTrace> ("T");
        capture = std::make_shared<Capture>();
        trace->setOutput (std::make_unique<CapturingStream> (capture));
    }

    void TearDown() override
    {
        audio.reset();
        trace.reset();
        advancePerWatchdogReadMs = 0.0;
        pumpFor (30); // lets pings still queued run against the dead trace
    }

    /** Starts the watchdog as if the processor had been constructed that long ago. */
    void start (double elapsedMs = 0.0)
    {
        trace->watchdogClock = &testClock;
        trace->startMs = juce::Time::getMillisecondCounterHiRes() - elapsedMs;
        ASSERT_TRUE (trace->startThread());
    }

    void startAudio (float blockDurationMs, std::int64_t handle = 0)
    {
        audio = std::make_unique<FakeAudio> (*trace, blockDurationMs, handle);
        audio->startThread();
    }

    std::vector<Line> lines() const
    {
        static const std::regex prefix (R"( *([0-9]+\.[0-9]) ms  (.*))");
        std::vector<Line> result;

        for (const auto& l : capture->lines())
        {
            const auto s = l.toStdString();
            std::smatch m;
            if (std::regex_match (s, m, prefix))
                result.push_back ({ std::stod (m[1]), m[2] });
            else
                ADD_FAILURE() << "not a trace line: " << s;
        }
        return result;
    }

    std::vector<Summary> summaries() const
    {
        std::vector<Summary> result;
        for (const auto& l : lines())
        {
            if (! isSummary (l.text))
                continue;
            std::smatch m;
            if (! std::regex_match (l.text, m, summaryPattern))
            {
                ADD_FAILURE() << "malformed summary: " << l.text;
                continue;
            }
            const auto messageMs = m[3] == "-" ? -1.0 : std::stod (m[3]);
            result.push_back ({ l.text, m[1] == "SLOW", std::stoi (m[2]), messageMs, std::stoi (m[4]) });
        }
        return result;
    }

    std::vector<StallReport> reports() const
    {
        std::vector<StallReport> result;
        const auto all = lines();
        for (size_t i = 0; i < all.size(); ++i)
        {
            std::smatch m;
            if (all[i].text.rfind ("STALL ", 0) != 0 || all[i].text.find (" over (") != std::string::npos)
                continue;
            if (! std::regex_match (all[i].text, m, reportPattern))
            {
                ADD_FAILURE() << "malformed stall report: " << all[i].text;
                continue;
            }
            result.push_back ({ std::stoi (m[1]), m[3].matched ? std::stoi (m[3]) : -1,
                                m[5].matched ? std::stoi (m[5]) : -1, all[i].ms, i });
        }
        return result;
    }

    std::vector<StallEnd> ends() const
    {
        std::vector<StallEnd> result;
        const auto all = lines();
        for (size_t i = 0; i < all.size(); ++i)
        {
            std::smatch m;
            if (std::regex_match (all[i].text, m, endPattern))
                result.push_back ({ std::stoi (m[1]), m[2], all[i].ms, i });
        }
        return result;
    }

    bool pumpUntilLine (const std::string& text, int timeoutMs = 3000)
    {
        return pumpUntil (
            [&]
            {
                for (const auto& l : lines())
                    if (l.text == text)
                        return true;
                return false;
            },
            timeoutMs);
    }

    std::unique_ptr<zelkdiag::StartupTrace> trace;
    std::shared_ptr<Capture> capture;
    std::unique_ptr<FakeAudio> audio;
};
} // namespace

//==============================================================================
TEST_F (TraceWatchdog, SummaryLineCarriesTheStatisticsInItsFixedFormat)
{
    struct Case
    {
        double elapsedMs;
        float blockMicros, gapMicros;
        int late, count;
        const char* expected; // the first summary, taken in the first pass; null for none
    };
    const Case cases[] = {
        // 1234.56 us -> 1.23456 ms -> "1.235"; 345.6 us -> 0.3456 ms -> "0.35"; no ping answered yet.
        { 1000.0, 1234.56f, 345.6f, 2, 17, "S audio_ms 1.235 late 2 gap_ms 0.35 msg_ms - blocks 17" },
        // Before quiet mode a period with nothing slow still gets its line.
        { 1000.0, 0.0f, 0.0f, 0, 0, "S audio_ms 0.000 late 0 gap_ms 0.00 msg_ms - blocks 0" },
        // Quiet mode: a gap of exactly 2 ms is not slow, and no heartbeat is due yet.
        { 25000.0, 1234.56f, 2000.0f, 0, 5, nullptr },
        // A gap just above 2 ms is slow although it prints as 2.00.
        { 25000.0, 0.0f, 2001.0f, 0, 5, "SLOW audio_ms 0.000 late 0 gap_ms 2.00 msg_ms - blocks 5" },
        // 99999.9 us -> 99.9999 ms, which rounds up to "100.000".
        { 25000.0, 99999.9f, 0.0f, 1, 1, "SLOW audio_ms 100.000 late 1 gap_ms 0.00 msg_ms - blocks 1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected != nullptr ? c.expected : "no summary");
        TearDown();
        SetUp();

        trace->maxBlockMicros = c.blockMicros;
        trace->maxGapMicros = c.gapMicros;
        trace->slowBlocks = c.late;
        trace->blocks = c.count;
        start (c.elapsedMs);

        const auto quiet = c.elapsedMs >= 20000.0;
        pumpFor (200);

        std::vector<std::string> texts;
        for (const auto& l : lines())
            texts.push_back (l.text);

        std::vector<std::string> expected;
        if (quiet)
            expected.push_back (quietNotice);
        if (c.expected != nullptr)
            expected.push_back (c.expected);

        if (quiet)
        {
            // Later periods in quiet mode are not slow, so nothing else is written.
            EXPECT_EQ (texts, expected);
        }
        else
        {
            ASSERT_GE (texts.size(), 2u);
            EXPECT_EQ (texts[0], expected[0]);
            // The next period has measured pings and found the statistics taken.
            std::smatch m;
            ASSERT_TRUE (std::regex_match (texts[1], m, summaryPattern)) << texts[1];
            EXPECT_EQ (m[1], "S");
            EXPECT_EQ (m[2], "0");
            EXPECT_NE (m[3], "-");
            EXPECT_EQ (m[4], "0");
        }
    }
}

TEST_F (TraceWatchdog, SummariesComeEvery100msAndTakeEveryBlockOnce)
{
    startAudio (5.3333335f);
    start();
    pumpFor (800);

    audio->stopThread (2000);
    trace->signalThreadShouldExit();
    trace->notify();
    ASSERT_TRUE (trace->stopThread (2000));

    std::vector<double> times;
    for (const auto& l : lines())
        if (isSummary (l.text))
            times.push_back (l.ms);

    ASSERT_GE (times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i)
    {
        // Times print with one decimal, so a period of 100 ms can show as 99.9.
        EXPECT_GE (times[i] - times[i - 1], 99.9) << "summary " << i;
        EXPECT_LT (times[i] - times[i - 1], 200.0) << "summary " << i;
    }

    const auto all = summaries();
    int blocks = 0, late = 0;
    for (size_t i = 0; i < all.size(); ++i)
    {
        EXPECT_FALSE (all[i].slowPrefix);
        blocks += all[i].blocks;
        late += all[i].late;
        if (i > 0)
        {
            EXPECT_GE (all[i].messageMs, 0.0) << "summary " << i;
        }
    }

    // What no summary took is still waiting in the trace.
    EXPECT_GT (blocks, 0);
    EXPECT_EQ (blocks + trace->blocks.load(), audio->delivered.load());
    EXPECT_EQ (late + trace->slowBlocks.load(), audio->deliveredSlow.load());
    EXPECT_TRUE (reports().empty());
}

TEST_F (TraceWatchdog, QuietModeWritesOnlySlowPeriodsAndHeartbeats)
{
    start (19850.0);
    ASSERT_TRUE (pumpUntilLine (quietNotice));

    {
        const auto before = lines();
        ASSERT_FALSE (before.empty());
        EXPECT_TRUE (isSummary (before.front().text)) << "summaries run until the switch";
        EXPECT_EQ (before.back().text, quietNotice);
    }

    struct Period
    {
        const char* name;
        float gapMicros;
        int late, count;
        int blockMessageThreadMs;
        const char* pattern; // null when the period must stay silent
    };
    const Period periods[] = {
        { "nothing slow", 2000.0f, 0, 4, 0, nullptr },
        { "late block", 0.0f, 1, 4, 0,
          R"(SLOW audio_ms 0\.000 late 1 gap_ms 0\.00 msg_ms [0-9]+\.[0-9] blocks 4)" },
        { "late block start", 2500.0f, 0, 4, 0,
          R"(SLOW audio_ms 0\.000 late 0 gap_ms 2\.50 msg_ms [0-9]+\.[0-9] blocks 4)" },
        { "slow ping", 0.0f, 0, 0, 60,
          R"(SLOW audio_ms 0\.000 late 0 gap_ms 0\.00 msg_ms [0-9]+\.[0-9] blocks 0)" },
    };

    for (const auto& p : periods)
    {
        SCOPED_TRACE (p.name);
        const auto seen = summaries().size();

        trace->maxGapMicros = p.gapMicros;
        trace->slowBlocks = p.late;
        trace->blocks = p.count;
        if (p.blockMessageThreadMs > 0)
            juce::Thread::sleep (p.blockMessageThreadMs);
        pumpFor (250);

        auto added = summaries();
        added.erase (added.begin(), added.begin() + (long) seen);

        if (p.pattern == nullptr)
        {
            EXPECT_TRUE (added.empty()) << added.front().text;
        }
        else if (p.blockMessageThreadMs > 0)
        {
            // The wait may fall into two periods: each is slow, and the longer shows the block.
            ASSERT_FALSE (added.empty());
            double longest = 0.0;
            for (const auto& a : added)
            {
                EXPECT_TRUE (std::regex_match (a.text, std::regex (p.pattern))) << a.text;
                longest = std::max (longest, a.messageMs);
            }
            EXPECT_GE (longest, p.blockMessageThreadMs - 20.0);
        }
        else
        {
            ASSERT_EQ (added.size(), 1u);
            EXPECT_TRUE (std::regex_match (added[0].text, std::regex (p.pattern))) << added[0].text;
        }
    }

    // Ten seconds later, in a period with nothing slow: one heartbeat with the plain prefix.
    const auto seen = summaries().size();
    jumpAtNextAnswerMs = 10000.0;
    pumpFor (250);
    auto all = summaries();
    ASSERT_EQ (all.size(), seen + 1);
    EXPECT_FALSE (all.back().slowPrefix);
    EXPECT_EQ (all.back().late, 0);
    EXPECT_EQ (all.back().blocks, 0);
    EXPECT_GE (all.back().messageMs, 0.0);

    // The next heartbeat is another ten seconds away.
    pumpFor (300);
    EXPECT_EQ (summaries().size(), seen + 1);
}

TEST_F (TraceWatchdog, BlockedMessageThreadIsReportedThenItsAnswer)
{
    trace->audioThreadHandle = 42; // never reported: no audio has run
    start();
    pumpFor (150);

    // As a platform with snapshots would leave it; the next answered ping resets it.
    trace->messageThreadHandle = 7;
    juce::Thread::sleep (300);
    ASSERT_TRUE (pumpUntilLine ("STALL 1 over (message thread answering again)"));
    pumpFor (150); // the summary of the period in which the ping was answered

    const auto r = reports();
    ASSERT_EQ (r.size(), 1u);
    EXPECT_EQ (r[0].number, 1);
    EXPECT_EQ (r[0].audioMs, -1);
    EXPECT_GE (r[0].messageMs, 20);
    EXPECT_LE (r[0].messageMs, 300);

    const auto all = lines();
    ASSERT_GT (all.size(), r[0].index + 1);
    EXPECT_EQ (all[r[0].index + 1].text, messageSnapshot);
    for (const auto& l : all)
        EXPECT_NE (l.text, audioSnapshot);

    const auto e = ends();
    ASSERT_EQ (e.size(), 1u);
    EXPECT_GT (e[0].index, r[0].index);
    // Reported early in the block, over only once the thread runs again.
    EXPECT_GE (e[0].ms - r[0].ms, 200.0);

    double longestPing = 0.0;
    for (const auto& s : summaries())
        longestPing = std::max (longestPing, s.messageMs);
    EXPECT_GE (longestPing, 280.0);
    EXPECT_LT (longestPing, 1000.0);

    EXPECT_EQ (trace->messageThreadHandle.load(), 0);
}

TEST_F (TraceWatchdog, AudioThatStopsDeliveringIsReportedThenItsReturn)
{
    struct Case
    {
        std::int64_t audioHandle;
        bool snapshot;
    };
    const Case cases[] = { { 0, false }, { 42, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.audioHandle);
        TearDown();
        SetUp();

        // 1024 samples at 48 kHz: long enough that a reported gap is not already "back" (40 ms).
        const auto blockMs = 21.333334f;
        startAudio (blockMs, c.audioHandle);
        start();
        pumpFor (150);
        EXPECT_TRUE (reports().empty());

        audio->paused = true;
        pumpFor (300);
        audio->paused = false;
        ASSERT_TRUE (pumpUntilLine ("STALL 1 over (audio is back)"));

        const auto r = reports();
        ASSERT_EQ (r.size(), 1u);
        EXPECT_GE (r[0].audioMs, juce::roundToInt (blockMs + 20.0f));
        EXPECT_LE (r[0].audioMs, 300);
        EXPECT_EQ (r[0].messageMs, -1);

        const auto all = lines();
        ASSERT_GT (all.size(), r[0].index + 1);
        EXPECT_EQ (all[r[0].index + 1].text == audioSnapshot, c.snapshot) << all[r[0].index + 1].text;

        const auto e = ends();
        ASSERT_EQ (e.size(), 1u);
        EXPECT_GT (e[0].index, r[0].index);
        EXPECT_GE (e[0].ms - r[0].ms, 200.0);
    }
}

TEST_F (TraceWatchdog, ShortGapOfSmallBlocksEndsInTheSamePass)
{
    start();
    pumpFor (50);

    // One 0.5 ms block that ended a little over 20.5 ms ago: a stall by the rule, and already
    // shorter than the 40 ms that count as back.
    trace->blockMs = 0.5f;
    trace->blocks = 1;
    trace->lastAudioMs = juce::Time::getMillisecondCounterHiRes() - 21.5;
    ASSERT_TRUE (pumpUntilLine ("STALL 1 over (audio is back)", 1000));

    const auto r = reports();
    ASSERT_EQ (r.size(), 1u);
    EXPECT_GE (r[0].audioMs, 21);
    EXPECT_LT (r[0].audioMs, 40);

    const auto e = ends();
    ASSERT_EQ (e.size(), 1u);
    EXPECT_EQ (e[0].index, r[0].index + 1);
}

TEST_F (TraceWatchdog, BothThreadsStalledCountAsAnAudioStall)
{
    // With long blocks the ping is reported late first; the next report, 500 ms on, finds both
    // threads stuck, and from then on only the audio's return ends the stall.
    startAudio (100.0f, 42);
    start();
    pumpFor (200);

    trace->messageThreadHandle = 7;
    audio->paused = true;
    juce::Thread::sleep (800);
    audio->paused = false;
    ASSERT_TRUE (pumpUntilLine ("STALL 2 over (audio is back)"));

    const auto r = reports();
    ASSERT_EQ (r.size(), 2u);
    EXPECT_EQ (r[0].audioMs, -1);
    EXPECT_GE (r[0].messageMs, 20);
    EXPECT_GE (r[1].audioMs, 500);
    EXPECT_LT (r[1].audioMs, 800);
    EXPECT_GE (r[1].messageMs, 500 - 20);
    EXPECT_LT (r[1].messageMs, 800);

    const auto all = lines();
    ASSERT_GT (all.size(), r[1].index + 2);
    EXPECT_EQ (all[r[1].index + 1].text, messageSnapshot);
    EXPECT_EQ (all[r[1].index + 2].text, audioSnapshot);

    const auto e = ends();
    ASSERT_EQ (e.size(), 1u);
    EXPECT_GT (e[0].index, r[1].index);
}

TEST_F (TraceWatchdog, StallWithin500msOfTheLastReportIsNotReported)
{
    start();
    pumpFor (100);

    juce::Thread::sleep (100); // reported
    pumpFor (150);
    juce::Thread::sleep (100); // about 250 ms after the report: not reported
    pumpFor (700);
    juce::Thread::sleep (100); // reported
    ASSERT_TRUE (pumpUntilLine ("STALL 2 over (message thread answering again)"));
    pumpFor (50);

    std::vector<std::string> stallLines;
    for (const auto& l : lines())
        if (l.text.rfind ("STALL ", 0) == 0)
            stallLines.push_back (l.text.substr (0, l.text.find_first_of (":(")));

    const std::vector<std::string> expected { "STALL 1", "STALL 1 over ", "STALL 2", "STALL 2 over " };
    EXPECT_EQ (stallLines, expected);

    const auto r = reports();
    ASSERT_EQ (r.size(), 2u);
    EXPECT_GT (r[1].ms - r[0].ms, 500.0);
}

TEST_F (TraceWatchdog, AudioStoppedForGoodIsReportedForTwoSecondsAtMost)
{
    startAudio (21.333334f);
    start();
    pumpFor (150);

    audio->paused = true;
    pumpFor (2700);

    const auto r = reports();
    ASSERT_GE (r.size(), 3u);
    for (size_t i = 0; i < r.size(); ++i)
    {
        EXPECT_EQ (r[i].number, (int) i + 1);
        EXPECT_EQ (r[i].messageMs, -1);
        EXPECT_LT (r[i].audioMs, 2000);
        if (i > 0)
        {
            EXPECT_GE (r[i].audioMs - r[i - 1].audioMs, 499) << "report " << i + 1;
        }
    }
    EXPECT_TRUE (ends().empty());

    // The first block after the silence closes the latest report.
    audio->paused = false;
    const auto last = "STALL " + std::to_string (r.size()) + " over (audio is back)";
    ASSERT_TRUE (pumpUntilLine (last));
    EXPECT_EQ (reports().size(), r.size());
}

TEST_F (TraceWatchdog, ReportsStopAtThirtyButTheActiveStallStillEnds)
{
    // Each look at the clock moves it on by 600 ms, so every pass of a blocked message thread
    // is a new stall more than 500 ms after the last report.
    advancePerWatchdogReadMs = 600.0;
    start();
    juce::Thread::sleep (1000);
    advancePerWatchdogReadMs = 0.0;
    ASSERT_TRUE (pumpUntilLine ("STALL 30 over (message thread answering again)"));
    pumpFor (100);

    const auto r = reports();
    ASSERT_EQ (r.size(), 30u);
    for (size_t i = 0; i < r.size(); ++i)
    {
        EXPECT_EQ (r[i].number, (int) i + 1);
        EXPECT_GE (r[i].messageMs, 20);
    }

    const auto e = ends();
    ASSERT_EQ (e.size(), 1u);
    EXPECT_GT (e[0].index, r.back().index);
}

TEST_F (TraceWatchdog, DestroyingWhileAPingIsQueuedIsSafe)
{
    start();
    pumpFor (100);

    // Not pumping: the next ping the watchdog posts stays in the queue.
    juce::Thread::sleep (30);
    std::weak_ptr<std::atomic<bool>> flag = trace->alive;
    trace.reset();

    const auto flagHeldByPing = flag.lock();
    ASSERT_NE (flagHeldByPing, nullptr);
    EXPECT_FALSE (flagHeldByPing->load());

    const auto text = capture->lines();
    ASSERT_FALSE (text.isEmpty());
    const std::regex endLine (
        R"( *[0-9]+\.[0-9] ms  trace end \(plug-in closed; trace thread took ([0-9]+\.[0-9]) ms to stop\))");
    const auto last = text[text.size() - 1].toStdString();
    std::smatch m;
    ASSERT_TRUE (std::regex_match (last, m, endLine)) << last;
    // Woken from its wait rather than stopped by force at the time-out.
    EXPECT_LT (std::stod (m[1]), 500.0);

    // The queued ping runs against the dead trace and lets go of its shares.
    pumpFor (50);
    const auto linesAfter = capture->lines().size();
    EXPECT_EQ (linesAfter, text.size());
    EXPECT_EQ (flagHeldByPing.use_count(), 1);
}

TEST_F (TraceWatchdog, DestroyedOnAnotherThreadWhileTheMessageThreadAnswers)
{
    std::atomic<bool> done { false };
    std::vector<std::shared_ptr<Capture>> captures;

    std::thread host (
        [&]
        {
            for (int i = 0; i < 25; ++i)
            {
                auto t = std::make_unique<zelkdiag::StartupTrace> ("T");
                auto c = std::make_shared<Capture>();
                t->setOutput (std::make_unique<CapturingStream> (c));
                captures.push_back (c);
                t->startThread();
                juce::Thread::sleep (10 + (i % 4) * 7);
                t.reset();
            }
            done = true;
        });

    EXPECT_TRUE (pumpUntil ([&] { return done.load(); }, 5000));
    host.join();
    pumpFor (30);

    ASSERT_EQ (captures.size(), 25u);
    for (const auto& c : captures)
    {
        const auto l = c->lines();
        ASSERT_FALSE (l.isEmpty());
        EXPECT_TRUE (l[l.size() - 1].contains ("trace end (plug-in closed;")) << l[l.size() - 1];
    }
}
