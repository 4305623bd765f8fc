#pragma once

// "Tune body to...": the notes the body can reach, each tuning l1_tune with talmo-render's tuner.

#include "state/PresetManager.h"
#include "tools/render/BodyTuner.h"
#include "ui/panel/RenderWorker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TalmoAudioProcessor;

namespace talmo::panel
{

/** Tunes the settled body pitch of the live sound to a note, as `talmo-render --tune-to` does: its renders
    run off the message thread, each on a fresh processor that the message thread makes when the worker asks
    for it (a processor's parameter tree runs a timer, so it is made and dropped there), and the value found
    is set on l1_tune as one change inside a gesture. */
class BodyTune
{
public:
    static constexpr const char* kMenuText = "Tune body to...";

    /** What a tuning came to: the value set, or why nothing was. */
    struct Outcome
    {
        int midi = 0;
        std::optional<cli::TuneResult> result;
        juce::String failure;
    };

    explicit BodyTune(TalmoAudioProcessor& processor);
    ~BodyTune();

    /** Adds the sub-menu: one item per note the body can reach (sharps, low to high), whose action starts
        tuneTo; the notes are disabled while the body is silenced by mute or solo. */
    void addTo(juce::PopupMenu& menu);

    /** Starts tuning to a MIDI note; a tuning still running is abandoned. */
    void tuneTo(int midi);

    bool running() const { return worker.running(); }

    /** Called on the message thread after each tuning, once l1_tune is set (or not, with the reason). */
    std::function<void(const Outcome&)> onDone;

private:
    void tuned();
    void stopWorker();

    /** On the worker: a fresh processor playing the values, made on the message thread and kept in fresh.
        Throws the interruption error once cancel is set. */
    TalmoAudioProcessor& freshProcessor(const PresetManager::Values& values, const std::atomic<bool>& cancel);

    TalmoAudioProcessor& live;
    std::vector<std::unique_ptr<TalmoAudioProcessor>> fresh; // the worker's, dropped once it has ended
    Outcome outcome;
    RenderWorker worker { [this] { tuned(); } };

    JUCE_DECLARE_NON_COPYABLE(BodyTune)
};

} // namespace talmo::panel
