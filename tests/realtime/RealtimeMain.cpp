#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The main thread is the message thread, as in a host; it also plays the audio thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
