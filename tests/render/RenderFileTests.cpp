/*
 * Checks the WAV files the tool writes, from the header down to single sample bits. The reference
 * audio comes from driving KickEngine directly with the parameters the processor holds, and the
 * integer formats are then judged against the tool's own float output. Further tests cover mono
 * mixing, repeatable bytes and the length of the file, where TailRule is also fed by hand. One
 * test runs sox and sndfile-info through the shell, so both must be installed for it to pass.
 */
#include "RenderTestSupport.h"

#include "CliError.h"
#include "FactoryPresets.h"
#include "KickEngine.h"
#include "ParamTable.h"
#include "PluginProcessor.h"
#include "TailRule.h"
#include "WavEncoder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace talmo::cli;
using namespace talmo::cli::test;

namespace
{
constexpr int kEngineBlock = 512;

/** The parameter snapshot the processor plays for a program, checked against the preset's values:
    the tree keeps them up to the rounding of its normalised ranges. */
talmo::Params heldParams(int program, const talmo::PresetData& preset)
{
    // The tolerance is absolute up to a magnitude of 1 and relative above it: 0.5 may be off by
    // 1e-6, 100 by 1e-4.
    constexpr float kRangeRounding = 1e-6f;
    TalmoAudioProcessor processor;
    processor.setCurrentProgram(program);
    for (const auto& [id, value] : preset.values)
        EXPECT_NEAR(processor.currentParams()(id.c_str()), value, kRangeRounding * std::max(1.0f, std::fabs(value)))
            << id;
    // Taken from the processor and not from the preset, so the reference carries the same rounding
    // as the values just checked. A byte comparison would show even that small difference.
    return talmo::Params::from(processor.currentParams());
}

/** The engine driven directly, as the preview renderer does: hits at their samples, the look-ahead cut. */
std::vector<std::vector<float>> engineRender(const talmo::Params& params, int rate, int note,
                                             const std::vector<long long>& hits, size_t frames,
                                             std::optional<bool> exactMath = std::nullopt)
{
    // Flushes denormal numbers to zero on this thread while the engine runs; the setting affects
    // the lowest bits of decaying sound, and the result is compared bit by bit.
    const juce::ScopedNoDenormals noDenormals;
    talmo::KickEngine engine;
    // Left unset, the engine keeps its own default.
    if (exactMath)
        engine.exactMath = *exactMath;
    engine.prepare(rate, kEngineBlock);
    const auto latency = static_cast<size_t>(engine.latencySamples());
    // The extra block is needed because the loop below processes whole blocks only and leaves a
    // remainder of up to 511 samples untouched. With 1000 frames and a latency of 100 the buffers
    // hold 1612 samples, three blocks fill 1536, and the 1100 that are used lie within them.
    std::vector<float> left(frames + latency + kEngineBlock), right(left.size());
    size_t next = 0;
    for (size_t pos = 0; pos + kEngineBlock <= left.size(); pos += kEngineBlock)
    {
        std::vector<talmo::MidiHit> block;
        // The index carries on from block to block, so hits must be in ascending order. Offsets
        // count from the start of the block: a hit at 24000 falls in the block starting at 23552
        // and is passed as 448.
        for (; next < hits.size() && hits[next] < static_cast<long long>(pos + kEngineBlock); ++next)
            block.push_back({ static_cast<int32_t>(hits[next] - static_cast<long long>(pos)), note });
        engine.process(left.data() + pos, right.data() + pos, kEngineBlock, params, block.data(),
                       static_cast<int>(block.size()), nullptr);
    }
    // Dropping the latency from the front puts a hit at sample 0 back at index 0 of the result.
    return { { left.begin() + static_cast<long>(latency), left.begin() + static_cast<long>(latency + frames) },
             { right.begin() + static_cast<long>(latency), right.begin() + static_cast<long>(latency + frames) } };
}

/** Interleaved float bytes as a 32f file stores them. */
std::string interleavedBytes(const std::vector<std::vector<float>>& channels)
{
    std::string bytes;
    // The first channel sets the length, so the others must be at least as long. Two channels come
    // out as left 0, right 0, left 1, right 1.
    for (size_t i = 0; i < channels.front().size(); ++i)
        for (const auto& c : channels)
            bytes.append(reinterpret_cast<const char*>(&c[i]), sizeof(float));
    return bytes;
}

/** Index of the first differing float sample of two interleaved byte strings, or npos. */
size_t firstDifference(const std::string& a, const std::string& b)
{
    // Strings of different size count as differing from the start, which also keeps the loop below
    // within both.
    if (a.size() != b.size())
        return 0;
    // The bits are compared, not the values, so 0.0 and -0.0 differ. The index counts single
    // floats across channels: in stereo, 7 is the right sample of frame 3.
    for (size_t i = 0; i < a.size(); i += sizeof(float))
        if (std::memcmp(a.data() + i, b.data() + i, sizeof(float)) != 0)
        {
            float x, y;
            // Copied out because the bytes of a string need not be aligned for a float.
            std::memcpy(&x, a.data() + i, sizeof x);
            std::memcpy(&y, b.data() + i, sizeof y);
            ADD_FAILURE() << "sample " << i / sizeof(float) << ": " << x << " vs " << y;
            return i / sizeof(float);
        }
    return std::string::npos;
}

std::string fileBytes(const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData(block);
    return { static_cast<const char*>(block.getData()), block.getSize() };
}
} // namespace

