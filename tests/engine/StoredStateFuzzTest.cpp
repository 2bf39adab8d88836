// Bounded, seeded random inputs for setStateInformation: damaged states and hostile documents must never
// crash or leak (the sanitizer build runs this too), and must change nothing unless they are accepted.
#include "engine/OrvoProcessor.h"
#include "engine/undo/ParamUndo.h"

#include "StateObservation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using testsupport::Observed;
using testsupport::observe;

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The query sits in a nested #if because a preprocessor without __has_feature could not parse the
// call, even behind a defined() test on the same line.
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

/** Number of inputs per family: the sanitizer build in CI runs more of them (about a minute in all). */
int inputsFor (int releaseCount, int sanitizedCount)
{
    return sanitized ? sanitizedCount : releaseCount;
}

using Bytes = std::string;


// Builds a state by hand: four magic bytes, the length field, the text and a zero byte. The length
// is passed in separately so that a test can make it disagree with the text.
Bytes wrapText (const Bytes& text, juce::int32 lengthField)
{
    Bytes b = "VC2!";
    // Lowest byte first: a length of 300 (0x12c) is written as 2c 01 00 00. The cast to unsigned
    // keeps the shift well defined for negative lengths, so -1 becomes four ff bytes.
    for (int shift = 0; shift < 32; shift += 8)
        b += (char) (juce::uint8) ((juce::uint32) lengthField >> shift);
    return b + text + '\0';
}

Bytes wrapText (const Bytes& text)
{
    return wrapText (text, (juce::int32) text.size() + 1);
}

/** The start of an input, printable, for failure messages. */
std::string preview (const Bytes& data)
{
    std::string out;
    for (size_t i = 0; i < data.size() && i < 600; ++i)
    {
        // Read as unsigned, so that a byte such as 0x80 prints as \x80 and not as a sign-extended
        // negative number.
        const auto c = (unsigned char) data[i];
        if (c >= 32 && c < 127)
            out += (char) c;
        else
            out += "\\x" + juce::String::toHexString ((int) c).paddedLeft ('0', 2).toStdString();
    }
    return data.size() > 600 ? out + "... (" + std::to_string (data.size()) + " bytes)" : out;
}

/** Feeds inputs to one processor and checks each load against the rules. */
class Harness
{
public:
    // Saves the prepared state as the baseline that each input starts from, then loads it back, so
    // the first input meets the same processor as the later ones.
    Harness()
    {
        // A starting point away from the defaults, so a partial load would show.
        processor.setCurrentProgram (12);
        auto* output = processor.parameters.getParameter ("output");
        output->setValueNotifyingHost (output->convertTo0to1 (-4.0f));
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        baseline = Bytes (static_cast<const char*> (block.getData()), block.getSize());
        restore();
    }

    ~Harness() { std::printf ("[   FUZZ   ] %d inputs tried, %d accepted as documents\n", tried, accepted); }

    /** Loads one input. mustReject: the input is damaged by construction. */
    void feed (const Bytes& data, bool mustReject)
    {
        // Counted before the checks, so the number in a failure message is the 1-based position of
        // the input in the seeded sequence.
        ++tried;
        const auto before = observe (processor);
        processor.setStateInformation (data.data(), (int) data.size());
        const auto after = observe (processor);

        // stateLoaded is the sign of acceptance. It tells something only because restore() clears
        // it before the next input. A rejected input needs no restore, as the check has just shown
        // that nothing moved.
        if (! after.stateLoaded)
        {
            ASSERT_TRUE (after == before)
                << "a rejected input changed the processor; input #" << tried << "\n"
                << preview (data);
            return;
        }

        // With mustReject false either outcome is allowed, and only the general rules are checked.
        ASSERT_FALSE (mustReject) << "a damaged input was accepted; input #" << tried << "\n"
                                  << preview (data);
        ++accepted;

        for (auto* param : processor.getParameters())
        {
            // getValue() is normalised, so whatever number the document held, such as 1e38 or inf,
            // has to end up finite and between 0 and 1.
            ASSERT_TRUE (std::isfinite (param->getValue())) << param->getName (64) << " input #" << tried;
            ASSERT_GE (param->getValue(), 0.0f);
            ASSERT_LE (param->getValue(), 1.0f);
        }

        // Whatever was accepted saves and reloads to the same values.
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        // The second processor still holds what the previous accepted input left in it, so the
        // comparison below also depends on the saved block carrying each parameter.
        OrvoProcessor& other = second();
        other.setStateInformation (block.getData(), (int) block.getSize());
        for (int i = 0; i < processor.getParameters().size(); ++i)
            ASSERT_EQ (other.getParameters()[i]->getValue(), processor.getParameters()[i]->getValue())
                << i << "\n"
                << preview (data);
        ASSERT_EQ (other.currentPreset, processor.currentPreset);

        // An accepted input may have moved anything. Without this the next one would start from
        // its values, and with stateLoaded still set a rejection would look like an acceptance.
        restore();
    }

