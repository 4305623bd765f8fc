/*
 * Draws the preset list with its search bar and turns keys, clicks and the wheel into selection,
 * filter and favourite changes. What is shown comes from three members that must agree: listed,
 * the selected row in it and the first drawn row, top. Changes of filter or favourites go through
 * relist, which rebuilds listed and then calls select to fix the view and repaint. Loading and
 * closing are left to the owner through callbacks. Row indices go stale at a relist, so the
 * program number is what is carried across it.
 */
#include "BrowserScreen.h"

#include "ui/Colours.h"
#include "ui/Fonts.h"
#include "ui/GlowText.h"
#include "ui/Images.h"
#include "ui/PanelLayout.h"

#include <algorithm>

namespace talmo::panel
{

namespace
{
constexpr float kCurvature = 0.0f; // flat: text is read, not bent
constexpr int kInsetX = 16;
constexpr int kBarTop = 9;
constexpr int kBarHeight = 17;
constexpr int kListTop = 31;
constexpr int kListBottomInset = 10;
constexpr int kRowHeight = 14;
constexpr int kNumberWidth = 26;
constexpr int kMarkerWidth = 10;
constexpr int kStarSide = 12;
constexpr int kToggleWidth = 52;
constexpr int kToggleGap = 6;
constexpr int kScrollBarWidth = 2;
constexpr float kRowFont = 12.5f;
constexpr float kHeadingFont = 10.5f;
constexpr float kBarFont = 13.0f;
constexpr float kCorner = 3.0f;
constexpr float kStarInner = 0.45f;
constexpr int kWheelRows = 3;
constexpr juce::juce_wchar kStarKey = '*';
constexpr const char* kFaceName = "browser_face";
constexpr const char* kGlassName = "glass_main"; // the screen under the browser draws its glass into its own picture

const juce::Colour kRule = talmo::ui::col::led.withAlpha(static_cast<juce::uint8>(0x38));
const juce::Colour kSelection = talmo::ui::col::led.withAlpha(static_cast<juce::uint8>(0x2c));
const juce::Colour kSelectionEdge = talmo::ui::col::led.withAlpha(static_cast<juce::uint8>(0x70));
const juce::Colour kHeading = talmo::ui::col::labelDim.withAlpha(static_cast<juce::uint8>(0xb0));
const juce::Colour kStarOff = talmo::ui::col::led.withAlpha(static_cast<juce::uint8>(0x50));

// The radius follows the shorter side, so the star stays regular in an oblong area: 12 by 13 gives
// an outer radius of 6 and an inner one of 2.7.
juce::Path star(juce::Rectangle<float> area)
{
    juce::Path p;
    const float outer = std::min(area.getWidth(), area.getHeight()) / 2.0f;
    p.addStar(area.getCentre(), 5, outer * kStarInner, outer);
    return p;
}

void drawStar(juce::Graphics& g, juce::Rectangle<float> area, bool on)
{
    const auto path = star(area);
    if (on)
    {
        g.setColour(talmo::ui::GlowText::baseColour(true));
        g.fillPath(path);
    }
    else
    {
        g.setColour(kStarOff);
        g.strokePath(path, juce::PathStrokeType(1.0f));
    }
}

// '*' has to stay out of this set, as it is the key that stars a preset.
bool isSearchCharacter(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit(c) || c == ' ' || c == '-' || c == '_' || c == '.' || c == '#'
           || c == '+';
}
} // namespace

BrowserScreen::BrowserScreen(const PresetManager& presetManager, BrowserSettings& browserSettings)
    : Screen(kCurvature), presets(presetManager), settings(browserSettings)
{
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(true);
}

// Counts whole rows: a height of 200 leaves 159 for the list, which is 11 rows of 14. The minimum
// of 1 keeps paging and scrolling meaningful when the component has no size yet.
int BrowserScreen::visibleRows() const
{
    return std::max(1, (getHeight() - kListTop - kListBottomInset) / kRowHeight);
}

// Relative to the scroll position: with top at 3, row 5 starts at 31 + 2 * 14 = 59. Rows scrolled
// out get bounds outside the list area, so callers check the range themselves.
juce::Rectangle<int> BrowserScreen::rowBounds(int row) const
{
    return { kInsetX, kListTop + (row - top) * kRowHeight, getWidth() - 2 * kInsetX, kRowHeight };
}

juce::Rectangle<int> BrowserScreen::starBounds(int row) const
{
    const auto r = rowBounds(row);
    // Keeps the star clear of the row's right edge by the scroll bar's width plus 2, and centres
    // its 12 pixels in the row's 14.
    return { r.getRight() - kStarSide - kScrollBarWidth - 2, r.getY() + (kRowHeight - kStarSide) / 2, kStarSide,
             kStarSide };
}

juce::Rectangle<int> BrowserScreen::matchToggle() const
{
    return { getWidth() - kInsetX - kToggleWidth, kBarTop, kToggleWidth, kBarHeight };
}

// Placed from the match toggle, so the two move together when the width changes; the search field
// in turn ends at this one's left edge.
juce::Rectangle<int> BrowserScreen::favouritesToggle() const
{
    return matchToggle().translated(-(kToggleWidth + kToggleGap), 0);
}

void BrowserScreen::open(bool userBank)
{
    // Runs on the first open; later ones find the image valid and reuse both pictures.
    if (!face.image.isValid())
    {
        face = talmo::ui::Strip(kFaceName); // decoded when first shown, not with the panel
        glass = talmo::ui::Strip(kGlassName);
    }
    // Has to come before refresh, which reads the favourites while it builds the rows.
    settings.read();
    top = 0;
    refresh();
    // Asks for the selection in the middle: row 40 with 11 rows visible gives top 35. Near either
    // end of the list, or with nothing selected, the clamp in scrolledTop takes over.
    top = scrolledTop(selected - visibleRows() / 2, selected, visibleRows(), static_cast<int>(listed.size()));
    if (userBank && presets.currentIndex < PresetManager::kNumFactory)
        for (size_t r = 0; r < listed.size(); ++r)
            if (listed[r].program >= PresetManager::kNumFactory)
            {
                // The first user preset that passes the filter kept from last time; if none does,
                // the selection made by refresh stays.
                select(static_cast<int>(r));
                break;
            }
    setVisible(true);
    setWantsKeyboardFocus(true);
    // Comes after setVisible, because a component can take the keyboard focus only while it is
    // showing.
    grabKeyboardFocus();
}

void BrowserScreen::refresh()
{
    relist(presets.currentIndex);
}

// Takes a program, not a row, because rows shift when the filter changes. If that program is no
// longer listed the first preset is selected, and with an empty list selected becomes -1.
void BrowserScreen::relist(int keepProgram)
{
    listed = browserRows(presets, settings, current);
    selected = rowOf(listed, keepProgram);
    if (selected < 0)
        selected = movedRow(listed, -1, +1);
    select(selected);
}

// Expects a preset row or -1, never a heading: the other methods load or star listed[selected]
// without asking again. Any row other than -1 must lie within listed.
void BrowserScreen::select(int row)
{
    selected = row;
    // A category's first preset brings its heading into view with it.
    const bool headed = row > 0 && listed[static_cast<size_t>(row - 1)].isHeading() && row - 1 < top;
    top = scrolledTop(top, headed ? row - 1 : row, visibleRows(), static_cast<int>(listed.size()));
    // The row itself has the last word: where just one row fits, the step above would show the
    // heading and leave the preset below the view.
    top = scrolledTop(top, row, visibleRows(), static_cast<int>(listed.size()));
    repaint();
}

void BrowserScreen::toggleFavourite(int row)
{
    if (row < 0 || row >= static_cast<int>(listed.size()) || listed[static_cast<size_t>(row)].isHeading())
        return;
    const int program = listed[static_cast<size_t>(row)].program;
    // Starring another row with the mouse leaves the selection where it was. Read before relist,
    // which replaces listed.
    const int keep = selected >= 0 ? listed[static_cast<size_t>(selected)].program : program;
    settings.setFavourite(favouriteKey(presets, program), !listed[static_cast<size_t>(row)].favourite);
    relist(keep);
}

void BrowserScreen::setFavouritesOnly(bool on)
{
    // Turning the filter off again keeps the preset that was selected under it, not the one that
    // is loaded.
    const int keep = selected >= 0 ? listed[static_cast<size_t>(selected)].program : presets.currentIndex;
    current.favouritesOnly = on;
    relist(keep);
}

// Tests the navigation keys by key code first and the typed character after that, so a key that
// edits or moves is not taken as search text. True means the key was used, even if it changed
// nothing, such as Backspace in an empty search.
bool BrowserScreen::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // One row less than the view, so a page down keeps a line of context: 11 visible rows move by
    // 10 presets.
    const int page = std::max(1, visibleRows() - 1);
    const auto move = [this](int delta) { select(movedRow(listed, selected, delta)); };
    // Remembered before the search text changes, so the selection stays on its preset while that
    // preset still matches.
    const int keep = selected >= 0 ? listed[static_cast<size_t>(selected)].program : presets.currentIndex;

