#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The test's main thread is the message thread, as in a host.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
