// The hosted benchmarks run against a temporary HOME, so the plug-in reads and writes no user bank, and with
// no display: the framework inside the plug-in would otherwise connect to one on load (":0" when DISPLAY is
// unset), and a display server stopping elsewhere would end the program.
#include "../../tests/TemporaryHome.h"
#include "../shared/BenchmarkMain.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    const talmo::test::TemporaryHome home("talmo-lv2-bench");
    if (!home.ok() || setenv("DISPLAY", "none", 1) != 0)
        return 2;
    return talmo::bench::benchmarkMain(argc, argv);
}
