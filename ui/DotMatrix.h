#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

/** The 5 x 7 dot-matrix font of the preset display and the glowing lit dots it is drawn with. */
namespace talmo::ui
{

using GlyphRows = std::array<uint8_t, 7>; // top row first; bit 4 is the leftmost column

/** The glyph of a character; the blank glyph for a character the font lacks. */
GlyphRows glyph5x7(wchar_t c);

/** One line of text in lit dots at height y, at most maxChars characters, upper case. */
void dotMatrixLit(juce::Graphics& g, const juce::String& text, float y, int maxChars, juce::Colour colour);

/** The path of lit dots dotMatrixLit draws. */
juce::Path dotMatrixPath(const juce::String& text, float y, int maxChars);

/** Draws a path of dots lit: two glow strokes and a whitened fill. */
void drawLitDots(juce::Graphics& g, const juce::Path& dots, juce::Colour colour);

} // namespace talmo::ui
