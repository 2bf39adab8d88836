#include "engine/ParameterLayout.h"

#include "engine/FiniteChoiceParameter.h"
#include "engine/FiniteFloatParameter.h"

#include <optional>
#include <string>

namespace
{
using Attributes = juce::AudioParameterFloatAttributes;
using TextFunction = std::function<juce::String (float, int)>;
using ParseFunction = std::function<float (const juce::String&)>;

/** The decimal number a typed text starts with (after spaces, with an optional sign), or nothing.
    Only digits and a point count, so "nan" and "inf" are no numbers. */
std::optional<double> leadingNumber (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    std::string number;

    if (*p == '+' || *p == '-')
        number += (char) p.getAndAdvance();

    bool anyDigit = false, seenPoint = false;

    for (;; ++p)
    {
        const auto c = *p;

        if (c >= '0' && c <= '9')
            anyDigit = true;
        else if (c == '.' && ! seenPoint)
            seenPoint = true;
        else
            break;

        number += (char) c;
    }

    if (! anyDigit)
        return std::nullopt;

    return juce::String (number).getDoubleValue();
}

/** Reads the number in the unit the value text shows (divisor 100 for a fraction shown as percent),
    clamped to the range before it is narrowed to float. Text without a number gives 0, as the
    framework's parsing does; "THRU", where given, gives that value. */
ParseFunction numberIn (double minimum, double maximum, double divisor, std::optional<float> thru)
{
    return [=] (const juce::String& text)
    {
        if (thru.has_value() && text.trim().equalsIgnoreCase ("THRU"))
            return *thru;

        if (const auto n = leadingNumber (text))
            return (float) juce::jlimit (minimum, maximum, *n / divisor);

        return 0.0f;
    };
}

Attributes withText (TextFunction f)
{
    return Attributes().withStringFromValueFunction (std::move (f));
}

TextFunction decimalsWithSuffix (int decimals, const char* suffix)
{
    // The lambda keeps only the suffix pointer, so callers must pass a string that lives as long
    // as the parameter, such as a literal.
    return [decimals, suffix] (float v, int) { return juce::String ((double) v, decimals) + suffix; };
}

TextFunction signedIntegerWithSuffix (const char* suffix)
{
    return [suffix] (float v, int)
    {
        // Rounding comes before the sign test, so 0.4 shows as 0 without a plus, 8 shows as +8,
        // and -8 brings its own minus.
        const int n = juce::roundToInt ((double) v);
        return (n > 0 ? "+" : "") + juce::String (n) + suffix;
    };
}

constexpr double sameUnit = 1.0, fractionShownAsPercent = 100.0;

/** A float parameter that reads typed text with the given divisor (see numberIn). */
std::unique_ptr<FiniteFloatParameter> floatParam (const char* id, int hint, const char* name, float lo,
                                                  float hi, float step, float skew, float def,
                                                  Attributes attributes, double divisor = sameUnit,
                                                  std::optional<float> thru = {})
{
    return std::make_unique<FiniteFloatParameter> (
        juce::ParameterID (id, hint), name, juce::NormalisableRange<float> (lo, hi, step, skew), def,
        attributes.withValueFromStringFunction (numberIn (lo, hi, divisor, thru)));
}
} // namespace

juce::String lpfValueText (float kiloHertz)
{
    // Half a step under the 16.1 top, so float rounding cannot miss it, while 16.0 still reads
    // 16.0 kHz.
    if (kiloHertz >= 16.05f)
        return "THRU";
    return juce::String ((double) kiloHertz, 1) + " kHz";
}