TEST(RenderFile, IsByteIdenticalToTheEnginesOwnRender)
{
    const auto presets = talmo::buildFactoryPresets();
    struct Case
    {
        int program;
        int rate;
        // In seconds, as the tool takes them, while hitSamples is what the engine gets. The file
        // starts at the first hit: 0.5, 0.75 and 0.8 s at 96000 Hz become 0, 24000 and 28800.
        std::string hits;
        std::vector<long long> hitSamples; // from the first hit
        int note;
    };
    const Case cases[] = {
        { 0, 48000, "0", { 0 }, 36 },
        { 26, 44100, "0", { 0 }, 36 },
        { 55, 96000, "0.5,0.75,0.8", { 0, 24000, 28800 }, 36 },
        { 99, 22050, "0.1", { 0 }, 40 },
    };
    const ScratchFolder scratch;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.program);
        const auto file = scratch.file("k" + std::to_string(c.program) + ".wav");
        const auto run = runTool({ "--preset", std::to_string(c.program), "--rate", std::to_string(c.rate), "--hits",
                                   c.hits, "--note", std::to_string(c.note), "--bits", "32f", "-o",
                                   file.getFullPathName().toStdString() });
        ASSERT_EQ(run.code, kExitOk) << run.err;
        const auto bytes = fileBytes(file);
        // The samples start 8 bytes after the "data" id, behind the id and the size, and run to
        // the end of the file. With the id at offset 50, a file of 8058 bytes holds 8000 bytes of
        // samples, which is 1000 stereo frames.
        const size_t frames = (bytes.size() - bytes.find("data") - 8) / (2 * sizeof(float));
        // A file that ended before the last hit would leave that hit out of the comparison.
        ASSERT_GT(frames, static_cast<size_t>(c.hitSamples.back()));

        const auto reference = engineRender(heldParams(c.program, presets[static_cast<size_t>(c.program)]), c.rate, c.note,
                                            c.hitSamples, frames);
        const auto expected = interleavedBytes(reference);
        // Counting back from the end skips the header whatever its length.
        const auto data = bytes.substr(bytes.size() - expected.size());
        EXPECT_EQ(firstDifference(data, expected), std::string::npos);
    }
}