    const Bytes& validState() const { return baseline; }

    OrvoProcessor processor;

private:
    // The two marks are reset after the load, because loading the baseline is itself an accepted
    // load and sets them.
    void restore()
    {
        processor.setStateInformation (baseline.data(), (int) baseline.size());
        processor.pendingProgram = -1;
        processor.paramUndo->stateLoaded = false;
    }

    // Created at the first accepted input and then reused, which saves building a processor for
    // each round trip.
    OrvoProcessor& second()
    {
        if (other == nullptr)
            other = std::make_unique<OrvoProcessor>();
        return *other;
    }

    Bytes baseline;
    std::unique_ptr<OrvoProcessor> other;
    int tried = 0, accepted = 0;
};

// Draws from the full range 0 to 255, so zero bytes and invalid UTF-8 occur too.
Bytes randomBytes (juce::Random& r, int count)
{
    Bytes b;
    for (int i = 0; i < count; ++i)
        b += (char) r.nextInt (256);
    return b;
}

/** One random edit of a stored state. */
Bytes mutate (juce::Random& r, Bytes s)
{
    // An index from 0 to size - 1, or 0 for an empty state, since nextInt needs a positive bound.
    // It never returns size, so truncating a non-empty state always removes at least one byte.
    const auto at = [&] { return s.empty() ? 0 : (size_t) r.nextInt ((int) s.size()); };
    switch (r.nextInt (9))
    {
    case 0: // flip bits
        // One to four single-bit flips. Two of them can hit the same bit and cancel out, which is
        // one reason why a mutated state is not bound to be rejected.
        for (int n = 1 + r.nextInt (4); --n >= 0 && ! s.empty();)
            s[at()] ^= (char) (1 << r.nextInt (8));
        break;
    case 1: // overwrite with random bytes
        for (int n = 1 + r.nextInt (8); --n >= 0 && ! s.empty();)
            s[at()] = (char) r.nextInt (256);
        break;
    case 2: // truncate
        s.resize (at());
        break;
    case 3: // insert random bytes
        s.insert (at(), randomBytes (r, 1 + r.nextInt (16)));
        break;
    case 4: // delete a run
    {
        const auto from = at();
        // Removes 0 to 31 bytes; erase stops at the end of the string if the run would reach
        // beyond it.
        s.erase (from, (size_t) r.nextInt (32));
        break;
    }
    case 5: // duplicate a run
    {
        const auto from = at();
        // substr makes a copy first, so inserting the run into the string it came from is fine.
        // The run is 0 to 63 bytes long, less near the end.
        s.insert (at(), s.substr (from, (size_t) r.nextInt (64)));
        break;
    }
    case 6: // rewrite the length field
        // Earlier edits may have left fewer than the eight header bytes, and the writes below
        // touch offsets 4 to 7.
        if (s.size() >= 8)
        {
            // Size - 9 is the length the framework itself would store: the data without the eight
            // header bytes and the final zero byte. The others are zero, negative, too short, too
            // long or random.
            const juce::int32 lengths[] = { 0,
                                            -1,
                                            1,
                                            8,
                                            INT32_MIN,
                                            INT32_MAX,
                                            (juce::int32) s.size() - 9,
                                            (juce::int32) s.size(),
                                            r.nextInt() };
            // The bound has to match the number of entries above; a tenth entry would never be
            // picked until it is raised.
            const auto v = (juce::uint32) lengths[r.nextInt (9)];
            for (int k = 0; k < 4; ++k)
                s[(size_t) (4 + k)] = (char) (juce::uint8) (v >> (8 * k));
        }
        break;
    case 7: // splice in markup
    {
        const char* pieces[] = { "<",
                                 ">",
                                 "/>",
                                 "</PARAM>",
                                 "<PARAM id=\"program\" value=\"9\"/>",
                                 "\"",
                                 "'",
                                 "&",
                                 "&amp;",
                                 "&#x3c;",
                                 "<!--",
                                 "-->",
                                 "<![CDATA[",
                                 "]]>",
                                 "<?",
                                 "?>",
                                 "&<a><a>;",
                                 "=",
                                 "\xc0\xbc",
                                 "\xf0\x9f",
                                 "\xed\xa0\x80",
                                 "\xef\xbb\xbf" };
        s.insert (at(), pieces[r.nextInt ((int) (sizeof (pieces) / sizeof (pieces[0])))]);
        break;
    }
    default: // append garbage after the document
        s += randomBytes (r, 1 + r.nextInt (64));
        break;
    }
    return s;
}

