#pragma once

#include <juce_graphics/juce_graphics.h>

/** The kit's named colours. Code outside the look-and-feel classes writes the same ARGB values. */
namespace zelkui::palette
{
inline const juce::Colour mutedText{0xff8a877e};
inline const juce::Colour text{0xffeae8dc};
inline const juce::Colour dimText{0xff8e9297};
inline const juce::Colour outline{0xff3c3c38};
inline const juce::Colour toggleOn{0xff6fb3a0};
inline const juce::Colour keyFace{0xff2a2c2f};
inline const juce::Colour amber{0xffcb7941};
inline const juce::Colour green{0xff8dbf94};
inline const juce::Colour white{0xffffffff};
inline const juce::Colour black{0xff000000};
inline const juce::Colour tick{0xff6e7378};
inline const juce::Colour separator{0xff252523};
inline const juce::Colour red{0xffff5a4d};
inline const juce::Colour labelText{0xffb9b6aa};
} // namespace zelkui::palette