TEST(RenderFile, ExactIsByteIdenticalToTheEngineWithExactArithmetic)
{
    const auto presets = talmo::buildFactoryPresets();
    const ScratchFolder scratch;
    for (const int program : { 13, 42 })
    {
        SCOPED_TRACE(program);
        const auto file = scratch.file("x" + std::to_string(program) + ".wav");
        const auto run = runTool({ "--preset", std::to_string(program), "--exact", "--bits", "32f", "--hits", "0,0.2",
                                   "-o", file.getFullPathName().toStdString() });
        ASSERT_EQ(run.code, kExitOk) << run.err;
        const auto bytes = fileBytes(file);
        const size_t frames = (bytes.size() - bytes.find("data") - 8) / (2 * sizeof(float));
        const auto params = heldParams(program, presets[static_cast<size_t>(program)]);
        // No rate or note is passed to the tool here, so its defaults have to match 48000 and 36.
        // The second hit at 0.2 s is sample 9600.
        const auto expected = interleavedBytes(engineRender(params, 48000, 36, { 0, 9600 }, frames, true));
        EXPECT_EQ(firstDifference(bytes.substr(bytes.size() - expected.size()), expected), std::string::npos);
    }
}

namespace
{
// Fields stay at zero when their chunk is absent, so a missing chunk shows up as a failed
// comparison. The offset counts from the start of the file.
struct WavHeader
{
    int format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0;
    size_t fmtSize = 0, extensionSize = 0, factFrames = 0, dataOffset = 0, dataSize = 0;
    std::vector<std::string> chunks;
    bool riff = false;
};

// Reads an unsigned little-endian number of up to four bytes, starting with the highest byte. The
// bytes 44 AC 00 00 (hex) give 0xAC44, which is 44100.
uint32_t le(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
}

/** Walks the RIFF chunks of a WAV file. */
WavHeader parseHeader(const std::string& b)
{
    WavHeader h;
    // The RIFF size leaves out the 8 bytes of its own id and size field, so it must be the file
    // size less 8.
    h.riff = b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WAVE") == 0 &&
             le(b, 4, 4) == b.size() - 8;
    for (size_t at = 12; at + 8 <= b.size();)
    {
        const std::string id = b.substr(at, 4);
        const size_t size = le(b, at + 4, 4);
        h.chunks.push_back(id);
        if (id == "fact")
            h.factFrames = le(b, at + 8, 4);
        if (id == "fmt ")
        {
            h.fmtSize = size;
            // The extension length follows the 16 basic bytes of the chunk, so it exists only from
            // a chunk size of 18 up.
            h.extensionSize = size >= 18 ? le(b, at + 24, 2) : 0;
            h.format = static_cast<int>(le(b, at + 8, 2));
            h.channels = static_cast<int>(le(b, at + 10, 2));
            h.rate = static_cast<int>(le(b, at + 12, 4));
            h.byteRate = static_cast<int>(le(b, at + 16, 4));
            h.blockAlign = static_cast<int>(le(b, at + 20, 2));
            h.bits = static_cast<int>(le(b, at + 22, 2));
        }
        else if (id == "data")
        {
            h.dataOffset = at + 8;
            h.dataSize = size;
        }
        // Chunks are padded to an even length and the pad byte is not part of the size: a chunk of
        // 5 bytes moves the position by 14.
        at += 8 + size + (size & 1);
    }
    return h;
}

/** Integer samples of channel c from a 16- or 24-bit PCM file. */
std::vector<int> pcmSamples(const std::string& b, const WavHeader& h, int c)
{
    const int bytes = h.bits / 8;
    std::vector<int> v;
    // Starts at the channel's first sample and moves on by whole frames. In 24-bit stereo, channel
    // 1 is read at 3, 9, 15 and so on from the start of the data.
    for (size_t at = h.dataOffset + static_cast<size_t>(c * bytes); at + static_cast<size_t>(bytes) <= h.dataOffset + h.dataSize;
         at += static_cast<size_t>(h.blockAlign))
    {
        const uint32_t raw = le(b, at, bytes);
        // Moves the sign bit of the sample up to bit 31, so that shifting back fills the top with
        // copies of it. The 24-bit value FFFFFF becomes FFFFFF00 and then -1.
        const int shift = 32 - h.bits;
        v.push_back(static_cast<int>(raw << shift) >> shift);
    }
    return v;
}

std::vector<std::string> renderArgs(const std::string& bits, const std::string& out)
{
    return { "--preset", "3", "--rate", "44100", "--bits", bits, "-o", out };
}
} // namespace

