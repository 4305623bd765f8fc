/*
 * Runs a match from the reference file to the report. Output paths are resolved before the
 * reference is read, so a path that is refused costs no search time. The search yields one set of
 * sound values, and both the WAV render and the preset file are made from it. Problems with the
 * reference become a CliError, whereas an interruption is an ordinary result that still passes
 * through the writing and reporting steps.
 */
#include "MatchCommand.h"

#include "AudioFile.h"
#include "CliError.h"
#include "InputProblem.h"
#include "KickMatch.h"
#include "MatchReport.h"
#include "OutputFile.h"
#include "PresetFile.h"
#include "ReferenceCheck.h"
#include "SearchSpace.h"
#include "SoundRender.h"
#include "TextParsing.h"
#include "WavEncoder.h"
#include "WorkPool.h"
#include "state/FileActions.h"
#include "state/PresetManager.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace talmo::cli
{

namespace
{
constexpr int kProgressSteps = 10; // plain lines off a terminal: one per tenth
constexpr int kBarWidth = 30;

/** The search's progress on standard error: a bar redrawn in place on a terminal, a line per tenth otherwise. */
class ProgressLine
{
public:
    ProgressLine(std::ostream& to, bool terminal) : out(to), terminal(terminal) {}

    void show(const talmo::match::MatchProgress& p)
    {
        // A fraction of 0.375 is step 37 on a terminal and step 3 elsewhere, printed as 30 %.
        const int step = static_cast<int>(p.fraction * (terminal ? 100 : kProgressSteps));
        // Calls that reach no new step print nothing, even if the best distance improved. Since
        // shown starts at -1, step 0 is printed too.
        if (step <= shown)
            return;
        shown = step;
        char text[128];
        if (terminal)
        {
            // At 0.5 the bar has 15 marks and 15 spaces. The fraction must stay within 0 to 1, or
            // one of the two lengths turns negative before its cast to size_t.
            const int filled = static_cast<int>(p.fraction * kBarWidth);
            // The carriage return goes back to the start of the line, and the closing escape
            // sequence erases what a longer earlier text left behind.
            std::snprintf(text, sizeof text, "\rmatching [%s%s] %3d %%  best %.2f dB\x1b[K",
                          std::string(static_cast<size_t>(filled), '#').c_str(),
                          std::string(static_cast<size_t>(kBarWidth - filled), ' ').c_str(), step, p.bestDistance);
        }
        else
            std::snprintf(text, sizeof text, "matching: %d %%, best %.2f dB\n", step * (100 / kProgressSteps),
                          p.bestDistance);
        out << text << std::flush;
    }

    void close()
    {
        // Ends the bar's line so that later output starts on a fresh one; if no bar was drawn,
        // there is nothing to end.
        if (terminal && shown >= 0)
            out << "\n" << std::flush;
    }

private:
    std::ostream& out;
    bool terminal;
    int shown = -1;
};

talmo::match::MonoAudio readReference(const std::string& path)
{
    // Reading and checking share one handler, so both kinds of InputProblem get the option's name
    // in front. An unreadable file exits with kExitFailure, any other problem with kExitUsage.
    try
    {
        auto audio = talmo::match::readAudioFile(path);
        talmo::match::checkReference(audio, path);
        return audio;
    }
    catch (const talmo::match::InputProblem& e)
    {
        throw CliError(e.kind() == talmo::match::InputProblem::Kind::Unreadable ? kExitFailure : kExitUsage,
                       std::string("--match: ") + e.what());
    }
}

std::string presetName(const std::string& referencePath)
{
    // For /tmp/Deep Kick.wav the stem is "Deep Kick", and cleanName receives "MATCH Deep Kick".
    const auto stem = juce::File(absolutePath(referencePath)).getFileNameWithoutExtension();
    return PresetManager::cleanName("MATCH " + stem, 0).toStdString();
}

std::string presetText(const std::string& name, const std::map<std::string, float>& values)
{
    // The name is UTF-8; decoding it as such keeps accented letters intact in the XML.
    const auto xml = talmo::fileactions::presetXml(juce::String::fromUTF8(name.c_str()), values);
    juce::MemoryOutputStream text;
    xml->writeTo(text, juce::XmlElement::TextFormat());
    return text.toString().toStdString();
}

/** The match played through the processor, as --preset-file plays the saved preset. */
juce::MemoryBlock matchedWav(const std::map<std::string, float>& values, int rate, const Options& o)
{
    SoundPlan plan;
    plan.file = PresetFileValues { values, {} };
    PlayRequest request;
    request.rate = rate;
    const auto rendered = renderSound(plan, request, nullptr);
    // The encoder gets the rate the render reports, not the one requested.
    return encodeWav(fileChannels(rendered, o.mono), rendered.rate, o.format);
}
} // namespace

int runMatch(const Options& o, CommandIo& io)
{
    const auto& referencePath = *o.match;
    // This list goes to resolveOutput before the search and again to writeOutput afterwards.
    InputFiles inputs;
    inputs.add(referencePath, "the reference --match " + shownText(referencePath));
    const auto bank = userBankFile();
    inputs.add(bank, "the user bank " + shownText(bank));
    // Both spellings mean standard output. No target is resolved for them, and the report has to
    // move out of the way of the audio.
    const bool wavToStdout = o.output && (*o.output == "-" || *o.output == "/dev/stdout");
    std::optional<OutputTarget> wavTarget, presetTarget;
    if (o.output && !wavToStdout)
        wavTarget = resolveOutput(*o.output, "-o", inputs);
    if (o.savePreset)
        presetTarget = resolveOutput(*o.savePreset, "--save-preset", inputs);

    // Started before the reading, so the reported time covers reading, search, rendering and
    // writing.
    const auto started = std::chrono::steady_clock::now();
    const auto audio = readReference(referencePath);

    talmo::match::MatchRequest request;
    request.reference = audio.samples;
    request.sampleRate = audio.sampleRate;
    request.spanSeconds = o.matchSeconds;
    request.effort = o.matchEffort;
    request.threads = talmo::match::WorkPool::threadsFor(io.threads);

    ProgressLine progress(io.err, io.errIsTerminal);
    MatchReport report;
    report.reference = referencePath;
    report.referenceRate = audio.sampleRate;
    report.threads = request.threads;
    report.result = talmo::match::matchKick(request, [&](const auto& p) { progress.show(p); }, io.cancel);
    progress.close();
    // Taken from the result, not from o.matchSeconds, so that the report gives the span the search
    // itself states.
    report.spanSeconds = report.result.spanSeconds;

    // The files are written even after an interruption: they hold the best match found until then.
    const auto values = talmo::match::valuesOf(report.result.sound);
    if (o.output)
    {
        const auto wav = matchedWav(values, report.result.finalRate, o);
        if (wavToStdout)
            writeStdout(io.stdoutBytes, wav.getData(), wav.getSize(), nullptr);
        else
            writeOutput(*wavTarget, wav.getData(), wav.getSize(), inputs, nullptr);
        report.wav = *o.output;
    }
    if (presetTarget)
    {
        const auto text = presetText(presetName(referencePath), values);
        writeOutput(*presetTarget, text.data(), text.size(), inputs, nullptr);
        report.preset = *o.savePreset;
    }
    report.elapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // With the WAV on standard output, the report goes to standard error, where it cannot mix with
    // the audio bytes.
    std::ostream& to = wavToStdout ? io.err : io.out;
    to << (o.json ? matchReportJson(report) : matchReportText(report)) << std::flush;
    // Tested after the report is printed, so an interrupted run reports its distances as well and
    // differs in its exit code.
    if (report.result.cancelled)
    {
        io.err << "talmo-render: interrupted; the best match found so far was written\n";
        return kExitInterrupted;
    }
    return kExitOk;
}

} // namespace talmo::cli
