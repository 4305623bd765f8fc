/*
 * Turns gestures and groups into undo steps by comparing the table's values before and after.
 * Accepted starts call open() and ends call close(), with depth counting the nesting: the
 * outermost open() takes the snapshot, the outermost close() builds a step from the differences
 * and hands it to record(). Undo and redo move a step between two deques and replay one side of it
 * through restore(), with restoring set so that the replay records nothing. The A/B actions run
 * inside a Group and so become steps as well.
 */
#include "EditHistory.h"

namespace talmo
{

namespace
{
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

bool onMessageThread()
{
    const auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace

EditHistory::EditHistory(juce::AudioProcessorValueTreeState& apvts, PresetManager& presetManager)
    : live(apvts), presets(presetManager), touched(live.size(), false)
{
    for (auto* param : apvts.processor.getParameters())
    {
        param->addListener(this);
        listenedTo.push_back(param);
    }
}

EditHistory::~EditHistory()
{
    for (auto* param : listenedTo)
        param->removeListener(this);
}

EditHistory::Group::Group(EditHistory* h) : history(h)
{
    if (history != nullptr && !history->restoring)
    {
        // open() clears wholeSound for an outermost step, so the flag is set after it; a group
        // inside an open gesture widens that gesture's step to every row.
        history->open();
        history->wholeSound = true;
    }
}

EditHistory::Group::~Group()
{
    if (history != nullptr && !history->restoring)
        history->close();
}

void EditHistory::parameterGestureChanged(int parameterIndex, bool starting)
{
    if (restoring || !onMessageThread())
        return;
    // A parameter outside the table has a negative row; it still opens a step so that its end
    // finds a matching depth.
    const int row = live.rowOf(parameterIndex);
    if (starting)
    {
        open();
        if (row >= 0)
            touched[static_cast<size_t>(row)] = true;
    }
    else if (depth > 0)
        close();
}

void EditHistory::open()
{
    if (depth++ > 0)
        return;
    wholeSound = false;
    std::fill(touched.begin(), touched.end(), false);
    before = live.capture();
    programBefore = presets.currentIndex;
    abBefore = pair;
    startMs = nowMs();
}

void EditHistory::close()
{
    // An end with nothing open is ignored, which covers gestures that finish after
    // closeOpenGestures() has reset depth.
    if (depth == 0 || --depth > 0)
        return;
    Step step;
    for (size_t row = 0; row < before.size(); ++row)
    {
        const float after = live.plain(row);
        if ((wholeSound || touched[row]) && !(after == before[row]))
            step.changes.push_back({ row, before[row], after });
    }
    step.programFrom = programBefore;
    step.programTo = presets.currentIndex;
    step.abFrom = std::move(abBefore);
    step.abTo = pair;
    step.startMs = startMs;
    step.endMs = nowMs();
    if (!step.changes.empty() || step.programFrom != step.programTo || step.abFrom != step.abTo)
        record(std::move(step));
}

bool EditHistory::joinsLast(const Step& step) const
{
    if (undoSteps.empty() || step.changes.size() != 1 || step.programFrom != step.programTo || step.abFrom != step.abTo)
        return false;
    const auto& last = undoSteps.back();
    // The gap runs from the last step's end to this one's start: an end at 1000 ms joins a start
    // at 1250 but not one at 1301. Merging moves endMs on, so a long run of close changes stays
    // one step.
    if (last.changes.size() != 1 || last.changes[0].row != step.changes[0].row || last.programFrom != last.programTo
        || last.abFrom != last.abTo || step.startMs - last.endMs > kMergeMs)
        return false;
    const auto* param = live.parameter(step.changes[0].row);
    return param != nullptr && !param->isDiscrete() && !param->isBoolean();
}

void EditHistory::record(Step step)
{
    redoSteps.clear();
    if (joinsLast(step))
    {
        auto& last = undoSteps.back();
        // Only the end value moves: 0.2 to 0.3 followed by 0.3 to 0.4 becomes 0.2 to 0.4.
        last.changes[0].to = step.changes[0].to;
        last.endMs = step.endMs;
        if (last.changes[0].from == last.changes[0].to)
            undoSteps.pop_back(); // turned back to where it started
        return;
    }
    undoSteps.push_back(std::move(step));
    while (undoSteps.size() > kMaxSteps)
        undoSteps.pop_front();
}

void EditHistory::restore(const Step& step, bool forward)
{
    restoring = true;
    for (const auto& change : step.changes)
        live.set(change.row, forward ? change.to : change.from);
    presets.currentIndex = forward ? step.programTo : step.programFrom;
    pair = forward ? step.abTo : step.abFrom;
    restoring = false;
}

bool EditHistory::move(std::deque<Step>& from, std::deque<Step>& to, bool forward)
{
    // An open step still holds its earlier snapshot, so undo and redo are refused until it closes.
    if (depth > 0 || from.empty())
        return false;
    auto step = std::move(from.back());
    from.pop_back();
    restore(step, forward);
    to.push_back(std::move(step));
    return true;
}

bool EditHistory::undo()
{
    return move(undoSteps, redoSteps, false);
}

bool EditHistory::redo()
{
    return move(redoSteps, undoSteps, true);
}

void EditHistory::clear()
{
    undoSteps.clear();
    redoSteps.clear();
}

void EditHistory::closeOpenGestures()
{
    if (depth == 0)
        return;
    // However many starts are pending, a depth of 1 makes this single close() the outermost one.
    depth = 1;
    close();
}

StoredSound EditHistory::liveSound() const
{
    return { live.capture(), presets.currentIndex };
}

void EditHistory::play(const StoredSound& sound)
{
    // Rows beyond the shorter of the two lists keep their values.
    for (size_t row = 0; row < sound.values.size() && row < live.size(); ++row)
        if (!(live.plain(row) == sound.values[row]))
            live.set(row, sound.values[row]);
    presets.currentIndex = juce::jlimit(0, PresetManager::kNumPrograms - 1, sound.program);
}

void EditHistory::swapAb()
{
    const Group swap(this);
    // Captured before play() overwrites it; with no other sound yet, nothing plays and the copy
    // just becomes the other one.
    auto kept = liveSound();
    if (pair.other)
        play(*pair.other);
    pair.other = std::move(kept);
    pair.bActive = !pair.bActive;
}

void EditHistory::copyActiveToOther()
{
    const Group copy(this);
    pair.other = liveSound();
}

void EditHistory::copyOtherToActive()
{
    if (!pair.other)
        return;
    const Group copy(this);
    play(*pair.other);
}

} // namespace talmo
