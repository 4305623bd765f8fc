#include "KeptCopy.h"

namespace talmo
{

juce::File nextKeptCopy(const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    const auto stem = file.getFileNameWithoutExtension() + " unreadable";
    const auto extension = file.getFileExtension();
    auto candidate = folder.getChildFile(stem + extension);
    // A dangling symbolic link does not "exist" to the framework but still takes the name.
    for (int n = 2; candidate.exists() || candidate.isSymbolicLink(); ++n)
        candidate = folder.getChildFile(stem + " " + juce::String(n) + extension);
    return candidate;
}

} // namespace talmo
