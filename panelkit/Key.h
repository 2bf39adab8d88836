#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zelkui::cockpit
{

/** The panel's push key: a dark raised key whose rounded face sinks 1 px while pressed. It shows
    a label, optionally after a small lamp, or a chevron pointing up (-1) or down (+1). */
class Key : public juce::Button
{
public:
    /** The name is also the key's text. */
    Key (const juce::String& nameAndText, bool hasLed, int chevron);
    ~Key() override = default;

    /** When set, gives the lamp's state; when empty the lamp follows the toggle state. */
    std::function<bool()> isLit;
    juce::Colour ledColour{0xffff3b2f};
    float labelHeight = 10.5f;
    bool hasLed;
    int chevron;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Key)
};

} // namespace zelkui::cockpit
