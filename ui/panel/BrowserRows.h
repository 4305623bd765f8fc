#pragma once

#include "state/BrowserSettings.h"
#include "state/PresetManager.h"

#include <juce_core/juce_core.h>

#include <vector>

/** What the preset browser lists: the factory presets under their category headings, then the filled user
    slots under "USER BANK", narrowed by the search text and the favourites filter, and how the selection
    moves through them. */
namespace talmo::panel
{

inline constexpr const char* kUserBankHeading = "USER BANK";

struct BrowserRow
{
    int program = -1;    // -1 for a heading
    juce::String number; // "001" ... "100" within its bank
    juce::String text;   // the preset's name, or the heading
    bool favourite = false;

    bool isHeading() const { return program < 0; }
};

struct BrowserFilter
{
    juce::String search;         // every word must appear in the name or the category, any letter case
    bool favouritesOnly = false;
};

/** The favourites key of a program. */
BrowserSettings::Key favouriteKey(const PresetManager& presets, int program);

/** The rows for a filter; a heading only when a preset under it is listed. */
std::vector<BrowserRow> browserRows(const PresetManager& presets, const BrowserSettings& settings,
                                    const BrowserFilter& filter);

/** The row of a program, or -1 when it is not listed. */
int rowOf(const std::vector<BrowserRow>& rows, int program);

/** The preset row reached by moving delta rows from row `from`, headings skipped, held at the first and the
    last preset; from -1 (nothing selected) a move down lands on the first preset, a move up on the last.
    -1 when no preset is listed. */
int movedRow(const std::vector<BrowserRow>& rows, int from, int delta);

/** The first row to draw so that `row` is in view in a window of `visible` rows that starts at `top`. */
int scrolledTop(int top, int row, int visible, int numRows);

} // namespace talmo::panel
