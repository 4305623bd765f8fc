/*
 * Flattens the preset bank into the list the browser draws, and does the arithmetic for moving and
 * scrolling in it. browserRows puts headings and presets into one vector; rowOf, movedRow and
 * scrolledTop then work with row indices into it, so an index holds just until the list is built
 * again. Nothing is kept between calls.
 */
#include "BrowserRows.h"

#include "PresetBrowser.h"

#include <algorithm>

namespace talmo::panel
{

namespace
{
juce::String text(const std::string& s)
{
    return juce::String::fromUTF8(s.c_str());
}

// Words may match in different fields, and no words match everything, so an empty search hides
// nothing.
bool matches(const juce::StringArray& words, const juce::String& name, const juce::String& category)
{
    for (const auto& word : words)
        if (!name.containsIgnoreCase(word) && !category.containsIgnoreCase(word))
            return false;
    return true;
}
} // namespace

BrowserSettings::Key favouriteKey(const PresetManager& presets, int program)
{
    // User slots are keyed by their index in the bank, factory presets by name, so two factory
    // presets of one name would share a star.
    if (program >= PresetManager::kNumFactory)
        return { true, {}, program - PresetManager::kNumFactory };
    return { false, text(presets.program(program).name), -1 };
}

std::vector<BrowserRow> browserRows(const PresetManager& presets, const BrowserSettings& settings,
                                    const BrowserFilter& filter)
{
    const auto words = juce::StringArray::fromTokens(filter.search, " ", "");
    std::vector<BrowserRow> rows;
    juce::String heading;
    bool headingListed = false;
    for (int program = 0; program < PresetManager::kNumPrograms; ++program)
    {
        const auto& preset = presets.program(program);
        const bool user = program >= PresetManager::kNumFactory;
        if (user && preset.values.empty())
            continue;
        const auto category = user ? juce::String(kUserBankHeading) : text(preset.category);
        // Compared with the previous category alone: one that comes back after another gets a
        // second heading.
        if (category != heading)
        {
            heading = category;
            headingListed = false;
        }
        const auto name = text(preset.name);
        const bool favourite = settings.isFavourite(favouriteKey(presets, program));
        if (!matches(words, name, category) || (filter.favouritesOnly && !favourite))
            continue;
        if (!headingListed)
        {
            rows.push_back({ -1, {}, heading, false });
            headingListed = true;
        }
        const int number = user ? program - PresetManager::kNumFactory : program;
        rows.push_back({ program, numberLabel(number), name, favourite });
    }
    return rows;
}

int rowOf(const std::vector<BrowserRow>& rows, int program)
{
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r].program == program && program >= 0)
            return static_cast<int>(r);
    return -1;
}

int movedRow(const std::vector<BrowserRow>& rows, int from, int delta)
{
    const int n = static_cast<int>(rows.size());
    int first = -1, last = -1;
    for (int r = 0; r < n; ++r)
        if (!rows[static_cast<size_t>(r)].isHeading())
        {
            if (first < 0)
                first = r;
            last = r;
        }
    if (first < 0)
        return -1;
    if (from < 0 || from >= n)
        return delta >= 0 ? first : last;

    // Counts preset rows, so that a page moves by as many presets as headings allow on the screen.
    int row = from;
    const int step = delta >= 0 ? 1 : -1;
    // With rows heading, preset, preset, heading, preset: from 2 by +1 skips 3 and lands on 4;
    // from 1 by +5 stops at 4, the last preset reached.
    for (int moved = 0; moved < std::abs(delta);)
    {
        int next = row + step;
        while (next >= 0 && next < n && rows[static_cast<size_t>(next)].isHeading())
            next += step;
        if (next < 0 || next >= n)
            break;
        row = next;
        ++moved;
    }
    // Matters when from is itself a heading: from 0 by -1 finds nothing above and is pulled to the
    // first preset.
    return std::clamp(row, first, last);
}

int scrolledTop(int top, int row, int visible, int numRows)
{
    const int highest = std::max(0, numRows - visible);
    if (row >= 0)
    {
        // With 10 rows visible from 0, row 12 gives top 3, so rows 3 to 12 show.
        if (row < top)
            top = row;
        else if (row >= top + visible)
            top = row - visible + 1;
    }
    return std::clamp(top, 0, highest);
}

} // namespace talmo::panel
