#include "engine/StoredStateText.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// Deepest element nesting handed to the framework's XML reader, which recurses once per level. A state
// this processor writes has one level; the rest is room for documents edited by hand.
constexpr int maxNestingDepth = 256;

bool isContinuationByte (juce::uint8 b)
{
    return (b & 0xc0) == 0x80;
}

/** Strict UTF-8 (no truncated, overlong or surrogate sequences, nothing above U+10FFFF). The framework's
    reader steps over a lead byte's continuation bytes without looking at them, so a damaged sequence
    would walk it past the end of the text. */
bool isValidUtf8 (const juce::uint8* s, size_t length)
{
    for (size_t i = 0; i < length;)
    {
        const auto b = s[i];
        if (b < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        juce::uint32 minimum = 0, c = 0;
        if ((b & 0xe0) == 0xc0)
            extra = 1, minimum = 0x80, c = b & 0x1fu;
        else if ((b & 0xf0) == 0xe0)
            extra = 2, minimum = 0x800, c = b & 0x0fu;
        else if ((b & 0xf8) == 0xf0)
            extra = 3, minimum = 0x10000, c = b & 0x07u;
        else
            return false;

        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            if (! isContinuationByte (s[i + k]))
                return false;
            c = (c << 6) | (s[i + k] & 0x3fu);
        }
        if (c < minimum || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return false;
        i += extra + 1;
    }
    return true;
}

bool startsWithAt (const juce::uint8* s, size_t n, size_t i, const char* literal)
{
    const auto m = std::strlen (literal);
    return i + m <= n && std::memcmp (s + i, literal, m) == 0;
}

/** Nesting depth of a complete XML document in the plain form that XML writers produce, or -1 for any
    other text: blanks, comments and processing instructions before the root; ASCII names; quoted values
    without '<'; complete character and entity references; comments and CDATA sections inside elements;
    nothing else. The framework's reader takes such text exactly as written here, while other text can
    make it loop for ever (an instruction followed by text inside an element), read past the end (a
    character reference cut short), parse an "entity name" as markup, or expand a document type's
    entities without limit; and it recurses once per level, so the depth is what its stack needs. What
    follows the root is ignored, as the reader ignores it. */
int plainNestingDepth (const juce::uint8* s, size_t n)
{
    size_t i = 0;
    int depth = 0, maxDepth = 0;

    const auto at = [&] (size_t k) { return k < n ? (int) s[k] : -1; };
    const auto startsWith = [&] (const char* literal) { return startsWithAt (s, n, i, literal); };
    const auto skipPast = [&] (const char* open, const char* close) // the reader searches after the opener
    {
        const auto m = std::strlen (close);
        const auto* found = std::search (s + i + std::strlen (open), s + n, close, close + m);
        i = (size_t) (found - s) + m;
        return found != s + n;
    };
    const auto isSpace = [] (int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto isNameChar = [] (int c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == ':' || c == '.';
    };
    const auto skipSpace = [&]
    {
        while (isSpace (at (i)))
            ++i;
    };
    const auto skipName = [&]
    {
        const auto from = i;
        while (isNameChar (at (i)))
            ++i;
        return i > from;
    };
    const auto skipReference = [&] // at '&': a name, or up to 12 decimal or 8 hex digits, then ';'
    {
        ++i;
        if (at (i) != '#')
            return skipName() && at (i++) == ';';

        const bool hex = at (++i) == 'x' || at (i) == 'X';
        if (hex)
            ++i;
        const auto from = i;
        while (hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) at (i)) >= 0
                   : (at (i) >= '0' && at (i) <= '9'))
            ++i;
        return i > from && i - from <= (hex ? 8u : 12u) && at (i++) == ';';
    };

    for (;;)
    {
        skipSpace();
        if (startsWith ("<!--") ? ! skipPast ("<!--", "-->") : startsWith ("<?") ? ! skipPast ("<?", "?>") : true)
            break;
    }
    if (i >= n)
        return -1;

    while (i < n)
    {
        const int c = at (i);
        if (c == '&' && depth > 0)
        {
            if (! skipReference())
                return -1;
        }
        else if (c != '<')
        {
            if (depth == 0)
                return -1;
            ++i;
        }
        else if (startsWith ("</"))
        {
            i += 2;
            if (depth == 0 || ! skipName())
                return -1;
            skipSpace();
            if (at (i++) != '>')
                return -1;
            if (--depth == 0)
                return maxDepth;
        }
        else if (depth > 0 && startsWith ("<!--"))
        {
            if (! skipPast ("<!--", "-->"))
                return -1;
        }
        else if (depth > 0 && startsWith ("<![CDATA["))
        {
            if (! skipPast ("<![CDATA[", "]]>"))
                return -1;
        }
        else
        {
            ++i;
            if (! skipName())
                return -1;
            for (;;)
            {
                skipSpace();
                if (startsWith ("/>"))
                {
                    i += 2;
                    if (depth == 0)
                        return 0; // an empty root
                    break;
                }
                if (at (i) == '>')
                {
                    ++i;
                    maxDepth = std::max (maxDepth, ++depth);
                    break;
                }
                if (! skipName())
                    return -1;
                skipSpace();
                if (at (i++) != '=')
                    return -1;
                skipSpace();
                const int quote = at (i++);
                if (quote != '"' && quote != '\'')
                    return -1;
                while (at (i) != quote)
                {
                    if (at (i) < 0 || at (i) == '<')
                        return -1;
                    if (at (i) != '&')
                        ++i;
                    else if (! skipReference())
                        return -1;
                }
                ++i;
            }
        }
    }
    return -1; // the root never closes
}
} // namespace

/** Whether the text is a document that the framework's XML reader can take safely: strict UTF-8 (the
    reader steps over a lead byte's continuation bytes without looking at them), in the plain form, and
    nested no deeper than maxNestingDepth. */
bool isSafeToParse (const juce::uint8* text, size_t length)
{
    // The reader stops at the first zero byte, so nothing after it matters.
    length = (size_t) (std::find (text, text + length, (juce::uint8) 0) - text);

    if (! isValidUtf8 (text, length))
        return false;

    const int depth = plainNestingDepth (text, length);
    return depth >= 0 && depth <= maxNestingDepth;
}

/** Whether the root or one of its children names a property twice. The framework would read the first
    and write back the last, so such a document would not survive a save. */
bool hasRepeatedProperty (const juce::ValueTree& root)
{
    const auto repeats = [] (const juce::ValueTree& t)
    {
        std::vector<const void*> names;
        for (int i = 0; i < t.getNumProperties(); ++i)
            names.push_back (t.getPropertyName (i).getCharPointer().getAddress());
        std::sort (names.begin(), names.end());
        return std::adjacent_find (names.begin(), names.end()) != names.end();
    };

    if (repeats (root))
        return true;
    for (const auto& child : root)
        if (repeats (child))
            return true;
    return false;
}

/** Leading blanks, an optional sign, then digits; 0 without digits. Saturates instead of wrapping. */
int parsePresetIndex (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    constexpr std::int64_t limit = (std::int64_t) std::numeric_limits<int>::max() + 1;
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min (limit, value * 10 + (std::int64_t) (*p - '0'));

    if (negative)
        value = -value;
    return (int) juce::jlimit<std::int64_t> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                             value);
}
