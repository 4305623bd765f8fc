/*
 * Finds a picture and its frame grid by name, maps a frame number to its source cell and draws
 * that cell scaled. An empty cell is how drawing learns that there is nothing to draw.
 */
#include "ui/Strip.h"

#include "ui/Images.h"

namespace talmo::ui
{

Strip::Strip(const juce::String& name)
{
    if (name.isEmpty())
        return;
    image = Images::get(name);
    if (const auto* row = Images::asset(name))
    {
        frames = row->frames;
        columns = row->columns;
    }
}

Strip::Strip(juce::Image picture, int frameCount, int columnCount)
    : image(std::move(picture))
    , frames(frameCount)
    , columns(columnCount)
{
}

juce::Rectangle<int> Strip::cell(int frame) const
{
    if (!image.isValid() || frames < 1 || columns < 1)
        return {};
    const int cellW = image.getWidth() / columns;
    // Rounds up so that a part-filled last row counts: 10 frames in 4 columns give 13 / 4 = 3
    // rows.
    const int rows = (frames + columns - 1) / columns;
    const int cellH = image.getHeight() / rows;
    const int f = juce::jlimit(0, frames - 1, frame);
    // With 4 columns, frame 5 is column 1 of row 1.
    return { (f % columns) * cellW, (f / columns) * cellH, cellW, cellH };
}

void Strip::draw(juce::Graphics& g, int frame, juce::Rectangle<float> dest, float alpha) const
{
    const auto source = cell(frame);
    if (source.isEmpty())
        return;
    g.setOpacity(alpha);
    g.drawImage(image, juce::roundToInt(dest.getX()), juce::roundToInt(dest.getY()), juce::roundToInt(dest.getWidth()),
                juce::roundToInt(dest.getHeight()), source.getX(), source.getY(), source.getWidth(),
                source.getHeight());
    // Opacity stays set in the context, so later drawing would be faded without this.
    g.setOpacity(1.0f);
}

} // namespace talmo::ui
