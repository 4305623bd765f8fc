#pragma once

// The undo history of the panel's edits and preset loads, and the A/B pair the steps also restore.

#include "AbSounds.h"
#include "LiveValues.h"
#include "PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <deque>
#include <vector>

namespace talmo
{

/** Records one step per gesture: what a parameter gesture (the panel's attachments and menus open one around
    every change they make) or a group (a preset load, an A/B action) changed, with the program and the A/B
    pair before and after. A host's automation opens no gesture and is never recorded. Owned by the processor,
    so it outlives the editor. Message thread only: gestures reported on another thread are ignored. */
class EditHistory : private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr size_t kMaxSteps = 100;
    /** Changes of one continuous parameter that follow each other this closely are one step (a turned wheel
        makes a gesture per notch). */
    static constexpr double kMergeMs = 300.0;

    EditHistory(juce::AudioProcessorValueTreeState& apvts, PresetManager& presets);
    ~EditHistory() override;

    /** While one is alive everything that changes is one step; nested groups and gestures join it. A null
        history records nothing. */
    class Group
    {
    public:
        explicit Group(EditHistory* history);
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        EditHistory* const history;
    };

    bool canUndo() const { return depth == 0 && !undoSteps.empty(); }
    bool canRedo() const { return depth == 0 && !redoSteps.empty(); }
    /** Restores the values, the program and the A/B pair as they were before the last step; false when there
        is none (or a gesture is open). */
    bool undo();
    bool redo();
    void clear();

    /** Ends the gestures still open, recording what they changed: the panel closes while a drag is on. */
    void closeOpenGestures();

    const AbSounds& ab() const { return pair; }
    /** Replaces the pair, as a saved state does: not a step. */
    void setAb(AbSounds restored) { pair = std::move(restored); }
    /** Plays the other sound and keeps the live one in its place (the first swap copies the live sound). */
    void swapAb();
    /** Keeps the live sound as the other one. */
    void copyActiveToOther();
    /** Plays the other sound in place of the live one; nothing when there is none yet. */
    void copyOtherToActive();

    /** The live sound with its program. */
    StoredSound liveSound() const;

    LiveValues live;

private:
    struct Change
    {
        size_t row;
        float from, to;
    };
    struct Step
    {
        std::vector<Change> changes;
        int programFrom = 0, programTo = 0;
        AbSounds abFrom, abTo;
        double startMs = 0, endMs = 0;
    };

    void open();
    void close();
    void record(Step step);
    bool joinsLast(const Step& step) const;
    void restore(const Step& step, bool forward);
    /** Restores the last step of from, forwards (redo) or backwards (undo), and keeps it on to. */
    bool move(std::deque<Step>& from, std::deque<Step>& to, bool forward);
    void play(const StoredSound& sound);

    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int parameterIndex, bool starting) override;

    PresetManager& presets;
    std::vector<juce::AudioProcessorParameter*> listenedTo;
    std::deque<Step> undoSteps, redoSteps;
    AbSounds pair;

    int depth = 0;
    bool wholeSound = false;   // a group compares every row; gestures only their own
    std::vector<bool> touched; // by table row, in the open step
    std::vector<float> before;
    int programBefore = 0;
    AbSounds abBefore;
    double startMs = 0;
    bool restoring = false;
};

} // namespace talmo
