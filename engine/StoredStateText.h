#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

/** Checks on stored-state text and values that the framework's own readers do not make. */

/** Whether the text is a document that the framework's XML reader can take safely: strict UTF-8, in the
    plain form, and nested no deeper than the reader's recursion can bear. */
bool isSafeToParse (const juce::uint8* text, size_t length);

/** Whether the root or one of its children names a property twice. */
bool hasRepeatedProperty (const juce::ValueTree& root);

/** Leading blanks, an optional sign, then digits; 0 without digits. Saturates instead of wrapping. */
int parsePresetIndex (const juce::String& text);
