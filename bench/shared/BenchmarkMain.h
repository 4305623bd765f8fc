#pragma once

// Google Benchmark's own main, as a function the benchmark programs' mains call once their set-up is done.
#include <benchmark/benchmark.h>

namespace talmo::bench
{

/** Runs the benchmarks named on the command line; 1 for an argument it does not know. */
inline int benchmarkMain(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace talmo::bench
