/*
 * Copies a rendered kick into a lasting folder, reusing an identical copy if it meets one on the
 * way to a free name.
 */
#include "ui/panel/DraggedKicks.h"

#include "state/PresetManager.h"

namespace talmo::panel
{

namespace
{
bool sameBytes(const juce::File& a, const juce::File& b)
{
    // Comparing sizes first spares loading both files when they cannot be equal.
    if (a.getSize() != b.getSize())
        return false;
    juce::MemoryBlock x, y;
    return a.loadFileAsData(x) && b.loadFileAsData(y) && x == y;
}
} // namespace

juce::File draggedKicksFolder()
{
    return PresetManager::presetFolder().getChildFile("Dragged kicks");
}

juce::File keepDraggedKick(const juce::File& rendered, const juce::File& folder)
{
    if (!rendered.existsAsFile() || !folder.createDirectory())
        return rendered;
    const auto stem = rendered.getFileNameWithoutExtension();
    const auto extension = rendered.getFileExtension();
    auto kept = folder.getChildFile(rendered.getFileName());
    // Ends at the first free name. A directory of that name is passed over like a file with other
    // contents.
    for (int n = 2; kept.exists(); ++n)
    {
        if (kept.existsAsFile() && sameBytes(kept, rendered))
            return kept;
        kept = folder.getChildFile(stem + " " + juce::String(n) + extension);
    }
    // Written beside its place and moved there whole, so that no one sees half a file under its name.
    const juce::TemporaryFile partial(kept);
    if (!rendered.copyFileTo(partial.getFile()) || !partial.overwriteTargetFileWithTemporary())
        return rendered;
    return kept;
}

} // namespace talmo::panel
