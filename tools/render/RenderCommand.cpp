/*
 * Runs the command line from parsed options to exit code. One branch prints information, others
 * hand over to matching or kit export, and the default renders a single sound. That render checks
 * its output path first, plans the sound on a short-lived processor, tunes if asked, renders,
 * analyses, normalises, writes the file and last prints the report. Failures travel as CliError
 * exceptions up to runCommand, which turns them into a message and an exit code.
 */
#include "RenderCommand.h"

#include "Analysis.h"
#include "BodySound.h"
#include "BodyTuner.h"
#include "NoteNames.h"
#include "CliError.h"
#include "HelpText.h"
#include "KitExport.h"
#include "MatchCommand.h"
#include "OptionParser.h"
#include "PresetFile.h"
#include "PluginProcessor.h"
#include "Progress.h"
#include "Report.h"
#include "SoundRender.h"
#include "TextParsing.h"
#include "TruePeak.h"
#include "WavEncoder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

namespace talmo::cli
{

namespace
{
constexpr const char* kStdout = "-";

PlayRequest playRequest(const Options& o)
{
    PlayRequest r;
    r.rate = o.rate;
    r.note = o.note;
    r.hits = o.hits;
    r.seconds = o.seconds;
    r.exactMath = o.exact;
    return r;
}

SoundPlan bodyOnly(SoundPlan plan)
{
    // The plan is taken by value, so these extra settings stay in the copy used for measuring and
    // do not reach the final render.
    for (const auto& [id, value] : kBodyOnly)
        plan.settings.push_back({ id, value });
    return plan;
}

TuneResult tuneBody(const Options& o, const SoundPlan& plan, const std::atomic<bool>* cancel)
{
    // A separate processor built from the plan answers the questions about the sound before any
    // measuring render. A silenced body must be refused here, as the body-only renders would
    // otherwise be tuning something the user cannot hear.
    const auto probe = soundProcessor(plan);
    if (!bodyAudible(*probe))
        throw usageError("--tune-to: the body (layer 1) is silenced by mute or solo in this sound");
    const auto body = bodyShape(*probe, o.note);
    const auto window = SettledWindow::of(body, noteFrequency(*o.tuneTo));

    PlayRequest measure;
    measure.rate = o.rate;
    measure.note = o.note;
    // Recording stops where the measuring window ends, which keeps the repeated renders short. The
    // hits keep their default, a single one at 0.
    measure.seconds = window.startSeconds + window.lengthSeconds;
    measure.exactMath = o.exact;
    const auto measured = bodyOnly(plan);
    // The tuner calls back with a candidate tuning; each call renders the body alone with it and
    // passes on the address of held for renderSound to fill.
    return BodyTuner::tune(*o.tuneTo, body, o.rate, [&](float tune, float& held) {
        return renderSound(measured, measure, cancel, tune, &held);
    });
}

/** Says on standard error which values of the preset file do not play as written (the --set ones aside). */
void noteFileValues(const Options& o, const SoundPlan& plan, TalmoAudioProcessor& probe, CommandIo& io)
{
    // Works on a copy, since dropping entries from the plan's own file data would change the plan.
    auto file = *plan.file;
    // A value replaced by --set is not the one that will play, so a note about the file's text
    // would mislead.
    const auto setLater = [&](const auto& entry) {
        return std::any_of(o.settings.begin(), o.settings.end(), [&](const auto& s) { return s.id == entry.first; });
    };
    file.texts.erase(std::remove_if(file.texts.begin(), file.texts.end(), setLater), file.texts.end());
    // Leaves the probe holding the file's values alone, without the --set ones, which is the state
    // valueNotes compares against.
    applyPresetValues(probe, file.values);
    const auto notes = valueNotes(file, probe);
    if (!notes.empty())
        io.err << "talmo-render: --preset-file " << shownText(*o.presetFile) << ": " << notes << "\n";
}

/** The files a render reads, which its outputs must not replace. */
InputFiles inputsOf(const Options& o)
{
    InputFiles inputs;
    if (o.presetFile)
        inputs.add(*o.presetFile, "the input --preset-file " + shownText(*o.presetFile));
    const auto bank = userBankFile();
    inputs.add(bank, "the user bank " + shownText(bank));
    return inputs;
}

/** "-" and the names of standard output: written through the process's own descriptor, so that a
    redirection keeps its meaning (appending to a log, say) instead of having its file replaced. */
bool isStandardOutput(const std::string& path)
{
    // Compares the spelling and nothing else: "./-" is an ordinary file named "-".
    for (const char* name : { kStdout, "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1" })
        if (path == name)
            return true;
    return false;
}

void render(const Options& o, CommandIo& io)
{
    const bool toStdout = o.output && isStandardOutput(*o.output);
    const auto inputs = inputsOf(o);
    std::optional<OutputTarget> target;
    // Resolved before rendering, so that a bad path fails at once and not after a long render.
    if (o.output && !toStdout)
        target = resolveOutput(*o.output, "-o", inputs);

    RenderReport report;
    SoundPlan plan;
    {
        // The probe lives in this block alone and is gone before the real render, which works from
        // the plan.
        TalmoAudioProcessor probe;
        plan = planSound(o, probe);
        if (plan.file)
            noteFileValues(o, plan, probe, io);
        // With a preset file there is no program number to report, so -1 stands in and the path
        // serves as the name.
        report.program = o.presetFile ? -1 : plan.program;
        report.soundName = o.presetFile ? *o.presetFile : probe.getProgramName(plan.program).toStdString();
    }

    std::optional<float> tune;
    if (o.tuneTo)
    {
        report.tuneTarget = o.tuneTo;
        report.tune = tuneBody(o, plan, io.cancel);
        tune = report.tune->l1Tune;
    }

    const auto rendered = renderSound(plan, playRequest(o), io.cancel, tune);
    auto channels = fileChannels(rendered, o.mono);
    report.sampleRate = rendered.rate;
    report.channels = static_cast<int>(channels.size());
    report.frames = channels.front().size();

    // Must run before normalising, which changes the channels in place: the report describes the
    // sound as rendered, and the gain is reported beside it.
    if (o.analyze)
        report.analysis = analyse(channels, rendered.rate);
    // The gain matters just for a file that is written; without an output, the target and gain
    // stay out of the report.
    if (o.normalizePeak && o.output)
    {
        report.normalizeTargetDbtp = o.normalizePeak;
        report.normalizeGainDb = normalizeTruePeak(channels, rendered.rate, *o.normalizePeak);
        if (!report.normalizeGainDb)
            io.err << "talmo-render: --normalize-peak: the render is silent; the file is written as it is\n";
    }

    if (o.output)
    {
        const auto wav = encodeWav(channels, rendered.rate, o.format);
        // The target was not resolved for standard output, so it may be read in the other branch
        // alone.
        if (toStdout)
            writeStdout(io.stdoutBytes, wav.getData(), wav.getSize(), io.cancel);
        else
            writeOutput(*target, wav.getData(), wav.getSize(), inputs, io.cancel);
    }

    if (o.analyze || o.tuneTo)
    {
        // When the WAV bytes take standard output, the report moves to standard error, or its text
        // would end up inside the audio file.
        std::ostream& to = toStdout ? io.err : io.out;
        to << (o.json ? reportJson(report) : reportText(report)) << std::flush;
    }
}

void exportFactory(const Options& o, CommandIo& io)
{
    KitRequest request;
    request.folder = *o.exportDir;
    request.includeUser = o.includeUser;
    request.play = playRequest(o);
    request.format = o.format;
    request.mono = o.mono;
    request.settings = o.settings;
    request.threads = io.threads;
    // The export gets the same protected inputs as a single render, so a kit file cannot replace
    // the preset or the user bank.
    request.inputs = inputsOf(o);
    request.normalizePeak = o.normalizePeak;

    Progress progress(io.err, io.errIsTerminal);
    const auto result = exportKit(request, progress, io.cancel);
    io.err << "wrote " << result.files.size() << " WAV files and " << joinNames(result.sfzFiles) << " to "
           << absolutePath(*o.exportDir) << "\n";
}

int run(const std::vector<std::string>& args, CommandIo& io)
{
    const auto o = parseOptions(args);
    // Earlier tests win when several options are given: help, version, list, match, export, then
    // the plain render. Matching supplies its own exit code; the other branches return kExitOk or
    // throw.
    if (o.help)
    {
        io.out << helpText();
        return kExitOk;
    }
    if (o.version)
    {
        io.out << versionText();
        return kExitOk;
    }
    if (o.list)
    {
        TalmoAudioProcessor probe;
        const auto names = programNames(probe);
        io.out << (o.json ? programListJson(names) : programListText(names));
        return kExitOk;
    }
    if (o.match)
        return runMatch(o, io);
    if (o.exportDir)
        exportFactory(o, io);
    else
        render(o, io);
    return kExitOk;
}
} // namespace

int runCommand(const std::vector<std::string>& args, CommandIo& io)
{
    try
    {
        const int code = run(args, io);
        // Reports on standard output are buffered: a full disk or a closed pipe shows only at the end.
        errno = 0;
        io.out.flush();
        if (!io.out)
        {
            // Copied at once, because building the message may change errno. If the stream had
            // already failed before the flush, errno can still be 0, and the message then gives no
            // reason.
            const int error = errno;
            throw ioError("cannot write to standard output" +
                          (error != 0 ? " (" + systemReason(error) + ")" : std::string()));
        }
        return code;
    }
    catch (const CliError& e)
    {
        // CliError alone is caught here; another exception type passes on to the caller.
        io.err << "talmo-render: " << e.what() << "\n";
        return e.exitCode();
    }
}

} // namespace talmo::cli
