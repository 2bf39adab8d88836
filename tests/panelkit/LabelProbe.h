#pragma once

#include "HeadlessWindow.h"
#include "PixelProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kittest
{

/** The label a component holds as a child, the last one where there are several: a slider's
    value box. */
inline juce::Label* childLabel (juce::Component& parent)
{
    juce::Label* label = nullptr;
    for (auto* child : parent.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            label = l;
    return label;
}

/** One line of text centred on a blank image of the given size. */
inline juce::Image centredText (int width, int height, const juce::Font& font, juce::Colour colour,
                                const juce::String& text)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height),
                juce::Justification::centred, false);
    return image;
}

/** A label as a look draws it, with the pointer state of the label's window (see
    paintAsIfPointerWereReal). */
inline juce::Image paintedLabel (juce::LookAndFeel& look, juce::Label& label)
{
    auto image = blankImage (label.getWidth(), label.getHeight());
    paintAsIfPointerWereReal (
        [&]
        {
            juce::Graphics g (image);
            look.drawLabel (g, label);
        });
    return image;
}

} // namespace kittest
