/*
 * Paints two kinds of read-out from tables fixed at compile time. The seven-segment painter builds
 * all seven outlines, then looks up which letters are lit for the digit and paints the others
 * faintly. The dot-matrix painter turns each character into a 35-bit mask, collects the rectangles
 * of the whole line and fills them in three passes. The bit order, 34 - (5r + c), is shared by
 * glyphMask and drawDotMatrixText, so a change to one must be made in the other.
 */
#include "panelkit/DisplayPainters.h"

#include <array>
#include <cstring>

namespace zelkui
{

namespace
{
// Seven rows of five, top row first, 'X' for a lit dot.
constexpr std::uint64_t glyphMask (const char* rows)
{
    // Reads exactly 35 characters, the seven row literals having been joined by the compiler. A
    // row with a dot too few or too many shifts every later dot.
    std::uint64_t mask = 0;
    // For '-' only row 3 is lit, characters 15 to 19, which set bits 19 down to 15 and give
    // 0xF8000.
    for (int i = 0; i < 35; ++i)
        if (rows[i] == 'X')
            mask |= std::uint64_t (1) << (34 - i);
    return mask;
}

// Letters are stored as capitals only, since dotMatrixGlyph folds case before it searches. When
// adding a glyph, raise the array size too: a surplus initialiser does not compile, and a size too
// large leaves zeroed entries at the end.
struct Glyph
{
    juce::juce_wchar character;
    std::uint64_t mask;
};

// clang-format off
constexpr std::array<Glyph, 45> dotFont { {
    { '0', glyphMask (".XXX." "X...X" "X..XX" "X.X.X" "XX..X" "X...X" ".XXX.") },
    { '1', glyphMask ("..X.." ".XX.." "..X.." "..X.." "..X.." "..X.." ".XXX.") },
    { '2', glyphMask (".XXX." "X...X" "....X" "...X." "..X.." ".X..." "XXXXX") },
    { '3', glyphMask ("XXXXX" "...X." "..X.." "...X." "....X" "X...X" ".XXX.") },
    { '4', glyphMask ("...X." "..XX." ".X.X." "X..X." "XXXXX" "...X." "...X.") },
    { '5', glyphMask ("XXXXX" "X...." "XXXX." "....X" "....X" "X...X" ".XXX.") },
    { '6', glyphMask ("..XX." ".X..." "X...." "XXXX." "X...X" "X...X" ".XXX.") },
    { '7', glyphMask ("XXXXX" "....X" "...X." "..X.." ".X..." ".X..." ".X...") },
    { '8', glyphMask (".XXX." "X...X" "X...X" ".XXX." "X...X" "X...X" ".XXX.") },
    { '9', glyphMask (".XXX." "X...X" "X...X" ".XXXX" "....X" "...X." ".XX..") },
    { 'A', glyphMask (".XXX." "X...X" "X...X" "XXXXX" "X...X" "X...X" "X...X") },
    { 'B', glyphMask ("XXXX." "X...X" "X...X" "XXXX." "X...X" "X...X" "XXXX.") },
    { 'C', glyphMask (".XXX." "X...X" "X...." "X...." "X...." "X...X" ".XXX.") },
    { 'D', glyphMask ("XXXX." "X...X" "X...X" "X...X" "X...X" "X...X" "XXXX.") },
    { 'E', glyphMask ("XXXXX" "X...." "X...." "XXXX." "X...." "X...." "XXXXX") },
    { 'F', glyphMask ("XXXXX" "X...." "X...." "XXXX." "X...." "X...." "X....") },
    { 'G', glyphMask (".XXX." "X...X" "X...." "X.XXX" "X...X" "X...X" ".XXXX") },
    { 'H', glyphMask ("X...X" "X...X" "X...X" "XXXXX" "X...X" "X...X" "X...X") },
    { 'I', glyphMask (".XXX." "..X.." "..X.." "..X.." "..X.." "..X.." ".XXX.") },
    { 'J', glyphMask ("..XXX" "...X." "...X." "...X." "...X." "X..X." ".XX..") },
    { 'K', glyphMask ("X...X" "X..X." "X.X.." "XX..." "X.X.." "X..X." "X...X") },
    { 'L', glyphMask ("X...." "X...." "X...." "X...." "X...." "X...." "XXXXX") },
    { 'M', glyphMask ("X...X" "XX.XX" "X.X.X" "X.X.X" "X...X" "X...X" "X...X") },
    { 'N', glyphMask ("X...X" "X...X" "XX..X" "X.X.X" "X..XX" "X...X" "X...X") },
    { 'O', glyphMask (".XXX." "X...X" "X...X" "X...X" "X...X" "X...X" ".XXX.") },
    { 'P', glyphMask ("XXXX." "X...X" "X...X" "XXXX." "X...." "X...." "X....") },
    { 'Q', glyphMask (".XXX." "X...X" "X...X" "X...X" "X.X.X" "X..X." ".XX.X") },
    { 'R', glyphMask ("XXXX." "X...X" "X...X" "XXXX." "X.X.." "X..X." "X...X") },
    { 'S', glyphMask (".XXXX" "X...." "X...." ".XXX." "....X" "....X" "XXXX.") },
    { 'T', glyphMask ("XXXXX" "..X.." "..X.." "..X.." "..X.." "..X.." "..X..") },
    { 'U', glyphMask ("X...X" "X...X" "X...X" "X...X" "X...X" "X...X" ".XXX.") },
    { 'V', glyphMask ("X...X" "X...X" "X...X" "X...X" "X...X" ".X.X." "..X..") },
    { 'W', glyphMask ("X...X" "X...X" "X...X" "X.X.X" "X.X.X" "X.X.X" ".X.X.") },
    { 'X', glyphMask ("X...X" "X...X" ".X.X." "..X.." ".X.X." "X...X" "X...X") },
    { 'Y', glyphMask ("X...X" "X...X" ".X.X." "..X.." "..X.." "..X.." "..X..") },
    { 'Z', glyphMask ("XXXXX" "....X" "...X." "..X.." ".X..." "X...." "XXXXX") },
    { '#', glyphMask (".X.X." ".X.X." "XXXXX" ".X.X." "XXXXX" ".X.X." ".X.X.") },
    { '%', glyphMask ("XX..." "XX..X" "...X." "..X.." ".X..." "X..XX" "...XX") },
    { '&', glyphMask (".XX.." "X..X." "X.X.." ".X..." "X.X.X" "X..X." ".XX.X") },
    { '+', glyphMask ("....." "..X.." "..X.." "XXXXX" "..X.." "..X.." ".....") },
    { '-', glyphMask ("....." "....." "....." "XXXXX" "....." "....." ".....") },
    { '.', glyphMask ("....." "....." "....." "....." "....." ".XX.." ".XX..") },
    { '/', glyphMask ("....." "....X" "...X." "..X.." ".X..." "X...." ".....") },
    { ':', glyphMask ("....." ".XX.." ".XX.." "....." ".XX.." ".XX.." ".....") },
    { '=', glyphMask ("....." "....." "XXXXX" "....." "XXXXX" "....." ".....") },
} };

// Lit segments of each digit, by letter: a top, b upper right, c lower right, d bottom,
// e lower left, f upper left, g middle.
constexpr std::array<const char*, 10> digitSegments { "abcdef", "bc", "abdeg", "abcdg", "bcfg",
                                                       "acdfg", "acdefg", "abc", "abcdefg", "abcdfg" };
// clang-format on

bool hasArea (const juce::Rectangle<float>& r)
{
    return r.getWidth() > 0.0f && r.getHeight() > 0.0f;
}

// Skips the merging pass because the rectangles of one list at most touch and never overlap, given
// a positive pitch.
void addIfVisible (juce::RectangleList<float>& list, const juce::Rectangle<float>& r)
{
    if (hasArea (r))
        list.addWithoutMerging (r);
}
} // namespace

//==============================================================================
void drawSevenSegmentDigit (juce::Graphics& g, juce::juce_wchar digit, const juce::Rectangle<float>& area,
                            juce::Colour colour)
{
    // H is the greatest height whose width, 0.56 H, still fits. An area of 56 x 200 gives min
    // (100, 200) = 100 and W = 56, centred with 50 px free above and below.
    const float H = juce::jmin (area.getWidth() / 0.56f, area.getHeight());
    const float W = 0.56f * H;
    const float x0 = area.getCentreX() - W / 2.0f;
    const float y0 = area.getCentreY() - H / 2.0f;

    // Every measure scales with H: at H = 100 the stroke t is 10.5, the end inset q is 1.89 and
    // the half stroke s is 5.25. The outer centre lines lie s inside the box, so the upright
    // outlines stay within it.
    const float t = 0.105f * H;
    const float q = 0.18f * t;
    const float s = t / 2.0f;
    const float yT = y0 + s;
    const float yM = y0 + H / 2.0f;
    const float yB = y0 + H - s;
    const float xL = x0 + s;
    const float xR = x0 + W - s;

    // Pointed ends, so neighbouring segments meet in mitred corners with a small gap.
    const auto makeHorizontalSegment = [&] (float y)
    {
        // A hexagon around the centre line y, its tips q inside the left and right edges and its
        // long sides s above and below.
        juce::Path p;
        p.startNewSubPath (x0 + q, y);
        p.lineTo (x0 + q + s, y - s);
        p.lineTo (x0 + W - q - s, y - s);
        p.lineTo (x0 + W - q, y);
        p.lineTo (x0 + W - q - s, y + s);
        p.lineTo (x0 + q + s, y + s);
        p.closeSubPath();
        return p;
    };

    const auto makeVerticalSegment = [&] (float x, float y1, float y2)
    {
        // The same hexagon stood upright between two centre lines, with the tips q short of y1 and
        // y2.
        juce::Path p;
        p.startNewSubPath (x, y1 + q);
        p.lineTo (x + s, y1 + q + s);
        p.lineTo (x + s, y2 - q - s);
        p.lineTo (x, y2 - q);
        p.lineTo (x - s, y2 - q - s);
        p.lineTo (x - s, y1 + q + s);
        p.closeSubPath();
        return p;
    };

    struct Segment
    {
        char letter;
        juce::Path outline;
    };

    // The letter ties an outline to digitSegments. Lookup does not depend on the order here, which
    // sets only the painting order.
    const std::array<Segment, 7> segments{{
        {'a', makeHorizontalSegment (yT)},
        {'g', makeHorizontalSegment (yM)},
        {'d', makeHorizontalSegment (yB)},
        {'f', makeVerticalSegment (xL, yT, yM)},
        {'b', makeVerticalSegment (xR, yT, yM)},
        {'e', makeVerticalSegment (xL, yM, yB)},
        {'c', makeVerticalSegment (xR, yM, yB)},
    }};

    // The range test guards the table index, as digitSegments has just ten entries: '7' gives
    // index 7 and the segments a, b and c.
    const char* lit = (digit >= '0' && digit <= '9') ? digitSegments[(size_t) (digit - '0')] : "";

    // Restores the caller's transform on return; without it the slant would carry over to whatever
    // is drawn next. With H = 100 the slant moves the top edge 7 px right and the bottom edge 7 px
    // left.
    juce::Graphics::ScopedSaveState saved (g);

    // x' = x - 0.14 (y - yM): the middle line stays put and the top leans right.
    g.addTransform (juce::AffineTransform (1.0f, -0.14f, 0.14f * yM, 0.0f, 1.0f, 0.0f));

    for (const auto& segment : segments)
    {
        // strchr also matches a string's terminator, so a segment's letter must never be zero.
        if (std::strchr (lit, segment.letter) != nullptr)
        {
            // The halo is stroked before the solid fill so that it shows only around the segment.
            // The stroke is centred on the outline, so 0.275 t of it lies outside.
            g.setColour (colour.withAlpha ((juce::uint8) 0x38));
            g.strokePath (segment.outline, juce::PathStrokeType (0.55f * t, juce::PathStrokeType::mitered,
                                                                 juce::PathStrokeType::butt));
            g.setColour (colour);
            g.fillPath (segment.outline);
        }
        else
        {
            // Unlit segments keep about 7 percent alpha, so the whole figure stays faintly visible
            // as on real hardware.
            g.setColour (colour.withAlpha ((juce::uint8) 0x12));
            g.fillPath (segment.outline);
        }
    }
}

//==============================================================================
std::uint64_t dotMatrixGlyph (juce::juce_wchar character)
{
    // Folds ASCII letters only, for instance 'b' to 98 - 97 + 65 = 66, 'B'. Accented letters pass
    // through unchanged and find no glyph.
    if (character >= 'a' && character <= 'z')
        character = character - 'a' + 'A';

    // The en dash and the minus sign show the hyphen's bar.
    if (character == 0x2013 || character == 0x2212)
        character = '-';

    for (const auto& glyph : dotFont)
        if (glyph.character == character)
            return glyph.mask;

    return 0;
}

void drawDotMatrixText (juce::Graphics& g, const juce::String& text, juce::Point<float> origin, float pitch,
                        juce::Colour colour)
{
    // The rectangles are gathered for all cells before anything is painted, which keeps the number
    // of fills constant.
    juce::RectangleList<float> backgrounds, glows, dots;
    const float dotSide = 0.68f * pitch;

    // Walks whole characters, not bytes, so a character of several bytes still takes a single
    // cell.
    auto characters = text.getCharPointer();

    // Text beyond the sixteenth character is not shown.
    for (int cell = 0; cell < 16; ++cell)
    {
        // Each cell is five dots wide plus one empty column. With origin.x = 10 and pitch 3, cell
        // 2 starts at 10 + 6 * 3 * 2 = 46.
        const float cx = origin.x + 6.0f * pitch * (float) cell;
        // Starts half a pitch before the first dot centre, so it spans the five columns exactly;
        // in height it reaches 0.6 pitch below the last row.
        addIfVisible (backgrounds, {cx - pitch / 2.0f, origin.y - pitch / 2.0f, 5.0f * pitch, 7.6f * pitch});

        // Cells past the end of the text stay dark.
        const juce::juce_wchar character = characters.isEmpty() ? 0 : characters.getAndAdvance();
        // A character without a glyph also gives an empty mask: its cell shows the background
        // only, but still uses up a position.
        const auto mask = character == 0 ? std::uint64_t (0) : dotMatrixGlyph (character);

        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
            {
                if ((mask & (std::uint64_t (1) << (34 - (5 * r + c)))) == 0)
                    continue;

                const float x = cx + (float) c * pitch;
                const float y = origin.y + (float) r * pitch;
                // Glow squares are a full pitch wide and touch their neighbours, while the dots
                // leave gaps: at pitch 3 a dot is 2.04 wide with 0.96 between dots.
                addIfVisible (glows, {x - pitch / 2.0f, y - pitch / 2.0f, pitch, pitch});
                addIfVisible (dots, {x - dotSide / 2.0f, y - dotSide / 2.0f, dotSide, dotSide});
            }
    }

    // Three fills per line however many dots are lit.
    g.setColour (colour.withAlpha ((juce::uint8) 0x0e));
    // Painted from faintest to strongest, so that the solid dots end up on top.
    g.fillRectList (backgrounds);
    g.setColour (colour.withAlpha ((juce::uint8) 0x29));
    g.fillRectList (glows);
    g.setColour (colour);
    g.fillRectList (dots);
}

} // namespace zelkui