juce::String hpfValueText (float hertz)
{
    if (hertz <= 32.0f)
        return "THRU";
    return juce::String (juce::roundToInt ((double) hertz)) + " Hz";
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto seconds = withText (decimalsWithSuffix (1, " s"));
    const auto milliseconds = withText (decimalsWithSuffix (1, " ms"));
    const auto decibels = withText (decimalsWithSuffix (1, " dB"));
    const auto fractionPercent = withText ([] (float v, int)
                                           {
                                               const float product = v * 100.0f;
                                               return juce::String (juce::roundToInt ((double) product)) + " %";
                                           });
    const auto percent = withText ([] (float v, int) { return juce::String (juce::roundToInt ((double) v)) + " %"; });
    const auto hertz = withText (decimalsWithSuffix (2, " Hz"));
    const auto lpf = withText ([] (float v, int) { return lpfValueText (v); });
    const auto hpf = withText ([] (float v, int) { return hpfValueText (v); });

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;

    params.push_back (floatParam ("time", 1, "Reverb Time", 0.3f, 10.0f, 0.1f, 0.5f, 2.6f, seconds));
    params.push_back (floatParam ("predelay", 1, "Delay", 0.1f, 120.0f, 0.1f, 1.0f, 30.0f, milliseconds));
    params.push_back (floatParam ("high", 1, "High", 0.1f, 1.0f, 0.1f, 1.0f, 0.6f, Attributes()));
    params.push_back (floatParam ("mix", 1, "Mix", 0.0f, 1.0f, 0.001f, 1.0f, 0.25f, fractionPercent,
                                  fractionShownAsPercent));
    params.push_back (floatParam ("output", 1, "Output", -24.0f, 6.0f, 0.1f, 1.0f, 0.0f, decibels));
    params.push_back (floatParam ("lpf", 2, "LPF", 1.0f, 16.1f, 0.1f, 0.6f, 8.0f, lpf, sameUnit, 16.1f));
    params.push_back (floatParam ("hpf", 2, "HPF", 32.0f, 1000.0f, 1.0f, 0.4f, 32.0f, hpf, sameUnit, 32.0f));

    const juce::StringArray programNames { "Hall", "Plate", "Slap", "Symphony", "Double" };
    // A name in any case picks its program; other text falls back as the framework's does (index -1,
    // which the range takes to the first program).
    params.push_back (std::make_unique<FiniteChoiceParameter> (
        juce::ParameterID ("program", 3), "Program", programNames, 0,
        juce::AudioParameterChoiceAttributes().withValueFromStringFunction (
            [programNames] (const juce::String& text) { return programNames.indexOf (text.trim(), true); })));
    params.push_back (floatParam ("ltime", 3, "Slap Left", 1.0f, 1000.0f, 0.1f, 0.5f, 100.0f, milliseconds));
    params.push_back (floatParam ("rtime", 3, "Slap Right", 1.0f, 1000.0f, 0.1f, 0.5f, 200.0f, milliseconds));
    params.push_back (floatParam ("feedback", 3, "Slap Feedback", 0.0f, 0.99f, 0.01f, 1.0f, 0.0f,
                                  fractionPercent, fractionShownAsPercent));
    params.push_back (floatParam ("speed", 3, "Symphony Speed", 0.05f, 10.0f, 0.01f, 0.35f, 0.7f, hertz));
    params.push_back (floatParam ("depth", 3, "Symphony Depth", 0.0f, 100.0f, 1.0f, 1.0f, 50.0f, percent));

    const auto semitones = withText (signedIntegerWithSuffix (" st"));
    const auto cents = withText (signedIntegerWithSuffix (" c"));

    params.push_back (floatParam ("lpitch", 4, "Double L Pitch", -12.0f, 12.0f, 1.0f, 1.0f, 0.0f, semitones));
    params.push_back (floatParam ("lfine", 4, "Double L Fine", -50.0f, 50.0f, 1.0f, 1.0f, 8.0f, cents));
    params.push_back (floatParam ("rpitch", 4, "Double R Pitch", -12.0f, 12.0f, 1.0f, 1.0f, 0.0f, semitones));
    params.push_back (floatParam ("rfine", 4, "Double R Fine", -50.0f, 50.0f, 1.0f, 1.0f, -8.0f, cents));
    params.push_back (floatParam ("ldelay", 4, "Double L Delay", 0.1f, 250.0f, 0.1f, 0.4f, 0.1f, milliseconds));
    params.push_back (floatParam ("rdelay", 4, "Double R Delay", 0.1f, 250.0f, 0.1f, 0.4f, 0.1f, milliseconds));

    return { params.begin(), params.end() };
}
