/*
 * Offers the notes the body can reach and tunes to the chosen one in the background. Starting a
 * tuning snapshots the live sound; the worker then renders trial tunings on processors it requests
 * from the message thread, and the completion callback applies the value found and reports. The
 * worker writes the outcome and the processor list without a lock, so the message thread must stop
 * it before touching either.
 */
#include "ui/panel/BodyTune.h"

#include "PluginProcessor.h"
#include "tools/render/BodySound.h"
#include "tools/render/CliError.h"
#include "tools/render/NoteNames.h"
#include "ui/panel/KickRender.h"

#include <mutex>

namespace talmo::panel
{

namespace
{
constexpr const char* kTuneId = "l1_tune";
constexpr int kPlayedNote = 36;
constexpr int kRate = 48000;
constexpr int kCancelPollMs = 5;
constexpr const char* kSilencedBody = "The body (layer 1) is silenced by mute or solo.";

void setInOneGesture(juce::RangedAudioParameter& parameter, float plain)
{
    // The begin and end calls let the host treat the change as one edit.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost(parameter.convertTo0to1(plain));
    parameter.endChangeGesture();
}
} // namespace

BodyTune::BodyTune(TalmoAudioProcessor& processor) : live(processor) {}

BodyTune::~BodyTune()
{
    // The job holds this object's pointer, so it must end before the members go.
    stopWorker();
}

void BodyTune::addTo(juce::PopupMenu& menu)
{
    const bool audible = cli::bodyAudible(live);
    const auto [first, last] = cli::BodyTuner::reachableNotes(cli::bodyShape(live, kPlayedNote));
    juce::PopupMenu notes;
    for (int midi = first; midi <= last; ++midi)
    {
        juce::PopupMenu::Item item(cli::noteName(midi));
        item.setEnabled(audible);
        // The action keeps a pointer to this object, which must outlive the menu.
        item.setAction([this, midi] { tuneTo(midi); });
        notes.addItem(std::move(item));
    }
    menu.addSubMenu(kMenuText, notes, first <= last);
}

void BodyTune::tuneTo(int midi)
{
    // Must come first: a running job could still write the outcome reset below.
    stopWorker();
    outcome = { midi, std::nullopt, {} };
    // Reports the refusal from within this call, without starting the worker.
    if (!cli::bodyAudible(live))
    {
        outcome.failure = kSilencedBody;
        if (onDone)
            onDone(outcome);
        return;
    }

    auto values = live.presetManager.snapshot();
    const auto body = cli::bodyShape(live, kPlayedNote);
    // Overrides entries of the snapshot only; the live sound keeps its settings.
    for (const auto& [id, value] : cli::kBodyOnly)
        values[id] = value;

    // The settled window depends on the target note, and each render lasts just until that window
    // ends.
    const auto window = cli::SettledWindow::of(body, cli::noteFrequency(midi));
    cli::PlayRequest measure;
    measure.rate = kRate;
    measure.note = kPlayedNote;
    measure.seconds = window.startSeconds + window.lengthSeconds;

    worker.start([this, midi, body, measure, values = std::move(values)](const std::atomic<bool>& cancel) {
        try
        {
            outcome.result = cli::BodyTuner::tune(midi, body, kRate, [&](float tune, float& held) {
                auto& processor = freshProcessor(values, cancel);
                auto* parameter = processor.apvts.getParameter(kTuneId);
                parameter->setValueNotifyingHost(parameter->convertTo0to1(tune));
                // Reads the value back so that the tuner learns what the parameter really holds
                // after conversion and any snapping to its range.
                held = processor.apvts.getRawParameterValue(kTuneId)->load();
                return cli::playHits(processor, measure, &cancel);
            });
        }
        catch (const std::exception& e)
        {
            // The tuner words its refusals for the command line.
            outcome.failure = juce::String(e.what()).replace("--tune-to ", "Tune body to ");
        }
    });
}

TalmoAudioProcessor& BodyTune::freshProcessor(const PresetManager::Values& values, const std::atomic<bool>& cancel)
{
    struct Request
    {
        std::mutex lock;
        bool abandoned = false;
        std::unique_ptr<TalmoAudioProcessor> made;
        juce::WaitableEvent done;
    };
    // Shared by the worker and the queued callback, because a cancelled worker may leave before
    // the callback runs; the last holder frees it.
    const auto request = std::make_shared<Request>();
    juce::MessageManager::callAsync([request, values] {
        const std::lock_guard<std::mutex> guard(request->lock);
        if (!request->abandoned)
            request->made = kickProcessor(values);
        request->done.signal();
    });
    // The message thread may be waiting for this worker to end: the cancel flag is looked at meanwhile.
    while (!cancel)
        if (request->done.wait(kCancelPollMs))
            break;
    const std::lock_guard<std::mutex> guard(request->lock);
    // The lock settles the race with the callback. If nothing was made yet, the abandoned mark
    // stops a late callback from making a processor. If one was made just before the cancel, it is
    // kept in the list below, so it is still dropped on the message thread.
    if (request->made == nullptr)
    {
        request->abandoned = true;
        throw cli::interrupted();
    }
    // Growing the vector moves the pointers, not the processors, so references returned earlier
    // stay valid.
    fresh.push_back(std::move(request->made));
    return *fresh.back();
}

void BodyTune::tuned()
{
    fresh.clear();
    // Without a result the live parameter stays untouched, but the outcome is still reported.
    if (outcome.result)
        if (auto* parameter = live.apvts.getParameter(kTuneId))
            setInOneGesture(*parameter, outcome.result->l1Tune);
    if (onDone)
        onDone(outcome);
}

void BodyTune::stopWorker()
{
    // Stop before clearing, since the worker appends to this list and plays its processors.
    worker.stop();
    fresh.clear();
}

} // namespace talmo::panel
