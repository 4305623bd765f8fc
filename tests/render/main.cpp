#include "RenderTestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    // The processor reads the user bank from the home folder: give the tests one of their own.
    const auto home = talmo::cli::test::scratchHome();
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");

    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
