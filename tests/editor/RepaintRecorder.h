#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace edtest
{
/** Takes a component's cached-image slot and records every area it is asked to repaint, as a window's
    peer collects them, instead of keeping an image. */
struct RepaintRecorder : public juce::CachedComponentImage
{
    explicit RepaintRecorder (juce::Component& c) : owner (c) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.add (owner.getLocalBounds());
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return false;
    }
    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int> areas;
};
} // namespace edtest
