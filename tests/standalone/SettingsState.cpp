// Prints the plug-in state that the standalone program left in its settings file, one "name=value" line
// each: "orvoPreset" first, then every parameter by id. The file holds the state as the framework's
// base64 text of the plug-in's binary state, so it is decoded with the framework's own calls.
// Exit status 1 when the file has no readable plug-in state.
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <settings file>\n", argv[0]);
        return 2;
    }

    const auto settings = juce::parseXML (juce::File (juce::String (juce::CharPointer_UTF8 (argv[1]))));
    if (settings == nullptr)
    {
        std::fprintf (stderr, "not an XML settings file: %s\n", argv[1]);
        return 1;
    }

    juce::String encoded;
    for (const auto* value : settings->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "filterState")
            encoded = value->getStringAttribute ("val");

    juce::MemoryBlock data;
    if (encoded.isEmpty() || !data.fromBase64Encoding (encoded))
    {
        std::fprintf (stderr, "no plug-in state in %s\n", argv[1]);
        return 1;
    }

    const auto state = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
    if (state == nullptr || !state->hasTagName ("PARAMETERS"))
    {
        std::fprintf (stderr, "the plug-in state in %s does not decode\n", argv[1]);
        return 1;
    }

    std::printf ("orvoPreset=%s\n", state->getStringAttribute ("orvoPreset").toRawUTF8());
    for (const auto* param : state->getChildWithTagNameIterator ("PARAM"))
        std::printf ("%s=%s\n", param->getStringAttribute ("id").toRawUTF8(),
                     param->getStringAttribute ("value").toRawUTF8());
    return 0;
}
