#pragma once

// A glass screen's whole picture where it sits on the panel: the panel's picture behind it, what the screen
// draws and its glass plate, blended into the pixels it covers once for each new drawing, so that a paint
// that changes nothing is one copy of opaque pixels.

#include "ui/Strip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace talmo::ui
{

class ScreenPicture
{
public:
    /** The picture of the panel behind the screen, as the panel draws it at a physical pixel scale: one
        picture pixel per physical pixel. */
    using Backdrop = std::function<const juce::Image&(float scale)>;
    /** The values the screen's drawing follows besides its size and scale: other values, another drawing. */
    using Key = std::array<float, 6>;
    /** Draws through g; `onto`, when not null, is the ARGB picture g draws on, one pixel for one physical pixel
        from the screen's origin, for drawings that blend their pixels straight into it. */
    using Drawing = std::function<void(juce::Graphics& g, juce::Image* onto)>;

    void setSurroundings(Backdrop behind, Strip glass);
    bool hasSurroundings() const { return static_cast<bool>(backdrop); }

    /** Paints `screen`, a child of the panel: the backdrop under it, `drawing` and the glass. Where the screen
        covers whole physical pixels, the three are blended into one picture that is kept for the key. */
    void paint(juce::Graphics& g, const juce::Component& screen, const Key& key, const Drawing& drawing);

private:
    void compose(const juce::Image& behind, juce::Rectangle<int> device, float scale, const juce::Component& screen,
                 const Drawing& drawing);
    void drawApart(juce::Graphics& g, float scale, const juce::Image& behind, const juce::Component& screen,
                   const Drawing& drawing);
    const juce::Image& glassAt(float scale, const juce::Component& screen);

    Backdrop backdrop;
    Strip plate;
    juce::Image glass; // the plate at a scale, as a picture of its own
    float glassScale = 0;
    juce::Image under;   // the backdrop's pixels under the screen, opaque ARGB
    juce::Image work;    // premultiplied ARGB while the picture is blended
    juce::Image picture; // the result, without alpha
    float pictureScale = 0;
    juce::Rectangle<int> pictureArea; // the physical pixels it covers, in the backdrop's
    Key pictureKey {};
};

} // namespace talmo::ui
