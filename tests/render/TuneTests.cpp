/*
 * Runs the command with --tune-to and checks the tuning it settles on, or the message it refuses
 * with. Successful runs go through tuneTo, which asks for JSON and takes from it the l1_tune value
 * and the error in cents that the tool reports. The tests hold that error against the tuner's own
 * limits and, separately, compare l1_tune with the frequency of the note, so a wrong measurement
 * cannot vouch for itself. Refused runs are checked by exit code, error text and the absence of an
 * output file.
 */
#include "RenderTestSupport.h"

#include "BodyTuner.h"
#include "CliError.h"
#include "KitExport.h"
#include "NoteNames.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talmo::cli;
using namespace talmo::cli::test;

namespace
{
// The two numbers stay 0 unless code is kExitOk, and 0 cents would look like a perfect result, so
// assert the code before reading them.
struct Tuned
{
    int code = -1;
    std::string err;
    double l1Tune = 0, cents = 0;
};

Tuned tuneTo(std::vector<std::string> args)
{
    args.push_back("--json");
    const auto run = runTool(args);
    Tuned t;
    t.code = run.code;
    t.err = run.err;
    if (run.code == kExitOk)
    {
        const auto tune = juce::JSON::parse(juce::String(run.out))["tune"];
        t.l1Tune = tune["l1_tune"];
        t.cents = tune["cents"];
    }
    return t;
}

/** Every effect that colours the pitch at its neutral setting: the body alone is a swept sine. */
std::vector<std::string> cleanBody()
{
    std::vector<std::string> args;
    // Each assignment needs a --set of its own. A test appends its extra settings after these.
    for (const char* s : { "l2_mute=1", "l3_mute=1", "l1_drive=0", "od_mix=0", "rb_amount=0", "st_width=0", "st_wet=0",
                           "bc_crush=0", "bc_rate=48000", "bc_cutoff=20000", "eq_low=0", "eq_lowmid=0", "eq_highmid=0",
                           "eq_high=0", "cp_ratio=1", "cp_makeup=0", "lm_drive=0", "lm_softclip=0" })
        args.insert(args.end(), { "--set", s });
    return args;
}
} // namespace

TEST(TuneTo, AClearBodyIsTunedToTheNoteItsFormulaGives)
{
    // With nothing after the body that could move its pitch, the settled fundamental is l1_tune times
    // the note's pitch ratio: the measurement must find it.
    constexpr double kCents = 1.0;
    struct Case
    {
        std::vector<std::string> extra;
        const char* note;
        double pitchRatio;
    };
    // In the last row the body follows the played note: 48 sounds an octave above the l1_tune
    // pitch, so C3 at about 130.8 Hz needs an l1_tune of about 65.4 Hz.
    const Case cases[] = {
        { {}, "F1", 1.0 },
        { { "--rate", "44100" }, "B0", 1.0 },
        { { "--set", "fixed_note=0", "--note", "48" }, "C3", 2.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.note);
        auto args = cleanBody();
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        args.insert(args.end(), { "--tune-to", c.note });
        const auto t = tuneTo(args);
        ASSERT_EQ(t.code, kExitOk) << t.err;
        EXPECT_LE(std::fabs(t.cents), BodyTuner::kGoalCents);
        EXPECT_NEAR(centsBetween(t.l1Tune * c.pitchRatio, noteFrequency(*parseNote(c.note))), 0.0, kCents);
    }
}

TEST(TuneTo, EveryFactoryPresetReachesANoteInItsRange)
{
    // What follows the body (drive, compressor, limiter) may move its measured pitch a few cents from
    // the formula, never by a step the tuner could confuse with another note.
    constexpr double kFormulaCents = 25.0;
    const char* notes[] = { "C1", "F1", "A1", "D2" };
    for (int program = 0; program < kFactoryPrograms; ++program)
    {
        // The notes take turns by program number: program 5 gets notes[1], F1.
        const char* note = notes[program % std::size(notes)];
        SCOPED_TRACE(std::to_string(program) + " " + note);
        const auto t = tuneTo({ "--preset", std::to_string(program), "--tune-to", note, "--seconds", "0.1" });
        ASSERT_EQ(t.code, kExitOk) << t.err;
        EXPECT_LE(std::fabs(t.cents), BodyTuner::kToleranceCents);
        // Neighbouring notes are 100 cents apart, so a limit of 25 still rejects a preset tuned to
        // the wrong one. No pitch ratio is applied here, so l1_tune itself has to be near the
        // note.
        EXPECT_NEAR(centsBetween(t.l1Tune, noteFrequency(*parseNote(note))), 0.0, kFormulaCents);
    }
}

TEST(TuneTo, SaysClearlyWhenTheNoteIsOutOfTheBodysRange)
{
    const ScratchFolder scratch;
    struct Case
    {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    // A#0 is about 29.1 Hz, just under the 30 Hz end, and C3 at 130.8 Hz is above 90 Hz. Playing
    // note 60 multiplies the range by four, to 120 to 360 Hz: B2 (123.5 Hz) is then the lowest
    // note inside and F4 (349.2 Hz) the highest, which leaves C2 too low.
    const Case cases[] = {
        { { "--tune-to", "A#0" }, kExitUsage, "out of the body's range 30.00 Hz to 90.00 Hz" },
        { { "--tune-to", "C3" }, kExitUsage, "reachable notes are B0 to F2" },
        { { "--tune-to", "C2", "--set", "fixed_note=0", "--note", "60" }, kExitUsage, "reachable notes are B2 to F4" },
        { { "--tune-to", "F1", "--set", "l1_mute=1" }, kExitUsage, "the body (layer 1) is silenced" },
        { { "--tune-to", "F1", "--set", "l3_solo=1" }, kExitUsage, "the body (layer 1) is silenced" },
        { { "--tune-to", "F1", "--set", "l1_vol=0" }, kExitUsage, "no body fundamental" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.says);
        auto args = c.args;
        args.insert(args.end(), { "-o", scratch.path("t.wav") });
        const auto run = runTool(args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(scratch.file("t.wav").exists());
        // A file written by mistake is removed, so that one failing row does not make the
        // following rows fail too.
        scratch.file("t.wav").deleteFile();
    }
}