    if (code == juce::KeyPress::escapeKey)
    {
        // The first Escape empties the search, the next one closes.
        if (current.search.isNotEmpty())
        {
            current.search.clear();
            relist(keep);
        }
        else if (onClose)
            onClose();
    }
    else if (code == juce::KeyPress::returnKey)
    {
        // Nothing is selected when no preset matches; Return is then swallowed, not passed on.
        if (selected >= 0 && onLoad)
            onLoad(listed[static_cast<size_t>(selected)].program);
    }
    else if (code == juce::KeyPress::upKey)
        move(-1);
    else if (code == juce::KeyPress::downKey)
        move(+1);
    else if (code == juce::KeyPress::pageUpKey)
        move(-page);
    else if (code == juce::KeyPress::pageDownKey)
        move(+page);
    else if (code == juce::KeyPress::homeKey)
        select(movedRow(listed, -1, +1));
    else if (code == juce::KeyPress::endKey)
        select(movedRow(listed, -1, -1));
    else if (code == juce::KeyPress::backspaceKey)
    {
        if (current.search.isNotEmpty())
        {
            current.search = current.search.dropLastCharacters(1);
            relist(keep);
        }
    }
    else if (key.getTextCharacter() == kStarKey)
        toggleFavourite(selected);
    else if (isSearchCharacter(key.getTextCharacter()) && !key.getModifiers().isCtrlDown()
             && !key.getModifiers().isAltDown() && !(key.getTextCharacter() == ' ' && current.search.isEmpty()))
    {
        // Upper case is for display, since matching ignores case. Characters typed with Ctrl or
        // Alt held do not get here and pass on as shortcuts.
        current.search += juce::String::charToString(key.getTextCharacter()).toUpperCase();
        relist(keep);
    }
    else
        return false; // the panel's own keys (a Space before any search, the arrows left and right) pass on
    return true;
}

