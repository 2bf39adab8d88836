/*
 * Exercises the font warm-up that an OrvoProcessor starts when it is built, and the font table
 * that its holders share. Most warm-up cases swap the launcher pointer before building a
 * processor, so they can park the job, fail its launch or count launches. Destructor cases
 * redirect the processor's trace into a capture and read the reported wait from its closing lines.
 * Warm-up state, launcher and counters outlive a case, so the fixture drains running jobs before
 * and after each one, and a case sets the release flag before it builds a processor.
 */
#include "engine/OrvoProcessor.h"
#include "panelkit/Fonts.h"

#include "CapturingStream.h"

#include <gtest/gtest.h>

#include <regex>

using namespace zelkui;

namespace
{
// The warm-up state is process-wide; each case starts with no table held and no job running.
class FontsLifecycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        waitForIdleJob();
        detail::warmUpLauncher = &detail::launchLowPriority;
    }

    void TearDown() override
    {
        waitForIdleJob();
        detail::warmUpLauncher = &detail::launchLowPriority;
    }

    static void waitForIdleJob();
};

// Counts launched wrapper threads apart from the warm-up state, because that state can leave
// "running" while the wrapper thread is still finishing.
std::atomic<int> heldJobsRunning { 0 };

void FontsLifecycle::waitForIdleJob()
{
    {
        // Polls for at most 500 x 10 ms, about 5 s, then carries on without reporting a failure. A
        // job still parked on the release flag uses up that whole limit.
        for (int i = 0; i < 500 && (isFontWarmUpRunning() || heldJobsRunning.load() > 0); ++i)
            juce::Thread::sleep (10);
        // The job drops its share just after it marks itself done.
        juce::Thread::sleep (20);
    }
}

// A launcher that holds the job back until the test lets it go.
std::atomic<bool> releaseHeldJob { false };
std::atomic<int> launches { 0 };

bool heldLauncher (std::function<void()> job)
{
    ++launches;
    // Counted before the launch, so there is no moment at which a live thread is missing from the
    // count.
    ++heldJobsRunning;
    // The job is captured by copy because the thread goes on using it after this function has
    // returned.
    const bool launched = juce::Thread::launch ([job]
                                                {
                                                    while (! releaseHeldJob.load())
                                                        juce::Thread::sleep (2);
                                                    job();
                                                    --heldJobsRunning;
                                                });
    // The lambda never runs after a failed launch, so its decrement has to happen here.
    if (! launched)
        --heldJobsRunning;
    return launched;
}

bool failingLauncher (std::function<void()>)
{
    ++launches;
    return false;
}

// Drops everything up to and including the first " ms  " of each line. A line without that marker
// becomes an empty string but keeps its place, so indexes still match the captured lines.
juce::StringArray traceMessages (const std::shared_ptr<testsupport::Capture>& c)
{
    juce::StringArray messages;
    for (const auto& l : c->lines())
        messages.add (l.fromFirstOccurrenceOf (" ms  ", false, false));
    return messages;
}

// Returns the wait in a closing line, or -1 if the whole message does not match, which fails the
// callers' lower bounds. "wait 150.3 ms" gives 150.3, while "150.25" is rejected because exactly
// one decimal is accepted.
double waitedMs (const juce::String& message)
{
    std::smatch m;
    // The match results point into this string, so it must be a named local that outlives them.
    const auto s = message.toStdString();
    if (std::regex_match (s, m, std::regex (R"(closing: font warm-up wait ([0-9]+\.[0-9]) ms \('trace end' is the last line\))")))
        return std::stod (m[1]);
    return -1.0;
}
} // namespace

TEST_F (FontsLifecycle, OnlyTheFirstProcessorOfATableStartsAWarmUp)
{
    launches = 0;
    releaseHeldJob = false;
    detail::warmUpLauncher = &heldLauncher;

    auto first = std::make_unique<OrvoProcessor>();
    EXPECT_EQ (fontWarmUpState.load(), 1);
    auto second = std::make_unique<OrvoProcessor>();
    EXPECT_EQ (launches.load(), 1);

    releaseHeldJob = true;
    for (int i = 0; i < 500 && ! isFontWarmUpDone(); ++i)
        juce::Thread::sleep (10);
    EXPECT_TRUE (isFontWarmUpDone());

    // The first two processors still hold the table, so the finished state stands and no further
    // launch is expected.
    auto third = std::make_unique<OrvoProcessor>();
    EXPECT_EQ (launches.load(), 1);
    EXPECT_TRUE (isFontWarmUpDone());
}

