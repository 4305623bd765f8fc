// Editor benchmarks run against a temporary HOME, so no user bank is read or written.
#include "../shared/RunBenchmarks.h"

namespace talmo::test
{
void internWindowManagerAtoms();
}

int main(int argc, char** argv)
{
    talmo::test::internWindowManagerAtoms();
    return talmo::bench::runBenchmarks(argc, argv, "talmo-editor-bench", [] {});
}
