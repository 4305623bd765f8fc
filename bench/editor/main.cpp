// Editor benchmarks run against a temporary HOME, so no user bank is read or written.
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace talmo::test
{
void internWindowManagerAtoms();
}

int main(int argc, char** argv)
{
    std::string home = (std::filesystem::temp_directory_path() / "talmo-editor-bench-XXXXXX").string();
    if (mkdtemp(home.data()) == nullptr || setenv("HOME", home.c_str(), 1) != 0)
        return 2;

    int result = 0;
    {
        talmo::test::internWindowManagerAtoms();
        const juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::filesystem::remove_all(home);
    return result;
}
