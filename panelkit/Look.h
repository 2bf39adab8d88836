#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelkui
{

/** The kit's base look: a warm-grey colour table with an amber accent, and the stock widgets
    redrawn to match. The overrides draw with fixed colours and read no colour id; the table is
    there for the framework's own drawing. */
class Look : public juce::LookAndFeel_V4
{
public:
    Look();

    // Buttons
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    // Slider value bubble
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tipPosition,
                     const juce::Rectangle<float>& body) override;

    // Alert windows
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    // Popup menus
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    // Combo boxes
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // Labels
    void drawLabel (juce::Graphics&, juce::Label&) override;

    // Sliders
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;

    // Window corner resizer
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    // Tooltips
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

protected:
    /** A stroke with rounded joints and ends. */
    static juce::PathStrokeType roundStroke (float width);

    /** The point at a radius from a centre, at an angle clockwise from twelve o'clock. */
    static juce::Point<float> onRadius (float cx, float cy, float radius, float angle);

    /** A one-pixel ring just inside a circle's edge. */
    static void drawInnerRim (juce::Graphics&, float cx, float cy, float radius, juce::Colour);

    /** A slider's value label: its text centred with a true minus in the value label font, in the
        hot colour while the slider is hovered or dragged. While it is edited its editor draws; a
        label outside a slider is drawn by the framework. */
    void drawValueLabel (juce::Graphics&, juce::Label&, juce::Colour colour, juce::Colour hotColour);

    /** The font of a slider's value label, asked for only when the look draws one. */
    virtual juce::Font getValueLabelFont (juce::Label&);
};

} // namespace zelkui