/** A random document: nesting, attributes, values and odd markup of the kinds hosts never write. */
struct Generated
{
    Bytes text;
    // False promises nothing: such a document may still fail to parse, and then it only has to
    // leave the processor as it was.
    bool damaged; // invalid by construction
};

Generated generateDocument (juce::Random& r)
{
    // The last two match no parameter, so entries the processor does not know occur as well.
    const char* ids[] = { "time", "mix", "program", "lpf", "output", "rdelay", "nothing", "" };
    const char* values[] = { "0",    "1",     "-1",  "4", "7",   "2.5",  "nan", "inf", "-inf",
                             "1e38", "1e999", "abc", "",  " 3 ", "0x10", "-0",  "+2",  "3e-45" };
    // Takes the array by reference, because by value it would decay to a pointer and sizeof would
    // no longer give the number of entries.
    const auto pick = [&r] (auto& array)
    { return array[r.nextInt ((int) (sizeof (array) / sizeof (array[0])))]; };

    bool damaged = false;
    Bytes t;
    if (r.nextBool())
        t += "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    // One document in eight gets another root name. As the closing tag stays the same, its tags do
    // not match either.
    const bool rightRoot = r.nextInt (8) != 0;
    damaged |= ! rightRoot;
    t += rightRoot ? "<PARAMETERS" : (r.nextBool() ? "<parameters" : "<OTHER");
    // Two documents in three carry a preset index, from -20 to 20.
    if (r.nextInt (3) != 0)
        t += " orvoPreset=\"" + std::to_string (r.nextInt (41) - 20) + "\"";
    t += ">";

    for (int n = r.nextInt (30); --n >= 0;)
    {
        switch (r.nextInt (16))
        {
        case 0: // nesting, sometimes far too deep
        {
            // One nest in ten is 300 to 200299 deep, the others 1 to 200. Nothing from 201 to 299
            // is drawn, so no single nest comes close to the limit of 256 on either side.
            const int depth = r.nextInt (10) == 0 ? 300 + r.nextInt (200000) : 1 + r.nextInt (200);
            damaged |= depth > 256; // beyond what the reader is trusted with
            Bytes open, close;
            for (int d = 0; d < depth; ++d)
            {
                open += "<n>";
                close += "</n>";
            }
            t += open + (r.nextBool() ? close : Bytes()); // unclosed is fine: it does not parse
            break;
        }
        case 1: // a huge attribute, now and then
            // The value is a run of 1 to 1048576 digits.
            if (r.nextInt (4) == 0)
                t += "<PARAM id=\"mix\" value=\"" + Bytes ((size_t) (1 + r.nextInt (1 << 20)), '7') + "\"/>";
            break;
        case 2: // many attributes
        {
            t += "<PARAM id=\"" + Bytes (pick (ids)) + "\"";
            // The counter makes the names distinct (a0, a1 and so on), so the element is not
            // refused merely for a repeated attribute.
            for (int a = r.nextInt (200); --a >= 0;)
                t += " a" + std::to_string (a) + "=\"" + pick (values) + "\"";
            t += "/>";
            break;
        }
        case 3: // bytes that are not UTF-8
            // Either a continuation byte without a lead byte, or a lead byte followed by an
            // ordinary character.
            t += (r.nextBool() ? "\x80" : "\xc3\x28");
            damaged = true;
            break;
        case 4:
            // Nothing generated here refers to the entity, so the declaration alone has to be
            // enough for a rejection.
            t += "<!DOCTYPE x [<!ENTITY a \"&xa;\">]>";
            damaged = true;
            break;
        case 5:
            t += "<!-- note -->";
            break;
        case 6:
            // The PARAM in here is character data and not an element.
            t += "<![CDATA[<PARAM id=\"mix\" value=\"1\"/>]]>";
            break;
        case 7:
            t += "&lt;&#x41;&unknown;";
            break;
        default:
            // Taken for 8 of the 16 draws, so about half the items are plain entries. The same id
            // can come up several times in one document.
            t += "<PARAM id=\"" + Bytes (pick (ids)) + "\" value=\"" + pick (values) + "\"/>";
            break;
        }
    }

    t += "</PARAMETERS>";
    return { t, damaged };
}
} // namespace

