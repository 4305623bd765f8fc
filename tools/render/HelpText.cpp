/*
 * Holds the command's usage text and version line as literals built into the program. Both
 * functions return a new string and read no state, so they can be called at any time and in any
 * order. Nothing in the help is computed from the settings it describes: limits, defaults and exit
 * codes are typed out and have to be edited together with the code they quote.
 */
#include "HelpText.h"

#ifndef TALMO_RENDER_VERSION
// A build may define the version itself; this fallback lets the file compile when it does not. The
// definition has to be a string literal, quotes included, because versionText pastes it between
// two other literals.
#define TALMO_RENDER_VERSION "0.0.0"
#endif

namespace talmo::cli
{

// The line carries its own newline, so it can be printed as it stands. With the fallback version
// it reads "talmo-render 0.0.0".
std::string versionText()
{
    return "talmo-render " TALMO_RENDER_VERSION "\n";
}

// Several figures in the text repeat constants kept elsewhere. The 3 cents of --tune-to is
// BodyTuner::kToleranceCents, the readings at 50, 100 and 200 ms are kPitchTimesMs, and the 60 dB
// that ends the length is kLengthDropDb. The 400 ms and 3 s minimums are kMomentarySeconds and
// kShortTermSeconds, and the exit statuses are the values of ExitCode. Changing one of them
// without this text leaves the help wrong, and no compile-time check here would notice.
std::string helpText()
{
    // In a raw literal, line breaks, quotes and backslashes are output as typed. The text begins
    // right after the opening parenthesis so that no blank line comes first, and the break before
    // the closing one ends the last example's line. Leading spaces are output too, so the lines
    // cannot be indented with the code, and the description column is held by spaces alone. A
    // closing parenthesis directly followed by a double quote would end the literal early, so that
    // pair must not appear in the text.
    return R"(Usage: talmo-render [OPTION]...
Render TALMO kicks to WAV files exactly as the plug-in plays them, and measure them.

Sound
  --preset N|NAME        program 0-199 (0-99 factory, 100-199 user slots from the user bank),
                         or a name, any letter case, with or without "CATEGORY / "; default 0
  --preset-file FILE     a .talmopreset file instead of a program; values it holds that do not
                         play as written (not a number, out of range) are named on standard error
  --set ID=VALUE         set a parameter in plain units (l1_tune=45, od_mode=FUZZ, l1_mute=1;
                         the _vol gains are linear 0-1.25); repeatable, applied last

Playing
  --note N               MIDI note of every hit, 0-127; default 36
  --hits T1,T2,...       hit times in seconds (0-60); default one hit at 0. The file starts at
                         the first hit: the processor's latency is cut from the front
  --rate HZ              sample rate, 8000-192000; default 48000
  --seconds S            file length (up to 60); default: until the output has stayed below
                         -90 dBFS for 50 ms after the last hit, at most 10 s after it

Output
  -o, --output FILE      write a WAV file (through a temporary file, never a partial one);
                         - (or /dev/stdout) writes it to standard output, and reports then go
                         to standard error. A device or FIFO is written into, a symlink's
                         target is replaced and the link kept; a folder or an input is refused
  --bits 16|24|32f       16-bit with TPDF dither, 24-bit, or 32-bit float; default 24
  --mono                 one channel, the average of left and right
  --normalize-peak DBTP  scale the file so that its true peak is DBTP (-60 to 0, such as -1),
                         before dither; --analyze reports the render before the scaling
  --exact                render with the engine's exact arithmetic: bit for bit the plain
                         formulas, slower; without it the engine's default arithmetic

Kits
  --export-factory DIR   render the 100 factory presets into DIR as "NNN CATEGORY - NAME.wav"
                         (in parallel, identical to one at a time) with "TALMO Factory.sfz",
                         which maps them to keys from C1; takes --note, --hits, --rate,
                         --seconds, --bits, --mono, --set, --normalize-peak (each file on its
                         own) and --exact
  --user                 with --export-factory: also every filled user slot, with "TALMO User.sfz"
  --list                 the 200 programs, index and name

Measuring
  --tune-to NOTE         set l1_tune so that the settled body fundamental lands on NOTE (F1,
                         A#0, Bb1 or a MIDI number) within 3 cents, measured from renders of the
                         body through the chain (the other layers, rumble, widener and delay
                         off, as their echoes of the pitch sweep would blur it); reports the value
  --analyze              peak dBFS; true peak (8x oversampled, linear phase); integrated
                         loudness (EBU R 128 / ITU-R BS.1770; n/a under 400 ms), the loudest
                         momentary (400 ms) window and the loudness range (n/a under 3 s) of
                         the rendered channels before quantisation; length until they stay
                         60 dB below their peak; the fundamental with its nearest note at 50,
                         100 and 200 ms after the hit
  --json                 print the reports of --analyze, --tune-to, --list and --match as JSON
                         (implies --analyze for a render)

Matching
  --match REF            find the sound closest to a recorded kick: REF is a WAV, AIFF or FLAC
                         file (any rate and channels, at most 10 s, one hit). Compares every
                         factory preset, measures the body's pitch, sweep and decay, then
                         searches layers, drive, dirt, rumble, delay, EQ and dynamics on
                         every core.
                         Reports the closest factory preset's distance and the match's (dB,
                         third-octave bands in 10 ms frames, loudness-matched), the settled
                         pitch against the reference's and the time; progress on standard
                         error. Ctrl+C stops the search and writes the best so far. Takes -o
                         (the match rendered at REF's rate; --bits, --mono), --save-preset,
                         --match-seconds, --match-effort and --json; the user bank is not
                         touched
  --match-seconds S      compare the first S seconds after the onset (0.05-10); default: until
                         the reference stays 60 dB below its peak, at most 2 s
  --match-effort F       a factor on the search's budget, 0.05-4; default 1 (about 15 s for a
                         1 s reference on 4 cores); lower is faster and coarser
  --save-preset FILE     write the match as a .talmopreset file (for --preset-file and the
                         plug-in's import)

  -h, --help             this text
  --version              the program's version

Options end at --. A value given as the next argument may not start with - and a letter or
--; write --output=-x.wav for such a name.

Exit status: 0 done, 1 a file could not be read or written (also a --match reference that is
not audio or changed while it was read), 2 wrong command line (also a --tune-to note this
sound cannot reach, an output that is a folder or an input file, and a --match reference that
is silent, holds no hit or is longer than 10 s), 130 interrupted (after --match, with the best
match so far written).

Examples
  talmo-render --preset "WAREHOUSE HAMMER" -o hammer.wav
  talmo-render --preset 26 --tune-to F1 --analyze -o deep-f1.wav
  talmo-render --export-factory kit --bits 24
  talmo-render --match kick.wav -o matched.wav --save-preset matched.talmopreset
)";
}

} // namespace talmo::cli
