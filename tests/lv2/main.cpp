// The plug-in reads its bank from HOME: give it a temporary one.
#include "../TemporaryHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const talmo::test::TemporaryHome home("talmo-lv2-tests");
    if (!home.ok())
        return 2;
    return RUN_ALL_TESTS();
}