// The toggles in the bar are tried first, then the list; in a row the star comes before the row
// itself, so that starring a preset does not load it.
void BrowserScreen::mouseDown(const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    if (favouritesToggle().contains(at))
    {
        setFavouritesOnly(!current.favouritesOnly);
        return;
    }
    if (matchToggle().contains(at))
    {
        // Stored before the callback runs, so whoever is told finds the new value in the settings
        // too.
        settings.setMatchLoudness(!settings.matchLoudness());
        repaint();
        if (onMatchChanged)
            onMatchChanged(settings.matchLoudness());
        return;
    }
    // The first test is needed because integer division rounds towards zero: 5 pixels above the
    // list would count as row 0 of the view. The second drops clicks in the strip below the last
    // whole row.
    if (at.y < kListTop || (at.y - kListTop) / kRowHeight >= visibleRows())
        return;
    const int row = top + (at.y - kListTop) / kRowHeight;
    if (row >= static_cast<int>(listed.size()) || listed[static_cast<size_t>(row)].isHeading())
        return;
    // The target is 2 pixels larger on each side than the star. That reaches 1 pixel into the
    // neighbouring rows, but row is already settled from the y position.
    if (starBounds(row).expanded(2).contains(at))
    {
        toggleFavourite(row);
        return;
    }
    select(row);
    if (onLoad)
        onLoad(listed[static_cast<size_t>(row)].program);
}

// Moves the view and leaves the selection, which may go out of sight; the next key that moves it
// brings it back through select.
void BrowserScreen::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
        return;
    // The same limit as in scrolledTop, so that the last page stays full.
    const int highest = std::max(0, static_cast<int>(listed.size()) - visibleRows());
    top = std::clamp(top + (wheel.deltaY < 0 ? kWheelRows : -kWheelRows), 0, highest);
    repaint();
}

// Painted from back to front: face, bar, rows, scroll bar, and the glass last so that it lies over
// everything.
void BrowserScreen::paint(juce::Graphics& g)
{
    // The picture reaches onto the bezel around the screen, where it eases into the background; that margin
    // falls outside this component.
    if (const auto* row = talmo::ui::Images::asset(kFaceName))
        face.draw(g, 0, { row->x - ui::layout::mainDisplay.x, row->y - ui::layout::mainDisplay.y, row->w, row->h }, 1.0f);

    paintBar(g);
    const int last = std::min(static_cast<int>(listed.size()), top + visibleRows());
    for (int row = top; row < last; ++row)
        paintRow(g, row);

    if (listed.empty())
    {
        g.setFont(talmo::ui::Fonts::label(kRowFont));
        talmo::ui::GlowText::draw(g, current.favouritesOnly ? "NO FAVOURITES MATCH" : "NO PRESET MATCHES",
                                  rowBounds(top).toFloat(), false, juce::Justification::centred);
    }

    // Where the view is in the list.
    const int n = static_cast<int>(listed.size());
    if (n > visibleRows())
    {
        // The thumb is to the track as the view is to the list: 11 of 110 rows on a track of 154
        // give a thumb of 15.4, and top 55 puts it 77 down, halfway.
        const float span = static_cast<float>(visibleRows() * kRowHeight);
        const float y0 = kListTop + span * static_cast<float>(top) / static_cast<float>(n);
        const float h = span * static_cast<float>(visibleRows()) / static_cast<float>(n);
        g.setColour(kRule);
        g.fillRect(static_cast<float>(getWidth() - kInsetX + 2), static_cast<float>(kListTop),
                   static_cast<float>(kScrollBarWidth), span);
        g.setColour(talmo::ui::GlowText::baseColour(true));
        g.fillRect(static_cast<float>(getWidth() - kInsetX + 2), y0, static_cast<float>(kScrollBarWidth), h);
    }

    glass.draw(g, 0, getLocalBounds().toFloat(), 1.0f);
}

