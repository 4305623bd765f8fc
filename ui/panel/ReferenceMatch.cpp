/*
 * Takes a recorded kick from the chooser or a drop to the sound that matches it. Both ways lead to
 * start, which hands the file and the factory presets to the search. While it runs, tick copies
 * its progress into the notice; its callback, ended, then reports a failure, a cancellation or a
 * match, and plays the match.
 */
#include "ui/panel/ReferenceMatch.h"

namespace talmo::panel
{

namespace
{
constexpr int kOpenFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

juce::File firstFolder()
{
    const auto music = juce::File::getSpecialLocation(juce::File::userMusicDirectory);
    return music.isDirectory() ? music : juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}
} // namespace

ReferenceMatch::ReferenceMatch(PresetManager& presetManager, EditHistory& editHistory)
    : presets(presetManager), history(editHistory)
{
}

void ReferenceMatch::choose(std::unique_ptr<juce::FileChooser>& holder, juce::Component& parent)
{
    // Refused before the dialog opens, not after a file was picked. start checks again, since a
    // drop can begin a search while the dialog is open.
    if (search.running())
    {
        shown.refused(nowMs());
        return;
    }
    constexpr bool nativeWhereInstalled = true;
    constexpr bool packagesAreFiles = false;
    holder = std::make_unique<juce::FileChooser>("Match a recorded kick", chooserFolder.isDirectory() ? chooserFolder : firstFolder(),
                                                 kPatterns, nativeWhereInstalled, packagesAreFiles, &parent);
    // launchAsync returns at once, so holder has to keep the chooser alive until the choice is
    // made, and this object must outlive it.
    holder->launchAsync(kOpenFlags, [this](const juce::FileChooser& chooser) {
        const auto chosen = chooser.getResult();
        // A dismissed dialog gives an empty File.
        if (chosen != juce::File())
            start(chosen);
    });

    // The framework's dialog made its parts' colours before it had a parent: made again from the parent's look.
    for (auto* child : parent.getChildren())
        if (dynamic_cast<juce::FileChooserDialogBox*>(child) != nullptr)
            child->sendLookAndFeelChange();
}

void ReferenceMatch::dropped(const juce::StringArray& files)
{
    if (!files.isEmpty())
        start(juce::File(files[0]));
}

void ReferenceMatch::start(const juce::File& reference)
{
    if (!search.start(reference, presets.factoryPresets))
    {
        shown.refused(nowMs());
        return;
    }
    // Remembered only once the search has accepted the file, so a refused one does not move the
    // next chooser.
    chooserFolder = reference.getParentDirectory();
    shown.started(reference.getFileName());
}

bool ReferenceMatch::keyPressed(const juce::KeyPress& key)
{
    // Any other key, or Escape with no search running, is left for other handlers.
    if (!search.running() || !key.isKeyCode(juce::KeyPress::escapeKey))
        return false;
    search.cancel();
    return true;
}

bool ReferenceMatch::tick(double now)
{
    if (search.running())
        shown.progressed(search.fraction(), search.bestDistance());
    const auto before = lastLines;
    lastLines = shown.lines(now);
    return lastLines != before;
}

void ReferenceMatch::ended(const MatchRun::Outcome& outcome)
{
    const double now = nowMs();
    // The failure is tested first; an outcome with neither failure nor values is a cancelled
    // search.
    if (outcome.failure.isNotEmpty())
        shown.failed(outcome.failure, outcome.reference.getFullPathName(), now);
    else if (!outcome.values)
        shown.cancelled(now);
    else
    {
        {
            // One step: the sound before goes to the other side of A/B, the match plays on this one.
            const EditHistory::Group match(&history);
            // Must come before apply, or the match would land on both sides and the sound before
            // it would be lost from A/B.
            history.copyActiveToOther();
            presets.apply(*outcome.values);
        }
        shown.matched(outcome.distance, outcome.factoryDistance, now);
        if (onPlayed)
            onPlayed();
    }
    lastLines.reset(); // the next tick shows the end
}

} // namespace talmo::panel
