// The built module's front panel as a VST3 host shows it: in a real window on the display, opened and
// closed again and again while another thread processes audio and sets programs, and closed while its
// preset menu is open. Needs a display with a window manager (run through tests/with-display.sh).
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace hosttest;

namespace
{
void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::String run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (!process.start (command))
        return {};
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (5000);
    return output;
}

/** The windows the X server shows (mapped and viewable), as xdotool finds them. */
juce::StringArray visibleWindows()
{
    auto ids = juce::StringArray::fromLines (run ({"xdotool", "search", "--onlyvisible", "--name", ".*"}));
    ids.removeEmptyStrings();
    return ids;
}

/** Width and height of a window, as xdotool reports them. */
juce::Point<int> windowSize (const juce::String& id)
{
    juce::StringPairArray values;
    for (const auto& line :
         juce::StringArray::fromLines (run ({"xdotool", "getwindowgeometry", "--shell", id})))
        values.set (line.upToFirstOccurrenceOf ("=", false, false),
                    line.fromFirstOccurrenceOf ("=", false, false));
    return {values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue()};
}

/** Every top-level window, mapped or not: a window the plug-in forgot to destroy stays in this list. */
int topLevelWindowCount()
{
    int count = 0;
    for (const auto& line : juce::StringArray::fromLines (run ({"xwininfo", "-root", "-children"})))
        if (line.trimStart().startsWith ("0x"))
            ++count;
    return count;
}

/** A real press and release of the left button at a point of the screen. */
void clickOnScreen (juce::Point<int> p)
{
    run ({"xdotool", "mousemove", "--sync", juce::String (p.x), juce::String (p.y)});
    pump (150);
    run ({"xdotool", "click", "1"});
}

/** What a host puts the plug-in's editor in: a top-level window of its own. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::AudioProcessorEditor* e) : editor (e)
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
        addToDesktop (0);
        setVisible (true);
        toFront (true);
    }

    ~HostWindow() override
    {
        // The host deletes the editor while its window still exists, as a DAW closing the view does.
        editor.reset();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** The host's audio thread: blocks of noise, and a program change every few blocks. */
class HostAudioThread : public juce::Thread
{
public:
    explicit HostAudioThread (juce::AudioPluginInstance& i) : juce::Thread ("host audio"), instance (i) {}

    ~HostAudioThread() override { stopThread (5000); }

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (11);
        for (int block = 0; !threadShouldExit(); ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f));
            instance.processBlock (buffer, midi);
            if (block % 6 == 5)
                instance.setCurrentProgram ((block / 6) % instance.getNumPrograms());
            blocks = block + 1;
            wait (4);
        }
    }

    std::atomic<int> blocks{0};

private:
    juce::AudioPluginInstance& instance;
};

struct HostedEditor : public ::testing::Test
{
    void SetUp() override
    {
        instance = loadBuiltModule (48000.0, 512);
        ASSERT_NE (instance, nullptr);
        ASSERT_TRUE (instance->hasEditor());
        instance->prepareToPlay (48000.0, 512);
        audio = std::make_unique<HostAudioThread> (*instance);
        audio->startThread();
    }

    void TearDown() override
    {
        audio.reset();
        if (instance != nullptr)
            instance->releaseResources();
        instance.reset();
        pump (100);
    }

    /** Opens the editor in a window and lets it run long enough to reveal the panel and tick. */
    std::unique_ptr<HostWindow> open (int milliseconds)
    {
        auto* editor = instance->createEditorIfNeeded();
        EXPECT_NE (editor, nullptr);
        if (editor == nullptr)
            return {};
        auto window = std::make_unique<HostWindow> (editor);
        pump (milliseconds);
        return window;
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<HostAudioThread> audio;
};
} // namespace

TEST_F (HostedEditor, OpensAndClosesTenTimesWhileAudioRunsAndProgramsChange)
{
    ASSERT_FALSE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty());

    // A first opening creates what the framework keeps for the rest of the process.
    open (400).reset();
    pump (200);
    const int windowsBefore = topLevelWindowCount();

    for (int round = 0; round < 10; ++round)
    {
        auto window = open (round % 2 == 0 ? 1800 : 300); // revealed, and closed still covered
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->editor->getWidth(), 860) << "round " << round;
        EXPECT_EQ (window->editor->getHeight(), 404) << "round " << round;
        EXPECT_TRUE (window->editor->isShowing());
        window.reset();
        EXPECT_EQ (instance->getActiveEditor(), nullptr) << "round " << round;
        pump (100);
    }

    EXPECT_GT (audio->blocks.load(), 100) << "the audio thread did not keep running";
    EXPECT_EQ (topLevelWindowCount(), windowsBefore) << "the editor left windows behind";
}

TEST_F (HostedEditor, ClosesWhileItsPresetMenuIsOpen)
{
    open (400).reset();
    pump (200);
    const int windowsBefore = topLevelWindowCount();

    auto window = open (1800);
    ASSERT_NE (window, nullptr);
    const auto shown = visibleWindows();

    // The readout's centre, in panel coordinates (544, 33, 196, 30). On a loaded machine the panel may
    // still be covered at the first click, which the cover takes; so click again until a menu shows.
    juce::StringArray added;
    for (int attempt = 0; attempt < 6 && added.isEmpty(); ++attempt)
    {
        clickOnScreen (window->editor->getScreenPosition() + juce::Point<int> (642, 48));
        pump (600);
        // The menu: 18 items and 5 headers, at least as wide as the readout (a tooltip is far smaller).
        for (const auto& id : visibleWindows())
            if (!shown.contains (id) && windowSize (id).x >= 196 && windowSize (id).y > 300)
                added.add (id);
    }

    const auto shots = juce::SystemStats::getEnvironmentVariable ("ORVO_SCREENSHOT_DIR", {});
    if (shots.isNotEmpty() && juce::File (shots).createDirectory())
        run ({"import", "-window", "root",
              juce::File (shots).getChildFile ("hosted-menu.png").getFullPathName()});

    ASSERT_FALSE (added.isEmpty()) << "no preset menu appeared after a click on the readout";

    window.reset();
    pump (400);

    for (const auto& id : visibleWindows())
        EXPECT_FALSE (added.contains (id)) << "the preset menu outlived the editor";
    EXPECT_EQ (topLevelWindowCount(), windowsBefore) << "the editor or its menu left windows behind";

    // The instance still works after that: a fresh editor opens and closes.
    auto again = open (300);
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (again->editor->isShowing());
}
