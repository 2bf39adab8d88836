/*
 * Loads the embedded typefaces once per shared table, makes fonts from them and runs a background
 * job that draws sample text ahead of use. Someone must hold a SharedResourcePointer to the table
 * before a font is made, since sharedFonts does not keep it alive. Starting, running and finishing
 * the job are coordinated by one atomic state, which moves from 0 to 1 to 2 and returns to 0 when
 * a table is built.
 */
#include "panelkit/Fonts.h"

#include "OrvoFontData.h"

namespace zelkui
{

std::atomic<int> fontWarmUpState { 0 };
// Lets only the first job write the status text; the text itself is read and written under the
// spin lock.
std::atomic<bool> fontWarmUpStatusWritten { false };
juce::String fontWarmUpStatus;
juce::SpinLock fontWarmUpStatusLock;

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// FreeType glyphs load lazily and without a lock in this framework version. Loading every
// character the panel can draw up front leaves later use (warm-up thread and message thread at
// once) read-only.
void preloadGlyphs (juce::Typeface& typeface)
{
    // The positions are thrown away: the call is made for its side effect of loading the glyphs. A
    // character the panel newly draws belongs in this text too.
    juce::String text;
    for (juce::juce_wchar c = 32; c < 127; ++c)
        text += juce::String::charToString (c);
    text += utf8 ("\xc2\xb7\xe2\x80\x93\xe2\x80\x94\xe2\x88\x92\xe2\x80\xa6\xe2\x96\xbe\xc3\xa9\xe2\x9c\x93");

    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (text, glyphs, offsets);
}

juce::Typeface::Ptr loadFace (const char* data, int size)
{
    auto face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    if (face != nullptr)
        preloadGlyphs (*face);
    return face;
}
} // namespace

Fonts::Fonts()
{
    // A new table appears when the last share was released and another is taken. Its faces have
    // not been warmed, so the job may run again.
    fontWarmUpState.store (0);

    faces[0] = loadFace (BinaryData::IBMPlexSansRegular_ttf, BinaryData::IBMPlexSansRegular_ttfSize);
    faces[1] = loadFace (BinaryData::IBMPlexSansMedium_ttf, BinaryData::IBMPlexSansMedium_ttfSize);
    faces[2] = loadFace (BinaryData::IBMPlexSansSemiBold_ttf, BinaryData::IBMPlexSansSemiBold_ttfSize);
    faces[3] = loadFace (BinaryData::IBMPlexMonoMedium_ttf, BinaryData::IBMPlexMonoMedium_ttfSize);
    faces[4] = loadFace (BinaryData::IBMPlexMonoSemiBold_ttf, BinaryData::IBMPlexMonoSemiBold_ttfSize);
}

Fonts* sharedFonts()
{
    juce::SharedResourcePointer<Fonts> share;
    return &share.get();
}

namespace
{
juce::Font makeFont (int slot, float height, float extraKerning)
{
    // The framework version here has no font options: a font from the typeface, then the
    // height and the extra kerning, is the same font.
    return juce::Font (sharedFonts()->faces[(size_t) slot]).withHeight (height).withExtraKerningFactor (extraKerning);
}
} // namespace

juce::Font makeSansFont (float height, int weight, float extraKerning)
{
    const int slot = weight >= 2 ? 2 : (weight == 1 ? 1 : 0);
    return makeFont (slot, height, extraKerning);
}

juce::Font makeMonoFont (float height, std::uint8_t face, float extraKerning)
{
    return makeFont (face == 1 ? 4 : 3, height, extraKerning);
}

namespace detail
{
bool launchLowPriority (std::function<void()> job)
{
    return juce::Thread::launch (juce::Thread::Priority::low, std::move (job));
}

// A plain pointer without synchronisation, so replace it only while no startFontWarmUp call can be
// running.
WarmUpLauncher warmUpLauncher = &launchLowPriority;
} // namespace detail

void startFontWarmUp()
{
    // Of several simultaneous callers just one moves 0 to 1 and launches; the rest return, as do
    // calls made after the job has finished.
    int expected = 0;
    if (! fontWarmUpState.compare_exchange_strong (expected, 1))
        return;

    // A failed launch counts as done, so nobody waits for a job that will never run.
    if (! detail::warmUpLauncher (&fontWarmUp))
        fontWarmUpState.store (2);
}

void fontWarmUp()
{
    // Holds the table for the whole job, even if every editor closes meanwhile, because the font
    // makers below rely on it.
    juce::SharedResourcePointer<Fonts> share;

    if (! fontWarmUpStatusWritten.exchange (true))
    {
        // Built before the lock is taken and destroyed after it is released, so the spin lock
        // covers only the swap.
        juce::String text ("not macOS");
        const juce::SpinLock::ScopedLockType sl (fontWarmUpStatusLock);
        fontWarmUpStatus.swapWith (text);
    }

    {
        juce::Image image (juce::Image::ARGB, 640, 48, true, juce::NativeImageType());

        const auto sample = juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 "
                                          "+-.,:;%/()[]&'!?#=<>")
                          + utf8 (" \xc2\xb7 \xe2\x80\x93 \xe2\x80\x94 \xe2\x88\x92 \xe2\x80\xa6");
        const auto upper = sample.toUpperCase();
        const juce::Rectangle<float> area (0.0f, 0.0f, 640.0f, 48.0f);

        const auto draw = [&] (juce::Graphics& g, const juce::Font& font, const juce::String& text)
        {
            g.setFont (font);
            g.setColour (juce::Colour (0xffffffff));
            g.drawText (text, area, juce::Justification::centredLeft, false);
        };

        {
            juce::Graphics g (image);
            draw (g, makeSansFont (11.0f, 1, 0.0f), utf8 ("\xe2\x96\xbe \xc3\xa9 \xe2\x9c\x93"));
        }

        // Rendered glyphs differ by height, so each one is drawn separately: 18 heights with 6
        // draws each make 108.
        for (float h : { 8.5f, 9.0f, 9.5f, 10.0f, 10.5f, 11.0f, 12.0f, 13.0f, 14.0f, 14.5f, 15.0f, 16.0f, 17.0f,
                         19.0f, 20.0f, 26.0f, 30.0f, 64.0f })
        {
            juce::Graphics g (image);
            draw (g, makeSansFont (h, 0, 0.0f), sample);
            draw (g, makeSansFont (h, 1, 0.0f), sample);
            draw (g, makeSansFont (h, 2, 0.0f), sample);
            draw (g, makeSansFont (h, 2, 0.08f), upper);
            draw (g, makeMonoFont (h, 1, 0.0f), sample);
            draw (g, makeMonoFont (h, 0, 0.0f), sample);
        }

        // Marks the job done only if the state is still 1, so a reset by the Fonts constructor in
        // the meantime is not overwritten.
        int expected = 1;
        fontWarmUpState.compare_exchange_strong (expected, 2);
    }
}

// In the idle state both this and isFontWarmUpDone return false.
bool isFontWarmUpRunning()
{
    return fontWarmUpState.load() == 1;
}

bool isFontWarmUpDone()
{
    return fontWarmUpState.load() == 2;
}

juce::String getFontWarmUpStatus()
{
    const juce::SpinLock::ScopedLockType sl (fontWarmUpStatusLock);
    return fontWarmUpStatus;
}

} // namespace zelkui
