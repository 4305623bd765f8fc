// The plug-in reads its bank from HOME: give it a temporary one, so its user slots are the empty ones. The host
// side needs the framework's message loop, and the editor's window the atoms a window manager would make.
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
    const talmo::test::TemporaryHome home("talmo-vst3-tests");
    if (!home.ok())
        return 2;
    talmo::test::internWindowManagerAtoms();
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