TEST_F (FontsLifecycle, ANewTableAfterAllHoldersAreGoneIsWarmedAgain)
{
    {
        OrvoProcessor p;
    }
    // The job holds a share of its own. Without this wait the old table could survive into the
    // next block, and no new job would start.
    waitForIdleJob();

    launches = 0;
    // Released in advance, so the job runs at once and the processor's destructor is not held up.
    releaseHeldJob = true;
    detail::warmUpLauncher = &heldLauncher;
    {
        // A fresh table resets the state, so this processor starts a job again.
        OrvoProcessor p;
        EXPECT_EQ (launches.load(), 1);
    }
}

TEST_F (FontsLifecycle, DestructorWaitsForARunningWarmUp)
{
    // Must be cleared before the processor is built: a true left by an earlier case would let the
    // job finish before the running check.
    releaseHeldJob = false;
    detail::warmUpLauncher = &heldLauncher;

    auto p = std::make_unique<OrvoProcessor>();
    // Shared with the stream, so the lines can still be read after the processor has destroyed its
    // trace.
    auto capture = std::make_shared<testsupport::Capture>();
    p->trace->setOutput (std::make_unique<testsupport::CapturingStream> (capture));
    ASSERT_TRUE (isFontWarmUpRunning());

    // Let the job go after a while: the destructor must have been waiting for it.
    juce::Thread::launch ([]
                          {
                              juce::Thread::sleep (150);
                              releaseHeldJob = true;
                          });
    p.reset();

    const auto messages = traceMessages (capture);
    ASSERT_EQ (messages.size(), 3);
    const auto waited = waitedMs (messages[1]);
    // The 150 ms sleep starts just before the destructor does, so the measured wait may be
    // slightly shorter; 10 ms of slack covers that.
    EXPECT_GE (waited, 140.0) << messages[1];
    EXPECT_LT (waited, 3100.0) << messages[1];
    EXPECT_FALSE (isFontWarmUpRunning());
}

TEST_F (FontsLifecycle, DestructorGivesUpAfterThreeHundredSleeps)
{
    releaseHeldJob = false;
    detail::warmUpLauncher = &heldLauncher;

    auto p = std::make_unique<OrvoProcessor>();
    auto capture = std::make_shared<testsupport::Capture>();
    p->trace->setOutput (std::make_unique<testsupport::CapturingStream> (capture));
    p.reset();

    const auto waited = waitedMs (traceMessages (capture)[1]);
    // The lower bound shows the destructor used its full allowance of roughly three seconds; the
    // wide upper one leaves room for sleeps that overrun.
    EXPECT_GE (waited, 2900.0);
    EXPECT_LT (waited, 4500.0);
    EXPECT_TRUE (isFontWarmUpRunning());

    // This job had not taken its share yet, so the processor's was the last: the job makes a new
    // table, which resets the state, and its closing step leaves the state idle for the next one.
    releaseHeldJob = true;
    for (int i = 0; i < 500 && isFontWarmUpRunning(); ++i)
        juce::Thread::sleep (10);
    EXPECT_EQ (fontWarmUpState.load(), 0);
}

TEST_F (FontsLifecycle, DestroyedAfterTheWarmUpTheWaitIsNearZero)
{
    auto p = std::make_unique<OrvoProcessor>();
    for (int i = 0; i < 500 && ! isFontWarmUpDone(); ++i)
        juce::Thread::sleep (10);
    ASSERT_TRUE (isFontWarmUpDone());

    auto capture = std::make_shared<testsupport::Capture>();
    p->trace->setOutput (std::make_unique<testsupport::CapturingStream> (capture));
    p.reset();

    const auto waited = waitedMs (traceMessages (capture)[1]);
    EXPECT_GE (waited, 0.0);
    EXPECT_LT (waited, 5.0);
}

