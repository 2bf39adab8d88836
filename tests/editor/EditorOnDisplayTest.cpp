// The panel in a real window on a (virtual) display: the preset menu and the tooltip window, which need
// a screen. Run by tests/with-display.sh; without a display these tests skip.
#include "EditorRig.h"

#include <gtest/gtest.h>

using edtest::EditorRig;

namespace
{
bool haveDisplay()
{
    return !juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

/** The framework's popup menu windows are desktop components named "menu". */
juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}

/** Saves a picture next to the panel renders, for a person to look at. */
void saveForLooking (juce::Component& c, const char* name)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-renders");
    folder.createDirectory();
    auto file = folder.getChildFile (juce::String (name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (c.createComponentSnapshot (c.getLocalBounds()), out);
}

/** The editor revealed in its own top-level window, as a host shows it. */
struct WindowedRig : EditorRig
{
    WindowedRig()
    {
        ed().setTopLeftPosition (40, 40);
        ed().addToDesktop (juce::ComponentPeer::windowIsTemporary);
        ed().setVisible (true);
        ed().toFront (true);
        reveal();
        testsupport::pumpUntil ([this] { return ed().isShowing(); });
        // Tooltips show only while the process has the focus; this window takes it itself.
        ed().grabKeyboardFocus();
        testsupport::pumpUntil ([] { return juce::Process::isForegroundProcess(); }, 3000);
    }

    void openMenu()
    {
        ed().readout.onClick();
        testsupport::pumpUntil ([] { return openMenuWindow() != nullptr; }, 3000);
    }
};
} // namespace

TEST (EditorOnDisplay, ClosingThePanelWhileItsPresetMenuIsOpenClosesTheMenuAndChoosesNothing)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        WindowedRig rig;
        rig.openMenu();
        auto* menu = openMenuWindow();
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (&menu->getLookAndFeel(), &rig.ed().look);
        EXPECT_GE (menu->getWidth(), rig.ed().readout.getWidth());
        juce::Component::SafePointer<juce::Component> menuAlive (menu);

        // The host closes the window with the menu still up; the message loop goes on.
        rig.close();
        EXPECT_EQ (openMenuWindow(), nullptr);
        testsupport::pumpFor (300);

        EXPECT_EQ (menuAlive.getComponent(), nullptr);
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        EXPECT_EQ (rig.processor.currentPreset.load(), 0);
        EXPECT_EQ (rig.messages().strings.getLast(), juce::String ("editor: fully destroyed"));
    }
}

TEST (EditorOnDisplay, RealClicksOnTheReadoutAndAMenuItemLoadThatPreset)
{
    if (!haveDisplay() || !juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "needs a display and xdotool";

    const auto clickAt = [] (juce::Point<int> screen)
    {
        juce::ChildProcess xdotool;
        ASSERT_TRUE (
            xdotool.start (juce::StringArray{"xdotool", "mousemove", juce::String (screen.x),
                                             juce::String (screen.y), "sleep", "0.3", "click", "1"}));
        xdotool.waitForProcessToFinish (5000);
    };

    WindowedRig rig;
    clickAt (rig.ed().readout.getScreenBounds().getCentre());
    ASSERT_TRUE (testsupport::pumpUntil ([] { return openMenuWindow() != nullptr; }, 3000));
    auto* menu = openMenuWindow();
    testsupport::pumpFor (300); // the menu ignores a release in its first 250 ms

    saveForLooking (*menu, "preset-menu");

    // Items in menu order, headers included: "LONG ECHO" is the last of the SLAP section.
    ASSERT_GT (menu->getNumChildComponents(), 16);
    auto* item = menu->getChildComponent (16);
    clickAt (item->getScreenBounds().getCentre());
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return rig.processor.currentPreset.load() == 17; }, 3000));

    EXPECT_FLOAT_EQ (rig.parameter ("program"), 2.0f);
    EXPECT_FLOAT_EQ (rig.parameter ("ltime"), 1000.0f);
    EXPECT_EQ (rig.ed().presetNameText(), juce::String ("LONG ECHO"));
    testsupport::pumpUntil ([] { return openMenuWindow() == nullptr; });
    EXPECT_EQ (openMenuWindow(), nullptr);
}

TEST (EditorOnDisplay, AMenuDismissedWithoutAChoiceLoadsNothing)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";

    WindowedRig rig;
    rig.setParameter ("mix", 0.5f);
    rig.openMenu();
    ASSERT_NE (openMenuWindow(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    testsupport::pumpUntil ([] { return openMenuWindow() == nullptr; });
    testsupport::pumpFor (100);
    EXPECT_EQ (rig.processor.currentPreset.load(), 0);
    EXPECT_FLOAT_EQ (rig.parameter ("mix"), 0.5f);
}

TEST (EditorOnDisplay, TheTooltipWindowAnswersForItsOwnPanelOnly)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";

    WindowedRig first;
    WindowedRig second;
    auto& tips = first.ed().tipWindow;
    EXPECT_EQ (tips.getParentComponent(), nullptr);
    EXPECT_EQ (&tips.getLookAndFeel(), &first.ed().look);

    juce::Component* own[] = {first.ed().programKeys[3].get(), &first.ed().readout,
                              first.ed().knobs.at ("rdelay")->knob.get(), &first.ed().nightKey};
    const char* texts[] = {
        "Symphony: three moving voices, wide chorus", "Presets: click for the list, or step with the arrows",
        "Extra delay on the right, on top of the shifter's own", "Night: dims everything but the display"};
    ASSERT_TRUE (juce::Process::isForegroundProcess());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (tips.getTipFor (*own[i]), juce::String (texts[i]));
        EXPECT_EQ (second.ed().tipWindow.getTipFor (*own[i]),
                   juce::String()); // the other panel's window stays quiet
    }
}

TEST (EditorOnDisplay, HoveringAKeyShowsItsTipInTheCockpitLook)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";

    WindowedRig rig;
    auto& key = *rig.ed().programKeys[1];
    juce::Desktop::setMousePosition (key.getScreenBounds().getCentre());
    const bool shown = testsupport::pumpUntil ([&] { return rig.ed().tipWindow.isVisible(); }, 4000);
    ASSERT_TRUE (shown);
    EXPECT_TRUE (rig.ed().tipWindow.isOnDesktop());
    saveForLooking (rig.ed().tipWindow, "tooltip");
    // Placed by the look next to the pointer, on the screen.
    EXPECT_LT (
        rig.ed().tipWindow.getScreenBounds().getCentre().getDistanceFrom (key.getScreenBounds().getCentre()),
        200);

    // Closing the panel with the tip up takes the tip window with it.
    juce::Component::SafePointer<juce::Component> tip (&rig.ed().tipWindow);
    rig.close();
    testsupport::pumpFor (200);
    EXPECT_EQ (tip.getComponent(), nullptr);
    juce::Desktop::setMousePosition ({1000, 700});
}
