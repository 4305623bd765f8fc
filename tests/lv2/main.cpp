// The plug-in reads its bank from HOME: give it a temporary one. The processor the tests compare with
// runs in this process and needs the framework set up.
#include "../TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const talmo::test::TemporaryHome home("talmo-lv2-tests");
    if (!home.ok())
        return 2;
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
