#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>
#include <utility>

namespace kittest
{

/** A window peer that needs no display. It places its component at the screen origin, says it
    has focus, and drops every repaint: enough for the framework's own mouse tracking and keyboard
    focus to work, so widgets can be hovered, entered, left and focused as a user would. */
class HeadlessPeer : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& c, int flags) : juce::ComponentPeer (c, flags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override
    {
        return p + bounds.getPosition().toFloat();
    }
    juce::Point<float> globalToLocal (juce::Point<float> p) override
    {
        return p - bounds.getPosition().toFloat();
    }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return OptionalBorderSize{{}}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return true; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {"Software Renderer"}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};

/** A top-level component on a HeadlessPeer, with a mouse that can be moved over its children. */
class HeadlessWindow : public juce::Component
{
public:
    HeadlessWindow (int width, int height)
    {
        setBounds (0, 0, width, height);
        setVisible (true);
        addToDesktop (0);
    }

    ~HeadlessWindow() override
    {
        moveMouseAway();
        removeFromDesktop();
    }

    /** Moves the main mouse to a point of this window, as a real pointer would. */
    void moveMouseTo (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        if (auto* peer = getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    }

    void moveMouseAway() { moveMouseTo ({-1000.0f, -1000.0f}); }

    /** Moves the main mouse to `from`, presses the left button there and drags to `to`. The button
        stays held until the next move without it. */
    void pressAndDrag (juce::Point<float> from, juce::Point<float> to)
    {
        const juce::ModifierKeys button (juce::ModifierKeys::leftButtonModifier);
        moveMouseTo (from);
        moveMouseTo (from, button);
        moveMouseTo (to, button);
    }

    void paint (juce::Graphics&) override {}

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
    {
        return new HeadlessPeer (*this, styleFlags);
    }
};

/** Runs a paint job on another thread while the message thread waits for it.

    Without a display the framework cannot read the pointer's screen position, so on the message
    thread Component::isMouseOver() fails its position check even while the mouse is over the
    component. Off the message thread isMouseOver() answers from the enter and exit events that the
    framework delivered, which is what a real pointer gives. isMouseOverOrDragging() needs no
    position and answers the same on any thread. */
template <typename Job> void paintAsIfPointerWereReal (Job&& job)
{
    std::thread painter (std::forward<Job> (job));
    painter.join();
}

} // namespace kittest
