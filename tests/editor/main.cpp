// Runs against a temporary HOME, so the user's own preset folder is never touched.
#include "../TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace talmo::test
{
void internWindowManagerAtoms();
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const talmo::test::TemporaryHome home("talmo-editor-tests");
    if (!home.ok())
        return 2;
    talmo::test::internWindowManagerAtoms();
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
