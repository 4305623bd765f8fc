#pragma once

#include "ui/Screen.h"
#include "ui/Strip.h"
#include "ui/panel/BrowserRows.h"

#include <functional>
#include <vector>

/** The preset browser: laid over the main screen, on that screen's picture with an unprinted face and under its
    glass, it lists the presets by category, with type-to-search, stars, a favourites filter and the
    loudness-match switch. It takes the keyboard while it is open: letters, digits and (within a search) spaces
    search, Backspace takes one back, Up/Down/PageUp/PageDown/Home/End move, Return loads, '*' stars the selected
    preset, Escape clears the search and then closes. Other keys pass on to the panel. */
namespace talmo::panel
{

class BrowserScreen : public talmo::ui::Screen
{
public:
    BrowserScreen(const PresetManager& presets, BrowserSettings& settings);

    /** A program chosen: to be loaded and auditioned. */
    std::function<void(int program)> onLoad;
    std::function<void()> onClose;
    /** The loudness-match switch turned, after it was stored. */
    std::function<void(bool on)> onMatchChanged;

    /** Shows the browser with the file's favourites and the bank as it is now, the current preset selected and
        in view (or, for the user bank while a factory preset is current, the first user preset), and takes the
        keyboard; the search is kept from the last time. */
    void open(bool userBank = false);
    /** Lists again (the bank or the current preset changed) and brings the current preset into view. */
    void refresh();

    bool keyPressed(const juce::KeyPress& key) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;

    // For the panel's tests.
    const std::vector<BrowserRow>& rows() const { return listed; }
    int selectedRow() const { return selected; }
    int topRow() const { return top; }
    int visibleRows() const;
    const BrowserFilter& filter() const { return current; }
    juce::Rectangle<int> rowBounds(int row) const;
    juce::Rectangle<int> starBounds(int row) const;
    juce::Rectangle<int> favouritesToggle() const;
    juce::Rectangle<int> matchToggle() const;

private:
    void relist(int keepProgram);
    void select(int row);
    void toggleFavourite(int row);
    void setFavouritesOnly(bool on);
    void paintBar(juce::Graphics& g) const;
    void paintRow(juce::Graphics& g, int row) const;

    const PresetManager& presets;
    BrowserSettings& settings;
    talmo::ui::Strip face, glass;
    BrowserFilter current;
    std::vector<BrowserRow> listed;
    int selected = -1;
    int top = 0;
};

} // namespace talmo::panel
