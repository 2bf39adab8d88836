#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <string>

namespace kittest
{

/** A cleared, transparent image drawn by the software renderer. On a transparent image a fully
    covered pixel holds the drawn colour and alpha exactly, so probes need no blending maths. */
inline juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

inline juce::Colour pixelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

inline std::string hex (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}

/** Largest difference of the four channels. */
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    int d = std::abs ((int) a.getAlpha() - (int) b.getAlpha());
    d = juce::jmax (d, std::abs ((int) a.getRed() - (int) b.getRed()));
    d = juce::jmax (d, std::abs ((int) a.getGreen() - (int) b.getGreen()));
    return juce::jmax (d, std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

/** Largest difference of red, green and blue, ignoring alpha. */
inline int rgbDistance (juce::Colour a, juce::Colour b)
{
    return channelDistance (a.withAlpha ((juce::uint8) 255), b.withAlpha ((juce::uint8) 255));
}

/** Largest difference of the four premultiplied channels: how far a pixel is from another as
    drawn, so faint pixels count little whatever their hue. */
inline int premultipliedDistance (juce::Colour a, juce::Colour b)
{
    const auto pa = a.getPixelARGB(), pb = b.getPixelARGB();
    int d = std::abs ((int) pa.getAlpha() - (int) pb.getAlpha());
    d = juce::jmax (d, std::abs ((int) pa.getRed() - (int) pb.getRed()));
    d = juce::jmax (d, std::abs ((int) pa.getGreen() - (int) pb.getGreen()));
    return juce::jmax (d, std::abs ((int) pa.getBlue() - (int) pb.getBlue()));
}

/** Source-over of two straight (not premultiplied) colours: what drawing `above` onto a pixel of
    colour `below` should leave there. */
inline juce::Colour over (juce::Colour below, juce::Colour above)
{
    const float as = above.getFloatAlpha();
    const float ad = below.getFloatAlpha();
    const float a = as + ad * (1.0f - as);
    if (a <= 0.0f)
        return juce::Colour (0x00000000);

    const auto mix = [&] (juce::uint8 s, juce::uint8 d)
    { return (juce::uint8) juce::roundToInt (((float) s * as + (float) d * ad * (1.0f - as)) / a); };

    return juce::Colour (mix (above.getRed(), below.getRed()), mix (above.getGreen(), below.getGreen()),
                         mix (above.getBlue(), below.getBlue()), (juce::uint8) juce::roundToInt (a * 255.0f));
}

/** The pixel of an area that differs most from the given background: the fullest "ink" there. */
inline juce::Colour strongestInk (const juce::Image& image, juce::Rectangle<int> area,
                                  juce::Colour background)
{
    juce::Colour best = background;
    int bestDistance = -1;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const auto d = premultipliedDistance (c, background);
            if (d > bestDistance)
            {
                bestDistance = d;
                best = c;
            }
        }

    return best;
}

/** Number of pixels of an area that are not fully transparent. */
inline int inkedPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                ++n;
    return n;
}

/** True when two images hold the same pixels. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

} // namespace kittest
