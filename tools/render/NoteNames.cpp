/*
 * Converts between MIDI note numbers, note names and frequencies in equal temperament, anchored at
 * note 69 = 440 Hz. Names are read and written with the same octave numbering, so what noteName
 * gives for notes 0 to 127 parseNote turns back into the same number. Nothing here keeps state.
 */
#include "NoteNames.h"

#include "TextParsing.h"

#include <cctype>
#include <cmath>

namespace talmo::cli
{

namespace
{
constexpr double kA4Hz = 440.0;
constexpr int kA4Midi = 69;
constexpr int kLowestMidi = 0;
constexpr int kHighestMidi = 127;
constexpr const char* kSharpNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
constexpr int kLetterPitchClass[7] = { 9, 11, 0, 2, 4, 5, 7 }; // A .. G

bool inMidiRange(long v)
{
    return v >= kLowestMidi && v <= kHighestMidi;
}
} // namespace

std::optional<int> parseNote(const std::string& text)
{
    if (const auto number = parseInteger(text))
        return inMidiRange(*number) ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;

    if (text.size() < 2)
        return std::nullopt;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G')
        return std::nullopt;
    int pitchClass = kLetterPitchClass[letter - 'A'];
    size_t pos = 1;
    // The flat sign must be a lower-case b, although the letter may have either case: "bb2" is B
    // flat.
    if (text[pos] == '#')
    {
        ++pitchClass;
        ++pos;
    }
    else if (text[pos] == 'b')
    {
        --pitchClass;
        ++pos;
    }
    const auto octave = parseInteger(text.substr(pos));
    if (!octave || text.size() == pos || text[pos] == '+')
        return std::nullopt;
    // Note 0 is C-1, hence the shift: A#0 gives (0 + 1) * 12 + 10 = 22. Cb4 gives 60 - 1 = 59, the
    // same as B3.
    const long midi = (*octave + 1) * 12 + pitchClass;
    return inMidiRange(midi) ? std::optional<int>(static_cast<int>(midi)) : std::nullopt;
}

std::string noteName(int midi)
{
    // The second modulo keeps negative notes in the table: -1 gives class 11 and octave -2.
    const int pitchClass = ((midi % 12) + 12) % 12;
    const int octave = (midi - pitchClass) / 12 - 1;
    return std::string(kSharpNames[pitchClass]) + std::to_string(octave);
}

double noteFrequency(int midi)
{
    return kA4Hz * std::exp2((midi - kA4Midi) / 12.0);
}

double centsBetween(double a, double b)
{
    return 1200.0 * std::log2(a / b);
}

NotePosition nearestNote(double hz)
{
    const double exact = kA4Midi + 12.0 * std::log2(hz / kA4Hz);
    NotePosition p;
    p.midi = static_cast<int>(std::lround(exact));
    p.cents = (exact - p.midi) * 100.0;
    return p;
}

} // namespace talmo::cli
