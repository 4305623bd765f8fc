#pragma once

#include <optional>
#include <string>

namespace talmo::cli
{

/** A frequency placed on the equal-tempered scale (A4 = 440 Hz, MIDI 69; C1 = MIDI 24). */
struct NotePosition
{
    int midi = 0;
    double cents = 0; // deviation from the nearest note, -50 .. +50
};

/** MIDI note of "F1", "A#0", "Bb2", "C-1" (any letter case) or of a number 0..127; empty when neither. */
std::optional<int> parseNote(const std::string& text);

/** "C1", "A#0", "C-1": sharps only. */
std::string noteName(int midi);

double noteFrequency(int midi);

NotePosition nearestNote(double hz);

/** Signed interval from b to a in cents. */
double centsBetween(double a, double b);

} // namespace talmo::cli
