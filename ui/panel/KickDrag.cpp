/*
 * Turns a left press and a move on a component into an external file drag. The press requests the
 * file, crossing the threshold hands the cache a callback, and that callback starts the drag. Two
 * flags carry the state between mouse events, so a release before the file is written drops the
 * drag.
 */
#include "ui/panel/KickDrag.h"

#include "ui/panel/DraggedKicks.h"

namespace talmo::panel
{

KickDrag::KickDrag(juce::Component& dragSource, KickFileCache& files, Prepare prepareFile)
    : startDrag([](const juce::StringArray& paths, juce::Component& from) {
          constexpr bool canMoveFiles = false;
          juce::DragAndDropContainer::performExternalDragDropOfFiles(paths, canMoveFiles, &from);
      }),
      source(dragSource),
      cache(files),
      prepare(std::move(prepareFile))
{
    source.addMouseListener(this, false);
}

KickDrag::~KickDrag()
{
    source.removeMouseListener(this);
}

void KickDrag::mouseDown(const juce::MouseEvent& e)
{
    armed = e.mods.isLeftButtonDown();
    pending = false;
    if (armed)
        prepare(cache);
}

void KickDrag::mouseDrag(const juce::MouseEvent& e)
{
    if (!armed || e.getDistanceFromDragStart() <= kDragThresholdPx)
        return;
    // Disarmed so that one press queues one callback, however many drag events follow.
    armed = false;
    pending = true;
    // The cache may hold this callback after the object is gone; the token expires with the
    // object, so this is not used then.
    cache.whenReady([this, token = std::weak_ptr<bool>(alive)](const juce::File& file) {
        if (!token.expired())
            hand(file);
    });
}

void KickDrag::mouseUp(const juce::MouseEvent&)
{
    armed = false;
    pending = false;
}

void KickDrag::hand(const juce::File& file)
{
    if (!pending)
        return; // released before the file was written
    // Cleared first, so a second callback left from an earlier press finds nothing to do.
    pending = false;
    // The render's own file goes with its panel; the one handed to another application stays.
    if (file.existsAsFile() && startDrag)
        startDrag(juce::StringArray(keepDraggedKick(file, draggedKicksFolder()).getFullPathName()), source);
}

} // namespace talmo::panel