TEST(RenderFile, HeadersAndSamplesReadBackForEveryFormat)
{
    const ScratchFolder scratch;
    // This float render is the yardstick for the integer formats; it uses the same preset and
    // rate, so samples can be compared one to one.
    ASSERT_EQ(runTool(renderArgs("32f", scratch.path("f.wav"))).code, kExitOk);
    const auto floats = readWav(scratch.file("f.wav"));
    ASSERT_EQ(floats.size(), 2u);

    struct Case
    {
        std::string bits;
        int format; // WAVE_FORMAT_PCM 1, WAVE_FORMAT_IEEE_FLOAT 3
        int bitsPerSample;
    };
    for (const Case& c : { Case { "16", 1, 16 }, Case { "24", 1, 24 }, Case { "32f", 3, 32 } })
    {
        SCOPED_TRACE(c.bits);
        const auto file = scratch.file(c.bits + ".wav");
        ASSERT_EQ(runTool(renderArgs(c.bits, file.getFullPathName().toStdString())).code, kExitOk);
        const auto bytes = fileBytes(file);
        const auto h = parseHeader(bytes);
        const int blockAlign = 2 * c.bitsPerSample / 8;
        EXPECT_TRUE(h.riff);
        EXPECT_EQ(h.format, c.format);
        EXPECT_EQ(h.channels, 2);
        EXPECT_EQ(h.rate, 44100);
        EXPECT_EQ(h.bits, c.bitsPerSample);
        EXPECT_EQ(h.blockAlign, blockAlign);
        EXPECT_EQ(h.byteRate, 44100 * blockAlign);
        EXPECT_EQ(h.dataSize, floats[0].size() * static_cast<size_t>(blockAlign));

        double rate = 0;
        int bits = 0;
        // Reads the file a second time by another route than parseHeader, so the two check one
        // another.
        const auto back = readWav(file, &rate, &bits);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0].size(), floats[0].size());
        EXPECT_EQ(bits, c.bitsPerSample);
        // The comparisons below are for integer PCM.
        if (c.format != 1)
            continue;

        // One step of the integer format is 1 / fullScale: 32768 steps at 16 bits, 8388608 at 24.
        const double fullScale = std::ldexp(1.0, c.bitsPerSample - 1);
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto q = pcmSamples(bytes, h, ch);
            ASSERT_EQ(q.size(), floats[static_cast<size_t>(ch)].size());
            // At 24 bits the samples must match quantise exactly. At 16 bits noise is added, so
            // they are only held to a distance from the float value.
            if (c.bitsPerSample == 24)
                EXPECT_EQ(q, quantise(floats[static_cast<size_t>(ch)], 24, nullptr));
            else
            {
                // TPDF dither spans one step either side, rounding half a step more.
                constexpr double kDitherSpan = 1.5;
                size_t dithered = 0;
                for (size_t i = 0; i < q.size(); ++i)
                {
                    const double exact = floats[static_cast<size_t>(ch)][i] * fullScale;
                    ASSERT_LE(std::fabs(q[i] - exact), kDitherSpan) << i;
                    // Counts samples that differ from plain rounding. Output without dither would
                    // also stay within the span above, so the span alone does not show that noise
                    // was added.
                    dithered += q[i] != static_cast<int>(std::lround(exact)) ? 1 : 0;
                }
                EXPECT_GT(dithered, q.size() / 10) << "no dither noise";
            }
        }
    }
}

