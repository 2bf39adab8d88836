#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

/** Painters for the panel's imitation hardware read-outs: slanted seven-segment digits and a
    5 x 7 dot-matrix line. Stateless; they draw only through the Graphics they are given. */
namespace zelkui
{

/** One slanted digit, as large as fits and centred in the area. A character other than 0 to 9
    shows all seven segments unlit. */
void drawSevenSegmentDigit (juce::Graphics& g, juce::juce_wchar digit, const juce::Rectangle<float>& area,
                            juce::Colour colour);

/** The 5 x 7 dot glyph of a character: the dot in row r, column c is bit 34 - (5r + c).
    Lower-case letters give their capitals; 0 for a character without a glyph. */
std::uint64_t dotMatrixGlyph (juce::juce_wchar character);

/** One line of 16 dot-matrix cells. The origin is the centre of the first cell's top-left dot,
    the pitch the distance between neighbouring dot centres. */
void drawDotMatrixText (juce::Graphics& g, const juce::String& text, juce::Point<float> origin, float pitch,
                        juce::Colour colour);

} // namespace zelkui