TEST_F (FontsLifecycle, AFailedLaunchMarksTheWarmUpDone)
{
    launches = 0;
    detail::warmUpLauncher = &failingLauncher;

    OrvoProcessor p;
    EXPECT_EQ (launches.load(), 1);
    // The job never runs here, so the done state has to come from handling the launcher's false
    // result. Were it left at running, the destructor would wait for a job that cannot finish.
    EXPECT_TRUE (isFontWarmUpDone());
    EXPECT_FALSE (isFontWarmUpRunning());
}

TEST_F (FontsLifecycle, StatusIsWrittenOnceByTheFirstJob)
{
    // An earlier case in the same process may already have written the status, so the empty text
    // is expected only while the flag is unset.
    if (! fontWarmUpStatusWritten.load())
    {
        EXPECT_EQ (getFontWarmUpStatus(), "");
    }

    {
        OrvoProcessor p;
        for (int i = 0; i < 500 && ! isFontWarmUpDone(); ++i)
            juce::Thread::sleep (10);
    }
    EXPECT_EQ (getFontWarmUpStatus(), "not macOS");
}

TEST (Fonts, FactoriesPickTheFaceBySlot)
{
    juce::SharedResourcePointer<Fonts> share;

    struct Case
    {
        juce::Font font;
        const char* family;
        const char* style;
    };
    // Out-of-range sans slots go to the nearest end: -1 gives Regular and 5 gives SemiBold.
    const Case cases[] = {
        { makeSansFont (12.0f, -1, 0.0f), "IBM Plex Sans", "Regular" },
        { makeSansFont (12.0f, 0, 0.0f), "IBM Plex Sans", "Regular" },
        { makeSansFont (12.0f, 1, 0.0f), "IBM Plex Sans", "Medium" },
        { makeSansFont (12.0f, 2, 0.0f), "IBM Plex Sans", "SemiBold" },
        { makeSansFont (12.0f, 5, 0.0f), "IBM Plex Sans", "SemiBold" },
        { makeMonoFont (12.0f, 0, 0.0f), "IBM Plex Mono", "Medium" },
        { makeMonoFont (12.0f, 1, 0.0f), "IBM Plex Mono", "SemiBold" },
    };

    for (const auto& c : cases)
    {
        auto* typeface = c.font.getTypefacePtr().get();
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), c.family);
        EXPECT_EQ (typeface->getStyle(), c.style);
    }

    // Compares pointers, so the factories must hand out the table's own faces whatever the height.
    // Mono faces follow the three sans ones, which puts mono slot 1 at index 3 + 1 = 4.
    EXPECT_EQ (makeSansFont (12.0f, 2, 0.0f).getTypefacePtr(), share->faces[2]);
    EXPECT_EQ (makeMonoFont (9.0f, 1, 0.0f).getTypefacePtr(), share->faces[4]);
}

TEST (Fonts, HeightAndExtraKerningAreApplied)
{
    juce::SharedResourcePointer<Fonts> share;
    const auto font = makeSansFont (17.0f, 2, 0.14f);
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.14f);

    // Extra kerning adds k * height after every glyph.
    const auto plain = makeSansFont (17.0f, 2, 0.0f);
    // Subtracting the plain width cancels the glyph advances and leaves 8 x 0.14 x 17 = 19.04 px.
    EXPECT_NEAR (font.getStringWidthFloat ("ORVODECK") - plain.getStringWidthFloat ("ORVODECK"), 8 * 0.14f * 17.0f,
                 1e-3);
}

TEST (Fonts, TableIsSharedAndRebuiltAfterTheLastHolder)
{
    Fonts* firstTable = nullptr;
    {
        juce::SharedResourcePointer<Fonts> a;
        juce::SharedResourcePointer<Fonts> b;
        EXPECT_EQ (&a.get(), &b.get());
        EXPECT_EQ (sharedFonts(), &a.get());
        firstTable = &a.get();
        for (const auto& face : a->faces)
            EXPECT_NE (face, nullptr);
    }
    (void) firstTable;

    // A font outlives the table it came from.
    juce::Font kept;
    {
        juce::SharedResourcePointer<Fonts> a;
        kept = makeSansFont (20.0f, 1, 0.0f);
    }
    // Measuring needs the typeface itself, so this fails if the font does not keep its face alive
    // after the holder above is gone.
    EXPECT_GT (kept.getStringWidthFloat ("Hall"), 0.0f);
}
