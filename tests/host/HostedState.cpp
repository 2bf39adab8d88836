/*
 * Unwraps two layers of saved state: the host's XML, then the Base64 IComponent chunk in it, whose
 * embedded XML becomes a StoredState.
 */
#include "HostedState.h"

#include <algorithm>

namespace hosttest
{
StoredState storedStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock component;
    component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
    const auto* begin = static_cast<const char*> (component.getData());
    const auto* end = begin + component.getSize();
    // JUCE's binary XML starts with these four bytes, possibly after other data, hence the search;
    // magic + 4 leaves out the terminating null.
    const char magic[] = "VC2!";
    const auto* at = std::search (begin, end, magic, magic + 4);
    if (at == end)
        return {};

    const auto xml = juce::AudioProcessor::getXmlFromBinary (at, (int) (end - at));
    if (xml == nullptr)
        return {};

    StoredState state;
    state.preset = xml->getStringAttribute ("orvoPreset");
    // A repeated id keeps its last value, and a missing value attribute reads as 0.
    for (const auto* child : xml->getChildIterator())
        state.values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");
    return state;
}
} // namespace hosttest
