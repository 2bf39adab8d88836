// The stored state: its byte layout, the round trip, the loading rules and damaged data.
#include "engine/OrvoProcessor.h"
#include "engine/undo/ParamUndo.h"

#include "StateObservation.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

using testsupport::Observed;
using testsupport::observe;

namespace
{
// Must name each parameter of the processor. A new one has to be added here and to the count of 19
// in the first test.
const char* const parameterIds[19] = { "time",     "predelay", "high",    "mix",    "output",
                                       "lpf",      "hpf",      "program", "ltime",  "rtime",
                                       "feedback", "speed",    "depth",   "lpitch", "lfine",
                                       "rpitch",   "rfine",    "ldelay",  "rdelay" };

// The plain value in the parameter's own unit, such as -3 for an output of -3 dB, not the
// normalised one that getValue() returns. The id must exist, since the pointer is used unchecked.
float raw (OrvoProcessor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

// Takes a plain value too and normalises it first, because setValueNotifyingHost expects 0 to 1.
void setPlain (OrvoProcessor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

juce::MemoryBlock saved (OrvoProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void load (OrvoProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int) block.getSize());
}

// Puts the number together byte by byte, so the result does not depend on the machine's byte order
// or on the alignment of the data. The block must hold four bytes from the offset on.
juce::uint32 readLittleEndian32 (const juce::MemoryBlock& block, size_t offset)
{
    const auto* b = static_cast<const juce::uint8*> (block.getData()) + offset;
    return (juce::uint32) b[0] | ((juce::uint32) b[1] << 8) | ((juce::uint32) b[2] << 16) |
           ((juce::uint32) b[3] << 24);
}

/** The XML text of a state, between the length field and the final zero byte. */
std::string textOf (const juce::MemoryBlock& block)
{
    // The nine bytes left out are the eight of the header and the final zero. A shorter block
    // would make the unsigned subtraction wrap, so check the size first.
    return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
}

/** The framework's wrapper around an XML document, as a host would hand it back. */
juce::MemoryBlock wrap (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

/** "VC2!", a length field and the given text, with a zero byte after it. */
juce::MemoryBlock wrapText (const std::string& text, juce::int32 lengthField)
{
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    // Lowest byte first; INT_MIN becomes 00 00 00 80.
    const juce::uint8 length[4] = { (juce::uint8) lengthField, (juce::uint8) (lengthField >> 8),
                                    (juce::uint8) (lengthField >> 16), (juce::uint8) (lengthField >> 24) };
    block.append (length, 4);
    block.append (text.data(), text.size());
    // The empty literal still holds its terminator, and that one byte is what gets appended.
    block.append ("", 1);
    return block;
}

// The length leaves out the zero byte, as in the framework's own layout, so in the cases built
// with this only the text can be at fault.
juce::MemoryBlock wrapText (const std::string& text)
{
    return wrapText (text, (juce::int32) text.size());
}


/** A processor away from every default, with marks that a load would change. */
void moveAwayFromDefaults (OrvoProcessor& p)
{
    // The preset goes first, since it sets parameters that the lines below then override. The
    // three marks come last for the same reason: whatever the calls above did to them is replaced
    // by known values.
    p.setCurrentProgram (15);
    setPlain (p, "output", -5.0f);
    setPlain (p, "lpitch", 3.0f);
    setPlain (p, "mix", 0.6f);
    setPlain (p, "program", 3.0f);
    p.pendingProgram = 3;
    p.currentPreset = 11;
    // A load that is accepted sets this, so it has to start out false for an acceptance to show.
    p.paramUndo->stateLoaded = false;
}

/** The saved state of a processor that took preset 9 and an output of -3 dB, as XML. */
std::unique_ptr<juce::XmlElement> slapDocument()
{
    // Goes through a real save, so the tests edit a genuine document. The caller owns the tree and
    // may change it freely. Later tests rely on preset 9 giving program 2 and an ltime of 500.
    OrvoProcessor source;
    source.setCurrentProgram (9);
    setPlain (source, "output", -3.0f);
    const auto block = saved (source);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}
} // namespace

TEST (StoredState, FreshProcessorSavesItsDefaultsInTheWrapperLayout)
{
    OrvoProcessor p;
    const auto block = saved (p);

    // Fatal, because the reads below and textOf() need the header and the final byte to be there.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
    // The same four bytes read as a number: 56 43 32 21, lowest first.
    EXPECT_EQ (readLittleEndian32 (block, 0), 0x21324356u);
    EXPECT_EQ (readLittleEndian32 (block, 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (block.getData())[block.getSize() - 1], 0);

    const auto text = textOf (block);
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    EXPECT_EQ (text.find ('\0'), std::string::npos);
    // rfind with position 0 only tries the very start, so this is a "starts with" check. The space
    // after the root's name means that an attribute has to follow.
    EXPECT_EQ (text.rfind (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS )", 0), 0u) << text;

    const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getStringAttribute ("orvoPreset"), "0");
    // Together with the loop at the end this shows that each id is stored exactly once: 19
    // entries, and 19 different ids all seen among them.
    EXPECT_EQ (xml->getNumChildElements(), 19);

    juce::StringArray seen;
    for (const auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        const auto id = child->getStringAttribute ("id");
        seen.add (id);
        auto* param = p.parameters.getParameter (id);
        ASSERT_NE (param, nullptr) << id;
        const double defaultPlain = param->convertFrom0to1 (param->getDefaultValue());
        // The tolerance grows with the value: a default of 500 may be off by 0.0005, while for
        // defaults between -1 and 1 it stays at one millionth.
        EXPECT_NEAR (child->getDoubleAttribute ("value"), defaultPlain,
                     1.0e-6 * std::max (1.0, std::abs (defaultPlain)))
            << id;
    }
    for (const auto* id : parameterIds)
        EXPECT_TRUE (seen.contains (id)) << id;
}

TEST (StoredState, SavedStateRestoresEveryValueThePresetAndTheProgram)
{
    OrvoProcessor source;
    source.setCurrentProgram (9);
    setPlain (source, "output", -3.0f);
    setPlain (source, "depth", 81.0f); // a hand move after the preset
    const auto block = saved (source);

    OrvoProcessor fresh;
    load (fresh, block);

    // Compared exactly, not within a tolerance: the text form of a value has to bring back the
    // same float.
    for (const auto* id : parameterIds)
        EXPECT_EQ (raw (fresh, id), raw (source, id)) << id;
    EXPECT_EQ (fresh.currentPreset, 9);
    EXPECT_EQ (fresh.getCurrentProgram(), 9);
    // The fresh processor was at another program, so the stored one is also left as a mark to be
    // picked up.
    EXPECT_EQ (fresh.pendingProgram.load(), 2);
    EXPECT_TRUE (fresh.paramUndo->stateLoaded.load());

    // Saving the loaded processor gives the same bytes back.
    EXPECT_EQ (saved (fresh), block);
}

TEST (StoredState, PresetIndexIsReadAsSignedDecimal)
{
    // Leading white space is skipped, then one sign and the digits directly after it count, up to
    // the first other character: "7abc" gives 7, "1e3" gives 1, and "- 5" gives 0 because a space
    // follows the sign. Text without digits gives 0, and numbers beyond an int stop at its limits.
    // The index is not checked against the presets, so 99 and -3 are kept.
    const std::pair<const char*, int> cases[] = {
        { "abc", 0 },
        { " 7", 7 },
        { "+7", 7 },
        { "-3", -3 },
        { "99", 99 },
        { "7abc", 7 },
        { "", 0 },
        { "\t 12", 12 },
        { "-0", 0 },
        { "+", 0 },
        { "- 5", 0 },
        { "0012", 12 },
        { "2147483647", INT_MAX },
        { "99999999999", INT_MAX },
        { "-2147483648", INT_MIN },
        { "-99999999999", INT_MIN },
        { "1e3", 1 },
        { "3.9", 3 },
    };

    auto doc = slapDocument();
    for (const auto& [text, expected] : cases)
    {
        doc->setAttribute ("orvoPreset", text);
        OrvoProcessor p;
        // Neither 0 nor any other expected value, so a result of 0 must come from the load and not
        // from the starting point.
        p.currentPreset = 5;
        load (p, wrap (*doc));
        EXPECT_EQ (p.currentPreset, expected) << '"' << text << '"';
        EXPECT_EQ (p.getCurrentProgram(), expected) << '"' << text << '"';
    }

    // A missing attribute also sets the index to 0; the 5 from before is not kept.
    doc->removeAttribute ("orvoPreset");
    OrvoProcessor p;
    p.currentPreset = 5;
    load (p, wrap (*doc));
    EXPECT_EQ (p.currentPreset, 0);
}

TEST (StoredState, MissingParametersKeepTheirValues)
{
    auto doc = slapDocument();
    for (auto* child : doc->getChildIterator())
        if (child->getStringAttribute ("id") == "lpf")
        {
            // The second argument deletes the child, so the loop must end here: going on would
            // advance from an element that is gone.
            doc->removeChildElement (child, true);
            break;
        }

    OrvoProcessor p;
    // A value set by hand before the load, so the check shows that it was kept and not replaced by
    // the stored one.
    setPlain (p, "lpf", 3.3f);
    load (p, wrap (*doc));

    EXPECT_NEAR (raw (p, "lpf"), 3.3f, 1.0e-5f);
    // These show that the load was accepted and that only the missing parameter was passed over.
    EXPECT_NEAR (raw (p, "ltime"), 500.0f, 1.0e-3f);
    EXPECT_NEAR (raw (p, "output"), -3.0f, 1.0e-5f);
    EXPECT_EQ (raw (p, "program"), 2.0f);
}

TEST (StoredState, ValueThatIsNotANumberLeavesThatParameterAlone)
{
    // The program is tried as well as an ordinary parameter because a load treats it specially:
    // its stored value is also scanned for the pending mark.
    for (const char* id : { "mix", "program" })
    {
        auto doc = slapDocument();
        for (auto* child : doc->getChildIterator())
            if (child->getStringAttribute ("id") == id)
                child->setAttribute ("value", "nan");

        OrvoProcessor p;
        moveAwayFromDefaults (p);
        // 0.6 for the mix and 3 for the program, both set by moveAwayFromDefaults(). Other text
        // that is no number, such as "abc", is not skipped like this but read as 0; see the
        // hand-over test below.
        const float kept = raw (p, id);
        load (p, wrap (*doc));

        EXPECT_EQ (raw (p, id), kept) << id;
        EXPECT_NEAR (raw (p, "ltime"), 500.0f, 1.0e-3f) << id; // the rest is restored
        for (auto* param : p.getParameters())
            EXPECT_TRUE (std::isfinite (param->getValue())) << id;
    }
}

TEST (StoredState, StoredProgramReachesTheEditorBeforeTheParameterMoves)
{
    struct ProgramWatch : juce::AudioProcessorParameter::Listener
    {
        explicit ProgramWatch (OrvoProcessor& p) : processor (p) {}
        void parameterValueChanged (int, float) override
        {
            // Notes the mark at the first callback only. -2 stands for "no callback yet" and
            // cannot be mistaken for the -1 of an empty mark.
            if (pendingAtFirstChange == -2)
                pendingAtFirstChange = processor.pendingProgram.load();
        }
        void parameterGestureChanged (int, bool) override {}
        OrvoProcessor& processor;
        int pendingAtFirstChange = -2;
    };

    auto doc = slapDocument(); // program 2
    OrvoProcessor p;           // program 0
    ProgramWatch watch (p);
    auto* program = p.parameters.getParameter ("program");
    program->addListener (&watch);
    load (p, wrap (*doc));
    // The watch is destroyed before the processor, being declared after it, so it has to be taken
    // off the parameter first.
    program->removeListener (&watch);

    // The mark already held 2 when the parameter reported its change. With the two steps swapped,
    // a listener would see the new program before the mark was there.
    EXPECT_EQ (watch.pendingAtFirstChange, 2);
    EXPECT_EQ (p.pendingProgram.load(), 2);
}

TEST (StoredState, ProgramHandOverFollowsTheStoredAndTheResultingProgram)
{
    // In the rows below the mark changes only if the stored program differs from the starting one.
    // If the parameter then moves, the mark ends at the program it really took, as with "-4",
    // where both end at 0. If it does not move, as with "7", the scanned number stays.
    struct Case
    {
        const char* storedValue; // "" removes the program's PARAM
        int startProgram;
        int startPending;
        int expectedPending;
        float expectedProgram;
    };
    const Case cases[] = {
        { "7", 4, -1, 7, 4.0f },   // beyond the range: the parameter stays at 4, the scan's 7 is left
        { "1", 1, -1, -1, 1.0f },  // unchanged program: nothing to hand over
        { "1", 1, 3, 3, 1.0f },    // ...and an untaken mark stays
        { "2.5", 0, -1, 2, 2.0f }, // halves go to the even neighbour in the scan
        { "3.5", 0, -1, 4, 4.0f },
        { "abc", 3, -1, 0, 0.0f }, // not a number reads as 0, and so does the framework
        { "-4", 2, -1, 0, 0.0f },  // scan gives -4, the parameter takes 0, and that is what stays
        { "", 3, -1, -1, 3.0f },   // no program in the document: it keeps its value
    };

    for (const auto& c : cases)
    {
        auto doc = slapDocument();
        for (auto* child : doc->getChildIterator())
            if (child->getStringAttribute ("id") == "program")
            {
                // Looks at the first character, which is the terminator in an empty string.
                if (*c.storedValue == 0)
                    doc->removeChildElement (child, true);
                else
                    child->setAttribute ("value", c.storedValue);
                // Needed after the removal, since the child that the loop stands on has been
                // deleted.
                break;
            }

        OrvoProcessor p;
        setPlain (p, "program", (float) c.startProgram);
        // Set after the program, so that the load starts with exactly the mark given in the row.
        p.pendingProgram = c.startPending;
        load (p, wrap (*doc));

        // Exact comparison is fine here: programs are small whole numbers, which a float holds
        // without rounding.
        EXPECT_EQ (raw (p, "program"), c.expectedProgram) << '"' << c.storedValue << '"';
        EXPECT_EQ (p.pendingProgram.load(), c.expectedPending) << '"' << c.storedValue << '"';
    }
}

TEST (StoredState, ScanTakesEveryProgramEntryNotOnlyTheFirst)
{
    auto doc = slapDocument();
    // Appended at the end, so the document lists program 2 first and 3 last.
    auto* extra = doc->createNewChildElement ("PARAM");
    extra->setAttribute ("id", "program");
    extra->setAttribute ("value", "3");

    OrvoProcessor p;
    load (p, wrap (*doc));
    // The framework takes the last entry for the parameter; the scan exchanged 2 and then 3.
    EXPECT_EQ (raw (p, "program"), 3.0f);
    EXPECT_EQ (p.pendingProgram.load(), 3);
}

TEST (StoredState, LengthFieldBeyondTheDataIsCutToTheData)
{
    const auto doc = slapDocument();
    const auto text = doc->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();

    OrvoProcessor p;
    // The field claims 2147483647 bytes, far more than the block holds. The reader has to take the
    // smaller of that and the data after the header.
    auto block = wrapText (text, INT_MAX);
    block.setSize (block.getSize() - 1); // no zero byte either: the text runs to the end of the data
    load (p, block);
    EXPECT_EQ (p.currentPreset, 9);
    EXPECT_NEAR (raw (p, "output"), -3.0f, 1.0e-5f);
}

TEST (StoredState, DamagedOrForeignDataChangesNothing)
{
    const auto doc = slapDocument();
    const auto text = doc->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    const auto good = wrap (*doc);

    const auto withByte = [&] (size_t offset, char value)
    {
        auto b = good;
        static_cast<char*> (b.getData())[offset] = value;
        return b;
    };
    // Changes the first occurrence only. The text must contain it, because replace throws when
    // find has come back with npos.
    const auto replaced = [&] (const std::string& what, const std::string& with)
    {
        auto t = text;
        t.replace (t.find (what), what.size(), with);
        return wrapText (t);
    };
    const auto nested = [&] (int depth)
    {
        // The root and its preset index are valid, and 4 differs from the 11 set before the load,
        // so an accepted document would show.
        std::string t = R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS orvoPreset="4">)";
        for (int i = 0; i < depth; ++i)
            t += "<a>";
        for (int i = 0; i < depth; ++i)
            t += "</a>";
        return wrapText (t + "</PARAMETERS>");
    };

    // The framework's reader expands this entity into itself until the stack runs out.
    auto withDoctype = text;
    // The trailing space keeps the search from stopping at "<PARAMETERS". The reference goes
    // inside the root, where the entity would be expanded.
    withDoctype.insert (withDoctype.find ("<PARAM "), "&a;");
    // 14 is the length of the text searched for; the two must change together.
    withDoctype.replace (withDoctype.find ("?> <PARAMETERS"), 14,
                         "?><!DOCTYPE PARAMETERS [<!ENTITY a \"&xa;\">]><PARAMETERS");
    const auto withSelfReferringEntity = wrapText (withDoctype);

    // The length field reaches past the data, so the text ends in the middle of a sequence.
    auto leadByteAtTheEnd = wrapText (text.substr (0, text.size() - 1) + "\xf0", INT_MAX);
    // Takes off the zero byte, so that \xf0, which announces three more bytes, is the very last
    // byte of the block.
    leadByteAtTheEnd.setSize (leadByteAtTheEnd.getSize() - 1);
    // The header stays intact and still gives the full length, but the text stops halfway.
    juce::MemoryBlock truncatedMidway (good.getData(), good.getSize() / 2);
    juce::MemoryBlock eightBytes (good.getData(), 8);
    // Replaces every occurrence, so the opening and closing tags still match. The document stays
    // well formed and only the root's name can be the reason to refuse it.
    juce::MemoryBlock otherRoot =
        wrapText (juce::String (text).replace ("PARAMETERS", "OTHER").toStdString());
    juce::MemoryBlock lowerCaseRoot =
        wrapText (juce::String (text).replace ("PARAMETERS", "parameters").toStdString());

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", {} },
        { "eight bytes", eightBytes },
        { "wrong magic", withByte (2, '1') },
        { "length 0", wrapText (text, 0) },
        { "negative length", wrapText (text, INT_MIN) },
        { "length -1", wrapText (text, -1) },
        { "cut in the middle", truncatedMidway },
        { "not XML", wrapText ("orvodeck state") },
        { "another root", otherRoot },
        { "root in other case", lowerCaseRoot },
        { "lone continuation byte", replaced ("PARAM id", "PARAM \x80 id") },
        { "overlong '<'", replaced ("<PARAM id=\"mix\"", "\xc0\xbcPARAM id=\"mix\"") },
        { "surrogate", replaced ("orvoPreset", "\xed\xa0\x80 orvoPreset") },
        { "lead byte at the end", leadByteAtTheEnd },
        { "document type with self-referring entity", withSelfReferringEntity },
        { "instruction before text inside the root",
          replaced ("<PARAM id=\"mix\"", "<?pi?>text<PARAM id=\"mix\"") },
        { "entity name holding markup",
          replaced ("<PARAM id=\"mix\"", "&<PARAM id=\"mix\" value=\"&#x1;<PARAM id=\"mix\"") },
        { "character reference cut by the end", wrapText (text.substr (0, text.rfind ("</")) + "&#x4") },
        { "repeated attribute", replaced ("id=\"mix\"", "id=\"mix\" value=\"0.9\"") },
        { "nested 300 deep", nested (300) },
        { "nested 200000 deep", nested (200000) },
    };

    for (const auto& [name, data] : cases)
    {
        // A new processor for each case, so that a case which does get through cannot affect the
        // ones after it.
        OrvoProcessor p;
        moveAwayFromDefaults (p);
        const auto before = observe (p);
        // The return type is void, so a refusal shows only in the state staying the same,
        // stateLoaded included.
        p.setStateInformation (data.getData(), (int) data.getSize());
        EXPECT_TRUE (observe (p) == before) << name;
    }

    OrvoProcessor p;
    moveAwayFromDefaults (p);
    const auto before = observe (p);
    // A null pointer with size 0 has to be refused like any other input.
    p.setStateInformation (nullptr, 0);
    EXPECT_TRUE (observe (p) == before) << "null data";
}

TEST (StoredState, UnknownMarkupWithinReasonIsLeftToTheFramework)
{
    const auto doc = slapDocument();
    auto text = doc->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    std::string extra = "<!-- kept by hand --><notes>";
    // With the root and the notes element this makes 42 levels, well below the 300 that have to be
    // refused.
    for (int i = 0; i < 40; ++i)
        extra += "<n>";
    for (int i = 0; i < 40; ++i)
        extra += "</n>";
    extra += "</notes><PARAM id=\"nothing\" value=\"1\"/>";
    // Put before the first real PARAM, so the entries that count all come after the unknown markup
    // and still have to be found.
    text.insert (text.find ("<PARAM "), extra);

    OrvoProcessor p;
    load (p, wrapText (text));
    EXPECT_EQ (p.currentPreset, 9);
    EXPECT_NEAR (raw (p, "ltime"), 500.0f, 1.0e-3f);
    EXPECT_TRUE (p.paramUndo->stateLoaded.load());
}

TEST (StoredState, AnythingTheFrameworksWriterEscapesIsAccepted)
{
    // Values with every kind of character that needs escaping, in attributes and in text.
    const juce::String awkward =
        juce::String ("7 <\"&'>\t\r\n") + juce::String::charToString (0x1f) +
        juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x88\x92\xf0\x9f\x8e\x9b"));
    auto doc = slapDocument();
    doc->setAttribute ("orvoPreset", awkward);
    auto* note = doc->createNewChildElement ("note");
    note->setAttribute ("text", awkward);
    note->addTextElement (awkward);
    // The end mark of a CDATA section, here inside an attribute, where it has no special meaning.
    note->createNewChildElement ("inner")->setAttribute ("x", "]]>");

    OrvoProcessor p;
    load (p, wrap (*doc));
    EXPECT_TRUE (p.paramUndo->stateLoaded.load());
    EXPECT_EQ (p.currentPreset, 7);
    EXPECT_NEAR (raw (p, "ltime"), 500.0f, 1.0e-3f);

    // The stored text survives a save and a second load unchanged.
    const auto again = saved (p);
    OrvoProcessor q;
    load (q, again);
    EXPECT_TRUE (q.paramUndo->stateLoaded.load());
    const auto xml = juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize());
    ASSERT_NE (xml, nullptr);
    // Fatal, as the next line uses the element without another check.
    ASSERT_NE (xml->getChildByName ("note"), nullptr);
    EXPECT_EQ (xml->getChildByName ("note")->getStringAttribute ("text"), awkward);
}
