#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** Stateless painters for the panel's lamps, logo, surfaces, meters and small texts. Each draws
    only through the Graphics it is given and leaves its state as it found it. */
namespace zelkui
{

/** A round lamp; unlit it is one dark disc whatever the colour. */
void drawLed (juce::Graphics& g, juce::Point<float> centre, bool lit, juce::Colour colour, float diameter);

/** Four slightly offset, not quite closed circles; the same picture on every call. */
void drawRoughRing (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour,
                    float width);

/** The maker's mark inside a rough ring. */
void drawLogo (juce::Graphics& g, juce::Point<float> centre, float radius);

/** A shadow of 2 to 6 overlapping layers under a rounded rectangle or an ellipse. */
void drawSoftShadow (juce::Graphics& g, const juce::Rectangle<float>& area, float corner, float spread,
                     juce::Point<float> offset, float opacity, bool ellipse);

void drawRaisedPanel (juce::Graphics& g, const juce::Rectangle<float>& area, float corner);
void drawRecessedWell (juce::Graphics& g, const juce::Rectangle<float>& area, float corner);
void drawGlassSheen (juce::Graphics& g, const juce::Rectangle<float>& area, float corner);

/** Meter height, 0 to 1, for a linear peak gain: -48 dB and below is empty, +3 dB full. */
float meterProportion (float gain);

/** Twelve lamp segments, the top two red, with a hold segment for the peak (both 0 to 1). */
void drawLevelMeter (juce::Graphics& g, const juce::Rectangle<float>& area, float level, float peak);

/** A small caption set into a rule with hooked ends. */
void drawSectionCaption (juce::Graphics& g, const juce::Rectangle<float>& area, const juce::String& text,
                         float opacity);

/** Text with a faint one-pixel halo. */
void drawGlowText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& area,
                   const juce::Font& font, juce::Colour colour, juce::Justification justification);

void drawPlainText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& area,
                    const juce::Font& font, juce::Colour colour, juce::Justification justification);

/** The text with every hyphen-minus replaced by the typographic minus sign. */
juce::String withTrueMinus (juce::String text);

/** Extra drawing for one segment of a row: index, segment rectangle, selected. */
using SegmentDecoration = std::function<void (juce::Graphics&, int, juce::Rectangle<float>, bool)>;

/** A row of labelled segments, one cell per label, of which the test picks the selected ones. */
void drawSegmentRow (juce::Graphics& g, juce::Rectangle<float> area, juce::StringArray labels,
                     std::function<bool (int)> isSelected, int hoverIndex, bool dimmed, float textHeight,
                     SegmentDecoration decorate, float textInset);

} // namespace zelkui
