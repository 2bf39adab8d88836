#include "panelkit/DisplayPainters.h"

#include "PixelProbe.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using kittest::blankImage;
using kittest::hex;
using kittest::over;
using kittest::premultipliedDistance;

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// A glyph written as seven rows of five, 'X' lit, decoded by the font's bit rule.
std::uint64_t maskFromRows (const std::vector<std::string>& rows)
{
    std::uint64_t mask = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
            if (rows[(size_t) r][(size_t) c] == 'X')
                mask |= std::uint64_t (1) << (34 - (5 * r + c));
    return mask;
}

bool dotLit (std::uint64_t mask, int row, int column)
{
    return (mask >> (34 - (5 * row + column))) & 1;
}
} // namespace

//==============================================================================
TEST (DisplayPaintersTest, DotMatrixGlyphsFollowTheFontTable)
{
    const std::map<juce::juce_wchar, std::vector<std::string>> glyphs{
        {'0', {".XXX.", "X...X", "X..XX", "X.X.X", "XX..X", "X...X", ".XXX."}},
        {'4', {"...X.", "..XX.", ".X.X.", "X..X.", "XXXXX", "...X.", "...X."}},
        {'9', {".XXX.", "X...X", "X...X", ".XXXX", "....X", "...X.", ".XX.."}},
        {'G', {".XXX.", "X...X", "X....", "X.XXX", "X...X", "X...X", ".XXXX"}},
        {'Q', {".XXX.", "X...X", "X...X", "X...X", "X.X.X", "X..X.", ".XX.X"}},
        {'W', {"X...X", "X...X", "X...X", "X.X.X", "X.X.X", "X.X.X", ".X.X."}},
        {'%', {"XX...", "XX..X", "...X.", "..X..", ".X...", "X..XX", "...XX"}},
        {'&', {".XX..", "X..X.", "X.X..", ".X...", "X.X.X", "X..X.", ".XX.X"}},
        {'/', {".....", "....X", "...X.", "..X..", ".X...", "X....", "....."}},
        {':', {".....", ".XX..", ".XX..", ".....", ".XX..", ".XX..", "....."}},
        {'=', {".....", ".....", "XXXXX", ".....", "XXXXX", ".....", "....."}},
        {'#', {".X.X.", ".X.X.", "XXXXX", ".X.X.", "XXXXX", ".X.X.", ".X.X."}},
    };

    for (const auto& [character, rows] : glyphs)
        EXPECT_EQ (zelkui::dotMatrixGlyph (character), maskFromRows (rows))
            << juce::String::charToString (character);

    // Bit 34 is the top-left dot, bit 0 the bottom-right one.
    EXPECT_TRUE (dotLit (zelkui::dotMatrixGlyph ('1'), 0, 2));
    EXPECT_EQ (zelkui::dotMatrixGlyph ('1') >> 35, 0u);
    EXPECT_EQ (zelkui::dotMatrixGlyph ('L') & 0x1f, 0x1fu); // bottom row XXXXX
}

TEST (DisplayPaintersTest, DotMatrixGlyphLookupFoldsCaseAndDashes)
{
    for (juce::juce_wchar c = 'a'; c <= 'z'; ++c)
    {
        EXPECT_EQ (zelkui::dotMatrixGlyph (c), zelkui::dotMatrixGlyph (c - 'a' + 'A'));
        EXPECT_NE (zelkui::dotMatrixGlyph (c), 0u);
    }

    const auto bar = maskFromRows ({".....", ".....", ".....", "XXXXX", ".....", ".....", "....."});
    EXPECT_EQ (zelkui::dotMatrixGlyph ('-'), bar);
    EXPECT_EQ (zelkui::dotMatrixGlyph (0x2013), bar); // en dash
    EXPECT_EQ (zelkui::dotMatrixGlyph (0x2212), bar); // minus sign

    for (const juce::juce_wchar none :
         {(juce::juce_wchar) ' ', (juce::juce_wchar) '!', (juce::juce_wchar) '_', (juce::juce_wchar) 0x00e9,
          (juce::juce_wchar) 0x2014, (juce::juce_wchar) 0})
        EXPECT_EQ (zelkui::dotMatrixGlyph (none), 0u) << (int) none;
}

