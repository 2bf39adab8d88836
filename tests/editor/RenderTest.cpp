// Renders the revealed panel in a few states to PNG files in the build folder, for a person to look at.
#include "EditorRig.h"

#include <gtest/gtest.h>

namespace
{
juce::File renderFolder()
{
    // Follows the working directory, so the pictures land wherever the tests are started.
    return juce::File::getCurrentWorkingDirectory().getChildFile ("editor-renders");
}

// A failed ASSERT leaves only this function. The test that called it goes on to its next picture,
// with the failure recorded.
void save (const juce::Image& image, const juce::String& name)
{
    auto file = renderFolder().getChildFile (name + ".png");
    renderFolder().createDirectory();
    // A FileOutputStream opens an existing file at its end, so without this a second run would
    // append its picture to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (image, out));
}
} // namespace

TEST (EditorRender, SavesTheRevealedPanelInItsMainStates)
{
    edtest::EditorRig rig;
    rig.reveal();
    // Set after reveal(), whose own tick would already have taken these peaks from the processor.
    rig.processor.inputPeak = 0.5f;
    rig.processor.leftPeak = 0.9f;
    rig.processor.rightPeak = 0.25f;
    rig.ed().timerCallback();
    save (rig.snapshot(), "hall");

    // Without a notification the key changes state but its handler does not run, so the handler is
    // called by hand after each change.
    rig.ed().nightKey.setToggleState (true, juce::dontSendNotification);
    rig.ed().handleNightToggle();
    save (rig.snapshot(), "hall-night");
    rig.ed().nightKey.setToggleState (false, juce::dontSendNotification);
    rig.ed().handleNightToggle();

    rig.ed().detailKey.setToggleState (true, juce::dontSendNotification);
    rig.ed().handleDetailToggle();
    rig.ed().timerCallback();
    save (rig.snapshot(), "hall-detail");
    rig.ed().detailKey.setToggleState (false, juce::dontSendNotification);
    rig.ed().handleDetailToggle();

    // The numbers are preset indices, not program numbers. The tick after each choice brings the
    // display up to date before the snapshot.
    for (const auto& [preset, name] :
         {std::pair<int, const char*>{9, "slap"}, {12, "symphony"}, {13, "double"}})
    {
        rig.ed().selectPreset (preset);
        rig.ed().timerCallback();
        save (rig.snapshot(), name);
    }

    for (const char* name : {"hall", "hall-night", "hall-detail", "slap", "symphony", "double"})
        EXPECT_TRUE (renderFolder().getChildFile (juce::String (name) + ".png").existsAsFile()) << name;
}