void BrowserScreen::paintBar(juce::Graphics& g) const
{
    g.setFont(talmo::ui::Fonts::label(kBarFont));
    // The search field takes what the two toggles leave free, less one gap.
    const juce::Rectangle<float> search(static_cast<float>(kInsetX), static_cast<float>(kBarTop),
                                        static_cast<float>(favouritesToggle().getX() - kInsetX - kToggleGap),
                                        static_cast<float>(kBarHeight));
    if (current.search.isEmpty())
        talmo::ui::GlowText::draw(g, "TYPE TO SEARCH", search, false);
    else
        talmo::ui::GlowText::draw(g, "FIND  " + current.search + "_", search, true);

    const auto favourites = favouritesToggle().toFloat();
    if (current.favouritesOnly)
    {
        g.setColour(kSelection);
        g.fillRoundedRectangle(favourites, kCorner);
    }
    // Cut to the star's width before it is shifted, so the star sits at the left end of the toggle
    // and the word follows 20 pixels in.
    drawStar(g, favourites.withWidth(static_cast<float>(kStarSide)).reduced(0, 2).translated(4, 0),
             current.favouritesOnly);
    talmo::ui::GlowText::draw(g, "ONLY", favourites.withTrimmedLeft(kStarSide + 8), current.favouritesOnly);

    const auto match = matchToggle().toFloat();
    if (settings.matchLoudness())
    {
        g.setColour(kSelection);
        g.fillRoundedRectangle(match, kCorner);
    }
    talmo::ui::GlowText::draw(g, "MATCH", match, settings.matchLoudness(), juce::Justification::centred);

    // At y 28, between the bar, which ends at 26, and the list, which starts at 31.
    g.setColour(kRule);
    g.fillRect(static_cast<float>(kInsetX), static_cast<float>(kListTop - 3),
               static_cast<float>(getWidth() - 2 * kInsetX), 1.0f);
}

void BrowserScreen::paintRow(juce::Graphics& g, int row) const
{
    const auto& r = listed[static_cast<size_t>(row)];
    const auto area = rowBounds(row).toFloat();
    if (r.isHeading())
    {
        g.setFont(talmo::ui::Fonts::title(kHeadingFont));
        g.setColour(kHeading);
        g.drawText(r.text, area.withTrimmedLeft(2), juce::Justification::centredLeft, false);
        // Measured with the font set above, so the rule starts 6 pixels after the heading whatever
        // its length, and ends short of the star column.
        const float textEnd = area.getX() + 2 + g.getCurrentFont().getStringWidthFloat(r.text) + 6;
        g.setColour(kRule);
        g.fillRect(textEnd, area.getCentreY(), area.getRight() - textEnd - kStarSide - 6, 1.0f);
        return;
    }

    // Two separate marks: the selection is where the keys are, the triangle shows the program that
    // is loaded. One row can carry both.
    const bool isSelected = row == selected;
    const bool isCurrent = r.program == presets.currentIndex;
    if (isSelected)
    {
        g.setColour(kSelection);
        g.fillRoundedRectangle(area, kCorner);
        g.setColour(kSelectionEdge);
        g.drawRoundedRectangle(area.reduced(0.5f), kCorner, 1.0f);
    }
    if (isCurrent)
    {
        juce::Path marker;
        const float cy = area.getCentreY();
        marker.addTriangle(area.getX() + 3, cy - 3.5f, area.getX() + 3, cy + 3.5f, area.getX() + 8, cy);
        g.setColour(talmo::ui::GlowText::baseColour(true));
        g.fillPath(marker);
    }

    g.setFont(talmo::ui::Fonts::label(kRowFont));
    const bool hot = isSelected || isCurrent;
    // removeFromLeft shortens this rectangle as it hands out the number column, so the number must
    // be drawn before the name.
    auto text = area.withTrimmedLeft(kMarkerWidth);
    talmo::ui::GlowText::draw(g, r.number, text.removeFromLeft(kNumberWidth), false);
    talmo::ui::GlowText::draw(g, r.text, text.withTrimmedRight(kStarSide + 4), hot);
    drawStar(g, starBounds(row).toFloat(), r.favourite);
}

} // namespace talmo::panel