//==============================================================================
namespace
{
// A line at pitch 10: dot centres at origin + (6i + c, r) x 10, so every dot square (6.8 px) and
// glow square (10 px) covers whole pixels around its centre.
struct DotLine
{
    static constexpr float pitch = 10.0f;
    const juce::Point<float> origin{15.0f, 15.0f};
    const juce::Colour colour{0xff8dbf94};

    juce::Image render (const juce::String& text, int cells = 17) const
    {
        auto image = blankImage ((int) (origin.x + 6.0f * pitch * (float) cells), 100);
        juce::Graphics g (image);
        zelkui::drawDotMatrixText (g, text, origin, pitch, colour);
        return image;
    }

    juce::Point<int> dot (int cell, int row, int column) const
    {
        return {(int) (origin.x + pitch * (float) (6 * cell + column)),
                (int) (origin.y + pitch * (float) row)};
    }

    juce::Colour background() const { return colour.withAlpha ((juce::uint8) 0x0e); }
    juce::Colour glow() const { return over (background(), colour.withAlpha ((juce::uint8) 0x29)); }
};

// The lit dots of a cell as the picture shows them.
std::uint64_t dotsShown (const DotLine& line, const juce::Image& image, int cell)
{
    std::uint64_t mask = 0;
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
        {
            const auto p = line.dot (cell, r, c);
            if (image.getPixelAt (p.x, p.y) == line.colour)
                mask |= std::uint64_t (1) << (34 - (5 * r + c));
        }
    return mask;
}
} // namespace

TEST (DisplayPaintersTest, DotMatrixLayersBackgroundGlowAndDot)
{
    const DotLine line;
    const auto image = line.render ("1");

    // Cell 0 shows '1': the top row has its dot in column 2.
    const auto lit = line.dot (0, 0, 2);
    EXPECT_EQ (image.getPixelAt (lit.x, lit.y), line.colour);
    // 4 px from a lit dot's centre: outside its 6.8 px square but inside its 10 px glow.
    EXPECT_LE (premultipliedDistance (image.getPixelAt (lit.x + 4, lit.y), line.glow()), 2)
        << hex (image.getPixelAt (lit.x + 4, lit.y));
    // An unlit dot of the cell shows the background only.
    const auto dark = line.dot (0, 0, 0);
    EXPECT_LE (premultipliedDistance (image.getPixelAt (dark.x, dark.y), line.background()), 2);
    // Glows of neighbouring lit dots meet: the '1' stem (column 2, rows 0 to 6) is one bar.
    for (int y = line.dot (0, 0, 2).y; y < line.dot (0, 6, 2).y; ++y)
        EXPECT_GE (image.getPixelAt (lit.x, y).getAlpha(), line.glow().getAlpha() - 1) << "y " << y;
}

