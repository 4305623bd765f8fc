#include "RenderCommand.h"

#include "Analysis.h"
#include "BodyTuner.h"
#include "NoteNames.h"
#include "CliError.h"
#include "HelpText.h"
#include "KitExport.h"
#include "OptionParser.h"
#include "PluginProcessor.h"
#include "Progress.h"
#include "Report.h"
#include "SoundRender.h"
#include "TextParsing.h"
#include "WavEncoder.h"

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
    return r;
}

BodyShape bodyShape(TalmoAudioProcessor& sound, int note)
{
    const auto* row = sound.apvts.getParameter("l1_tune");
    const auto& range = row->getNormalisableRange();
    BodyShape body;
    body.tuneMin = range.start;
    body.tuneMax = range.end;
    body.pitchRatio = plainValue(sound, "fixed_note") > 0.5f ? 1.0 : std::exp2((note - 36) / 12.0);
    body.penvSemitones = plainValue(sound, "l1_penv");
    body.ptimeMs = plainValue(sound, "l1_ptime");
    body.decaySeconds = plainValue(sound, "l1_decay");
    return body;
}

/** The body alone, through the rest of the chain: the other layers are silenced and the stages that
    add delayed copies of the sound (rumble, widener, delay) are off, so that only the body's own
    settled pitch is measured; they do not move it, but their echoes of the pitch sweep would. */
SoundPlan bodyOnly(SoundPlan plan)
{
    for (const auto& [id, value] : { std::pair<const char*, float> { "l1_solo", 1 }, { "l2_solo", 0 },
                                     { "l3_solo", 0 }, { "rb_amount", 0 }, { "st_width", 0 }, { "st_wet", 0 } })
        plan.settings.push_back({ id, value });
    return plan;
}

bool bodyAudible(TalmoAudioProcessor& sound)
{
    const bool anySolo = plainValue(sound, "l1_solo") > 0.5f || plainValue(sound, "l2_solo") > 0.5f ||
                         plainValue(sound, "l3_solo") > 0.5f;
    return anySolo ? plainValue(sound, "l1_solo") > 0.5f : plainValue(sound, "l1_mute") < 0.5f;
}

TuneResult tuneBody(const Options& o, const SoundPlan& plan, const std::atomic<bool>* cancel)
{
    const auto probe = soundProcessor(plan);
    if (!bodyAudible(*probe))
        throw usageError("--tune-to: the body (layer 1) is silenced by mute or solo in this sound");
    const auto body = bodyShape(*probe, o.note);
    const auto window = SettledWindow::of(body, noteFrequency(*o.tuneTo));

    PlayRequest measure;
    measure.rate = o.rate;
    measure.note = o.note;
    measure.seconds = window.startSeconds + window.lengthSeconds;
    const auto measured = bodyOnly(plan);
    return BodyTuner::tune(*o.tuneTo, body, o.rate, [&](float tune, float& held) {
        return renderSound(measured, measure, cancel, tune, &held);
    });
}

void render(const Options& o, CommandIo& io)
{
    const bool toStdout = o.output && *o.output == kStdout;
    if (o.output && !toStdout)
        checkWritable(*o.output, "-o");

    RenderReport report;
    SoundPlan plan;
    {
        TalmoAudioProcessor probe;
        plan = planSound(o, probe);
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
    const auto channels = fileChannels(rendered, o.mono);
    report.sampleRate = rendered.rate;
    report.channels = static_cast<int>(channels.size());
    report.frames = channels.front().size();

    if (o.output)
    {
        const auto wav = encodeWav(channels, rendered.rate, o.format);
        if (toStdout)
        {
            if (io.cancel != nullptr && io.cancel->load())
                throw interrupted();
            if (!io.stdoutBytes(wav.getData(), wav.getSize()))
                throw ioError("-o -: cannot write to standard output");
        }
        else
            writeFileAtomically(*o.output, wav.getData(), wav.getSize(), "-o", io.cancel);
    }

    if (o.analyze)
        report.analysis = analyse(channels, rendered.rate);
    if (o.analyze || o.tuneTo)
    {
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

    Progress progress(io.err, io.errIsTerminal);
    const auto result = exportKit(request, progress, io.cancel);
    io.err << "wrote " << result.files.size() << " WAV files and " << joinNames(result.sfzFiles) << " to "
           << absolutePath(*o.exportDir) << "\n";
}

int run(const std::vector<std::string>& args, CommandIo& io)
{
    const auto o = parseOptions(args);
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
        return run(args, io);
    }
    catch (const CliError& e)
    {
        io.err << "talmo-render: " << e.what() << "\n";
        return e.exitCode();
    }
}

} // namespace talmo::cli