namespace
{
/** Standard output and standard error of a shell command. */
std::string commandOutput(const std::string& command)
{
    // Warnings go to standard error, hence the merged streams. If the command cannot run, the text
    // lacks the expected phrases and the caller's checks for them fail.
    std::string text;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r"))
    {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}
} // namespace

TEST(RenderFile, EveryFormatHasTheChunksItsReadersExpectWithoutAWarning)
{
    const ScratchFolder scratch;
    struct Case
    {
        std::string bits;
        std::vector<std::string> chunks;
        size_t fmtSize;
        std::string soxEncoding;
    };
    // The float format has a fmt chunk of 18 bytes, the last two being an extension length of
    // zero, and a fact chunk with the frame count. Integer PCM needs neither.
    const Case cases[] = {
        { "16", { "fmt ", "data" }, 16, "16-bit Signed Integer PCM" },
        { "24", { "fmt ", "data" }, 16, "24-bit Signed Integer PCM" },
        { "32f", { "fmt ", "fact", "data" }, 18, "32-bit Floating Point PCM" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bits);
        const auto path = scratch.path(c.bits + ".wav");
        ASSERT_EQ(runTool({ "--preset", "3", "--seconds", "0.5", "--mono", "--bits", c.bits, "-o", path }).code, kExitOk);
        const auto h = parseHeader(fileBytes(juce::File(path)));
        EXPECT_EQ(h.chunks, c.chunks);
        EXPECT_EQ(h.fmtSize, c.fmtSize);
        EXPECT_EQ(h.extensionSize, 0u);
        // Half a second at the default rate of 48000.
        const size_t frames = 24000;
        EXPECT_EQ(h.dataSize, frames * static_cast<size_t>(h.blockAlign));
        if (c.bits == "32f")
        {
            EXPECT_EQ(h.factFrames, frames) << "the fact chunk counts frames";
        }

        // The quotes keep a path with spaces in one piece for the shell.
        const auto sox = commandOutput("sox --i '" + path + "'");
        EXPECT_NE(sox.find("Sample Encoding: " + c.soxEncoding), std::string::npos) << sox;
        EXPECT_NE(sox.find("24000 samples"), std::string::npos) << sox;
        // Means something only together with the two checks before it, which show that sox did
        // read the file.
        EXPECT_EQ(sox.find("WARN"), std::string::npos) << sox;
        const auto sndfile = commandOutput("sndfile-info '" + path + "'");
        EXPECT_NE(sndfile.find("Frames      : 24000"), std::string::npos) << sndfile;
        EXPECT_EQ(sndfile.find("***"), std::string::npos) << "libsndfile logs no complaint:\n" << sndfile;
    }
}

TEST(RenderFile, MonoIsTheAverageOfTheChannels)
{
    const ScratchFolder scratch;
    ASSERT_EQ(runTool({ "--preset", "55", "--bits", "32f", "-o", scratch.path("s.wav") }).code, kExitOk);
    ASSERT_EQ(runTool({ "--preset", "55", "--bits", "32f", "--mono", "-o", scratch.path("m.wav") }).code, kExitOk);
    const auto stereo = readWav(scratch.file("s.wav"));
    const auto mono = readWav(scratch.file("m.wav"));
    ASSERT_EQ(stereo.size(), 2u);
    ASSERT_EQ(mono.size(), 1u);
    ASSERT_EQ(mono[0].size(), stereo[0].size());
    size_t differ = 0;
    // Exact equality is intended, as the same float arithmetic has to give the same bits.
    // Differences are counted so that a failure is one message and not one per sample.
    for (size_t i = 0; i < mono[0].size(); ++i)
        differ += mono[0][i] != (stereo[0][i] + stereo[1][i]) * 0.5f ? 1 : 0;
    EXPECT_EQ(differ, 0u);
    EXPECT_NE(stereo[0], stereo[1]) << "a preset whose channels differ shows the average";
}

TEST(RenderFile, SameArgumentsGiveTheSameBytesInFilesAndOnStandardOutput)
{
    const ScratchFolder scratch;
    // Sixteen bits bring in dither, so equal bytes show that the noise repeats from run to run.
    // "-o" stands last so that each copy can append its own destination.
    const std::vector<std::string> args = { "--preset", "97", "--bits", "16", "--hits", "0,0.3", "-o" };
    auto first = args, second = args, piped = args;
    first.push_back(scratch.path("a.wav"));
    second.push_back(scratch.path("b.wav"));
    piped.push_back("-");
    ASSERT_EQ(runTool(first).code, kExitOk);
    ASSERT_EQ(runTool(second).code, kExitOk);
    const auto run = runTool(piped);
    ASSERT_EQ(run.code, kExitOk);
    const auto a = fileBytes(scratch.file("a.wav"));
    EXPECT_TRUE(a == fileBytes(scratch.file("b.wav")));
    EXPECT_TRUE(a == run.stdoutBytes);
    EXPECT_EQ(scratch.folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                                   "*"),
              2) << "no temporary file is left";
    // The count above ignores hidden files, so names starting with a dot are looked for
    // separately.
    EXPECT_EQ(scratch.folder.getNumberOfChildFiles(juce::File::findFiles, ".*"), 0);
}

