// The hosted benchmarks run against a temporary HOME, so the plug-in reads and writes no user bank.
#include "../../tests/TemporaryHome.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    const talmo::test::TemporaryHome home("talmo-lv2-bench");
    if (!home.ok())
        return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