TEST (StoredStateFuzz, MutatedStatesNeverCorruptTheProcessor)
{
    Harness h;
    juce::Random r (0x5eed0001);
    const int count = inputsFor (50000, 250000);

    // A failed ASSERT inside feed() only leaves feed(), so the loop has to ask for itself whether
    // to stop.
    for (int i = 0; i < count && ! HasFatalFailure(); ++i)
    {
        // Starts again from the valid state each time, so an input is never more than four edits
        // away from it.
        auto input = h.validState();
        for (int edits = 1 + r.nextInt (4); --edits >= 0;)
            input = mutate (r, input);
        h.feed (input, false);
    }
}

TEST (StoredStateFuzz, WrapperDamageIsAlwaysRejected)
{
    Harness h;
    juce::Random r (0x5eed0002);
    const auto& good = h.validState();
    // The document alone: the eight header bytes are skipped and the final zero byte is left off,
    // hence size - 9.
    const auto text = good.substr (8, good.size() - 9);
    const int count = inputsFor (5000, 20000);

    for (int i = 0; i < count && ! HasFatalFailure(); ++i)
    {
        switch (r.nextInt (4))
        {
        case 0: // too short
            // Keeps 0 to 8 bytes, at most the bare header without any text.
            h.feed (good.substr (0, (size_t) r.nextInt (9)), true);
            break;
        case 1: // wrong magic
        {
            auto b = good;
            const auto k = (size_t) r.nextInt (4);
            // The XOR operand lies between 1 and 255 and is never 0, so the chosen magic byte is
            // certain to change.
            b[k] = (char) (b[k] ^ (1 + r.nextInt (255)));
            h.feed (b, true);
            break;
        }
        case 2: // length 0 or negative
            // The negative lengths run from -1 down to -INT32_MAX, so the subtraction cannot
            // overflow.
            h.feed (wrapText (text, r.nextBool() ? 0 : -1 - r.nextInt (INT32_MAX)), true);
            break;
        default: // a document cut before its closing tag, the length field pointing past the data
        {
            // The cut falls before the last closing tag, so the root element always stays open.
            // The header is kept as it was and still states the full length.
            const auto cut = (size_t) r.nextInt ((int) text.rfind ("</PARAMETERS>"));
            h.feed (good.substr (0, 8 + cut), true);
            break;
        }
        }
    }
}

TEST (StoredStateFuzz, HostileDocumentsNeverCorruptTheProcessor)
{
    Harness h;
    juce::Random r (0x5eed0003);
    const int count = inputsFor (1500, 4000);

    for (int i = 0; i < count && ! HasFatalFailure(); ++i)
    {
        auto doc = generateDocument (r);
        auto data = wrapText (doc.text);
        if (r.nextInt (4) == 0)
        {
            // Edits the wrapped bytes, so the magic and the length field can be hit as well as the
            // document.
            data = mutate (r, data);
            doc.damaged = false; // a mutation may repair or damage it: only the general rules apply
        }
        h.feed (data, doc.damaged);
    }
}
