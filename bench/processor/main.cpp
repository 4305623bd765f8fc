// Processor benchmarks run against a temporary HOME whose preset folder holds a full 100-slot bank.
#include "../shared/RunBenchmarks.h"
#include "BankFixture.h"

int main(int argc, char** argv)
{
    return talmo::bench::runBenchmarks(argc, argv, "talmo-processor-bench", [] { talmo::bench::writeFullBank(); });
}