TEST(RenderFile, LengthFollowsTheTailRuleOrTheSecondsGiven)
{
    const ScratchFolder scratch;
    ASSERT_EQ(runTool({ "--preset", "12", "--bits", "32f", "-o", scratch.path("t.wav") }).code, kExitOk);
    const auto tail = readWav(scratch.file("t.wav"));
    // Turns decibels into an amplitude; -60 dBFS, for example, would be 0.001.
    const float threshold = std::pow(10.0f, TailRule::kSilenceDbfs / 20.0f);
    const auto quiet = static_cast<size_t>(std::llround(TailRule::kQuietSeconds * 48000));
    ASSERT_GT(tail[0].size(), quiet);
    // The file should end right after the quiet run, which puts the last loud sample just before
    // it. The size check above keeps this unsigned subtraction from wrapping.
    const size_t lastLoud = tail[0].size() - quiet - 1;
    // One loud channel is enough to keep the sound going.
    const auto loud = [&](size_t i) { return std::fabs(tail[0][i]) >= threshold || std::fabs(tail[1][i]) >= threshold; };
    EXPECT_TRUE(loud(lastLoud));
    for (size_t i = lastLoud + 1; i < tail[0].size(); ++i)
        ASSERT_FALSE(loud(i)) << i;

    const double seconds = 0.3;
    ASSERT_EQ(runTool({ "--preset", "12", "--seconds", "0.3", "--rate", "44100", "-o", scratch.path("s.wav") }).code,
              kExitOk);
    // 0.3 s at 44100 Hz is 13230 frames, however long the sound itself would last.
    EXPECT_EQ(readWav(scratch.file("s.wav"))[0].size(), static_cast<size_t>(std::llround(seconds * 44100)));
}

TEST(TailRuleTest, EndsFiftyMillisecondsAfterTheLastLoudSampleAndAtMostTenSecondsAfterTheLastHit)
{
    // At 1000 Hz a sample is one millisecond, which keeps the expected lengths easy to read.
    constexpr int kRate = 1000;
    const auto quiet = static_cast<int64_t>(TailRule::kQuietSeconds * kRate);
    const auto maxTail = static_cast<int64_t>(TailRule::kMaxTailSeconds * kRate);
    const float loud = 0.5f, soft = 1e-6f;
    struct Case
    {
        const char* what;
        int64_t lastHit;
        int64_t loudUntil; // samples [0, loudUntil) are loud, the rest soft
        int64_t fed;
        int64_t length;
    };
    // The quiet run is counted from the end of the loud part or from the last hit, whichever is
    // later: loud until 300 with a hit at 900 ends at 900 + quiet. In the capped case the loud
    // part outlasts everything fed, and 5 samples more than the cap are on offer, so the rule has
    // to stop by itself.
    const Case cases[] = {
        { "decays after one hit", 0, 300, 2000, 300 + quiet },
        { "a later hit into silence still gets its quiet run", 900, 300, 2000, 900 + quiet },
        { "never quiet: capped after the last hit", 200, 1 << 30, 200 + maxTail + 5, 200 + maxTail },
        { "silent from the start", 0, 0, 500, quiet },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TailRule rule(kRate, c.lastHit);
        // Feeding one sample at a time lets the loop stop at the exact sample where the rule is
        // done.
        std::vector<float> block(1);
        for (int64_t i = 0; i < c.fed && !rule.done(); ++i)
        {
            block[0] = i < c.loudUntil ? loud : soft;
            rule.feed(block.data(), block.data(), 1);
        }
        // Fails if the samples ran out before the rule reached its end.
        EXPECT_TRUE(rule.done());
        EXPECT_EQ(rule.length(), c.length);
    }
}
