// The hosted benchmarks run against a temporary HOME, so the plug-in reads and writes no user bank.
#include "../../tests/TemporaryHome.h"
#include "../shared/RunSpecified.h"

int main(int argc, char** argv)
{
    const talmo::test::TemporaryHome home("talmo-lv2-bench");
    if (!home.ok())
        return 2;
    return talmo::bench::runSpecified(argc, argv);
}