TEST (DisplayPaintersTest, DotMatrixTextFillsExactlySixteenCells)
{
    const DotLine line;

    struct Case
    {
        const char* name;
        juce::String text;
        std::vector<juce::juce_wchar> shown; // what the 16 cells show, in order
    };

    const std::vector<Case> cases{
        {"empty", {}, {}},
        {"short", "HALL 2", {'H', 'A', 'L', 'L', ' ', '2'}},
        {"twenty characters",
         "ABCDEFGHIJKLMNOPQRST",
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P'}},
        {"multi-byte characters count once",
         utf8 ("\xc3\xa9\xe2\x88\x92"
               "12"),
         {0x00e9, 0x2212, '1', '2'}},
        {"lower case", "plate", {'P', 'L', 'A', 'T', 'E'}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = line.render (c.text);

        for (int cell = 0; cell < 16; ++cell)
        {
            const auto expected =
                cell < (int) c.shown.size() ? zelkui::dotMatrixGlyph (c.shown[(size_t) cell]) : 0u;
            EXPECT_EQ (dotsShown (line, image, cell), expected) << "cell " << cell;

            // Every cell has its background, lit or not: 5 x 7.6 pitches from half a pitch
            // before its first dot.
            const auto corner = line.dot (cell, 0, 0);
            EXPECT_GT (image.getPixelAt (corner.x - 4, corner.y - 4).getAlpha(), 0);
            EXPECT_GT (image.getPixelAt (corner.x + 44, corner.y + 70).getAlpha(), 0);
            // Between cells (one pitch wide) nothing is drawn.
            EXPECT_EQ (image.getPixelAt (corner.x + 50, corner.y + 30).getAlpha(), 0);
        }

        // Nothing where a seventeenth cell would be.
        const auto past = line.dot (16, 0, 0);
        EXPECT_EQ (kittest::inkedPixels (image, {past.x - 6, 0, 60, 100}), 0);
    }
}

TEST (DisplayPaintersTest, DotMatrixTextIsRepeatableAndNeedsAPositivePitch)
{
    const DotLine line;
    EXPECT_TRUE (kittest::samePixels (line.render ("REV-2 +3"), line.render ("REV-2 +3")));
    EXPECT_TRUE (kittest::samePixels (line.render ("-"), line.render (utf8 ("\xe2\x80\x93"))));

    for (const float pitch : {0.0f, -3.0f})
    {
        auto image = blankImage (200, 60);
        {
            juce::Graphics g (image);
            zelkui::drawDotMatrixText (g, "888", {100.0f, 30.0f}, pitch, line.colour);
        }
        EXPECT_EQ (kittest::inkedPixels (image, image.getBounds()), 0) << "pitch " << pitch;
    }
}

//==============================================================================
namespace
{
// Centre points of the seven segments, from the digit geometry, after the shear
// x' = x - 0.14 (y - yM).
std::map<char, juce::Point<float>> segmentCentres (juce::Rectangle<float> area)
{
    const float H = juce::jmin (area.getWidth() / 0.56f, area.getHeight());
    const float W = 0.56f * H;
    const float x0 = area.getCentreX() - W / 2.0f;
    const float y0 = area.getCentreY() - H / 2.0f;
    const float s = 0.105f * H / 2.0f;
    const float yT = y0 + s, yM = y0 + H / 2.0f, yB = y0 + H - s;
    const float xL = x0 + s, xR = x0 + W - s, xC = x0 + W / 2.0f;
    const auto sheared = [yM] (float x, float y) { return juce::Point<float> (x - 0.14f * (y - yM), y); };

    return {
        {'a', sheared (xC, yT)},
        {'g', sheared (xC, yM)},
        {'d', sheared (xC, yB)},
        {'f', sheared (xL, (yT + yM) / 2.0f)},
        {'b', sheared (xR, (yT + yM) / 2.0f)},
        {'e', sheared (xL, (yM + yB) / 2.0f)},
        {'c', sheared (xR, (yM + yB) / 2.0f)},
    };
}
} // namespace

TEST (DisplayPaintersTest, SevenSegmentDigitsLightTheirSegments)
{
    const std::map<juce::juce_wchar, std::string> litSegments{
        {'0', "abcdef"}, {'1', "bc"},     {'2', "abdeg"}, {'3', "abcdg"},   {'4', "bcfg"},
        {'5', "acdfg"},  {'6', "acdefg"}, {'7', "abc"},   {'8', "abcdefg"}, {'9', "abcdfg"},
        {' ', ""},       {'A', ""},       {'-', ""},
    };

    const juce::Colour colour (0xffff3b2f);
    const juce::Rectangle<float> area (10.0f, 10.0f, 56.0f, 100.0f);
    const auto centres = segmentCentres (area);

    for (const auto& [digit, lit] : litSegments)
    {
        SCOPED_TRACE (std::string ("digit '") + (char) digit + "'");
        auto image = blankImage (80, 120);
        {
            juce::Graphics g (image);
            zelkui::drawSevenSegmentDigit (g, digit, area, colour);
        }

        for (const auto& [letter, centre] : centres)
        {
            const auto pixel = image.getPixelAt ((int) centre.x, (int) centre.y);
            const bool on = lit.find (letter) != std::string::npos;
            const auto expected = on ? colour : colour.withAlpha ((juce::uint8) 0x12);
            EXPECT_LE (premultipliedDistance (pixel, expected), 1)
                << "segment " << letter << ": " << hex (pixel) << " vs " << hex (expected);
        }

        // Between the segments (inside the upper counter of the eight) nothing is drawn.
        const auto hole = (centres.at ('a') + centres.at ('g') + centres.at ('f') + centres.at ('b')) / 4.0f;
        EXPECT_EQ (image.getPixelAt ((int) hole.x, (int) hole.y).getAlpha(), 0);
    }
}

TEST (DisplayPaintersTest, LitSegmentsCarryAFaintOutline)
{
    // The lit outline is stroked 0.55 t wide at alpha byte 0x38 before the fill, so it reaches
    // about 0.27 t beyond the segment; an unlit segment has none.
    const juce::Colour colour (0xffff3b2f);
    const juce::Rectangle<float> area (10.0f, 10.0f, 56.0f, 100.0f);
    const auto g0 = segmentCentres (area).at ('g');
    const float s = 0.105f * 100.0f / 2.0f;
    const int below = (int) (g0.y + s + 1.0f); // 1 px below the middle segment's lower edge

    for (const juce::juce_wchar digit : {(juce::juce_wchar) '8', (juce::juce_wchar) '0'})
    {
        auto image = blankImage (80, 120);
        {
            juce::Graphics gr (image);
            zelkui::drawSevenSegmentDigit (gr, digit, area, colour);
        }
        const auto pixel = image.getPixelAt ((int) g0.x, below);
        if (digit == '8')
            EXPECT_LE (premultipliedDistance (pixel, colour.withAlpha ((juce::uint8) 0x38)), 2)
                << hex (pixel);
        else
            EXPECT_EQ (pixel.getAlpha(), 0) << hex (pixel);
    }
}

TEST (DisplayPaintersTest, SevenSegmentDigitFitsAndCentresInItsArea)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<float> area;
    };

    for (const auto& c : {Case{"wide: full height, centred across", {0.0f, 10.0f, 200.0f, 100.0f}},
                          Case{"narrow: full width, centred down", {20.0f, 0.0f, 56.0f, 200.0f}},
                          Case{"exact", {30.0f, 30.0f, 28.0f, 50.0f}}})
    {
        SCOPED_TRACE (c.name);
        auto image = blankImage (220, 220);
        {
            juce::Graphics g (image);
            zelkui::drawSevenSegmentDigit (g, '8', c.area, juce::Colour (0xffffffff));
        }

        const float H = juce::jmin (c.area.getWidth() / 0.56f, c.area.getHeight());
        const float W = 0.56f * H;
        const auto centre = c.area.getCentre();

        // The middle segment is not moved by the shear: it spans the digit's width less the
        // end gaps, centred on the area.
        const int y = (int) centre.y;
        const float q = 0.18f * 0.105f * H;
        EXPECT_EQ (image.getPixelAt ((int) centre.x, y).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt ((int) (centre.x - W / 2.0f + q + 0.12f * H), y).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt ((int) (centre.x + W / 2.0f - q - 0.12f * H), y).getAlpha(), 255);

        // Nothing beyond the digit box grown by the outline and the shear.
        const float slant = 0.14f * H / 2.0f;
        const float margin = 0.06f * H + slant + 1.0f;
        juce::Rectangle<int> ink;
        for (int yy = 0; yy < image.getHeight(); ++yy)
            for (int xx = 0; xx < image.getWidth(); ++xx)
                if (image.getPixelAt (xx, yy).getAlpha() > 0)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (xx, yy, 1, 1) : ink.getUnion ({xx, yy, 1, 1});
        EXPECT_GE ((float) ink.getX(), centre.x - W / 2.0f - margin);
        EXPECT_LE ((float) ink.getRight(), centre.x + W / 2.0f + margin);
        EXPECT_GE ((float) ink.getY(), centre.y - H / 2.0f - 0.06f * H - 1.0f);
        EXPECT_LE ((float) ink.getBottom(), centre.y + H / 2.0f + 0.06f * H + 1.0f);
        // And the ink is centred on the area.
        EXPECT_NEAR ((float) ink.getCentreX(), centre.x, 1.5f);
        EXPECT_NEAR ((float) ink.getCentreY(), centre.y, 1.5f);
    }
}

TEST (DisplayPaintersTest, SevenSegmentDigitRestoresTheGraphicsState)
{
    auto image = blankImage (100, 100);
    juce::Graphics g (image);
    zelkui::drawSevenSegmentDigit (g, '3', {0.0f, 0.0f, 50.0f, 90.0f}, juce::Colour (0xffffffff));

    // The shear is gone: a square drawn afterwards lands where it was asked.
    g.setColour (juce::Colour (0xff0000ff));
    g.fillRect (80, 10, 10, 10);
    EXPECT_EQ (image.getPixelAt (80, 10), juce::Colour (0xff0000ff));
    EXPECT_EQ (image.getPixelAt (89, 19), juce::Colour (0xff0000ff));
    EXPECT_EQ (image.getPixelAt (79, 10).getAlpha(), 0);
}
