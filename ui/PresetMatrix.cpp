/*
 * Turns two strings into paths of dots and fills them in one colour; the paths are laid out again
 * only when a string differs, so setting the same text again costs neither layout nor repaint.
 */
#include "PresetMatrix.h"

#include "DotMatrix.h"
#include "ui/Colours.h"

namespace talmo::ui
{

PresetMatrix::PresetMatrix()
{
    setInterceptsMouseClicks(false, false);
    setBufferedToImage(true); // the glowing dots change only with the preset
}

bool PresetMatrix::setLines(const juce::String& first, const juce::String& second)
{
    if (first == line1 && second == line2)
        return false;
    line1 = first;
    line2 = second;
    dots1 = dotMatrixPath(line1, kLine1Y, kLine1Chars);
    dots2 = dotMatrixPath(line2, kLine2Y, kLine2Chars);
    repaint();
    return true;
}

void PresetMatrix::paint(juce::Graphics& g)
{
    drawLitDots(g, dots1, col::led);
    drawLitDots(g, dots2, col::led);
}

} // namespace talmo::ui
