// The whole editor rendered into images at 1x and 2x, kept as test artefacts in the build folder
// (artefacts/editor-1x.png, artefacts/editor-2x.png). With TALMO_SCREENSHOT set to a file name, the 1x
// picture is also written there: that is how the README's screenshot is made.
#include "DialogTestSupport.h"

#include "ui/EqDisplay.h"
#include "ui/Images.h"
#include "ui/Knob.h"
#include "ui/LayerScope.h"
#include "ui/MainDisplay.h"
#include "ui/PresetMatrix.h"
#include "ui/VuNeedle.h"
#include "ui/panel/PresetBrowser.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace talmo::test;

using talmo::panel::TalmoPanel;

namespace
{
juce::File artefacts()
{
    return juce::File(TALMO_ARTEFACT_DIR);
}

int brightness(juce::Colour c)
{
    return (c.getRed() * 3 + c.getGreen() * 6 + c.getBlue()) / 10;
}

juce::Rectangle<int> scaled(juce::Rectangle<int> r, int s)
{
    return { r.getX() * s, r.getY() * s, r.getWidth() * s, r.getHeight() * s };
}
} // namespace

class Screenshot : public PanelFixture
{
protected:
    /** A kick has just sounded: needles up, lamps lit, the screens flashing, the playhead running. */
    void playAKick()
    {
        playBlock(true);
        for (int tick = 0; tick < 4; ++tick)
        {
            for (int b = 0; b < 3; ++b)
                playBlock(false);
            juce::Thread::sleep(TalmoPanel::kTimerMs);
            panel().timerCallback();
        }
    }

    juce::Image shot(int scale)
    {
        editor->setSize(TalmoPanel::kWidth * scale, TalmoPanel::kHeight * scale);
        return editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    }

    /** Every screen without its data: what the panel shows where no trace is drawn. */
    void emptyTheScreens()
    {
        panel().mainScreen().setWaveform({});
        panel().mainScreen().setSpectrum({});
        panel().mainScreen().playhead = -1;
        panel().mainScreen().repaint();
        for (int k = 0; k < 3; ++k)
        {
            panel().layerScope(k).setSamples({});
            panel().layerScope(k).repaint();
        }
        panel().eqScreen().response = nullptr;
        panel().eqScreen().repaint();
        panel().presetDisplay().setLines({}, {});
    }
};

TEST_F(Screenshot, WholeEditorAt1xAnd2xWithATraceOnEveryScreen)
{
    playAKick();
    const juce::Image pictures[] = { shot(1), shot(2) };
    ASSERT_TRUE(savePng(pictures[0], artefacts().getChildFile("editor-1x.png")));
    ASSERT_TRUE(savePng(pictures[1], artefacts().getChildFile("editor-2x.png")));
    if (const char* readme = std::getenv("TALMO_SCREENSHOT"); readme != nullptr && *readme != 0)
    {
        ASSERT_TRUE(savePng(pictures[0], juce::File::getCurrentWorkingDirectory().getChildFile(readme)));
    }

    for (int s = 1; s <= 2; ++s)
    {
        const auto& picture = pictures[s - 1];
        ASSERT_EQ(picture.getWidth(), 1344 * s);
        ASSERT_EQ(picture.getHeight(), 714 * s);
        int lit = 0;
        const juce::Image::BitmapData data(picture, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < picture.getHeight(); y += 2)
            for (int x = 0; x < picture.getWidth(); x += 2)
                lit += brightness(data.getPixelColour(x, y)) > 60 ? 1 : 0;
        EXPECT_GT(lit, picture.getWidth() * picture.getHeight() / 4 / 100) << s << "x: not blank";
    }

    emptyTheScreens();
    const juce::Image empty[] = { shot(1), shot(2) };
    const std::pair<const char*, juce::Component*> screens[] = {
        { "main display", &panel().mainScreen() },   { "scope 1", &panel().layerScope(0) },
        { "scope 2", &panel().layerScope(1) },       { "scope 3", &panel().layerScope(2) },
        { "EQ display", &panel().eqScreen() },       { "preset display", &panel().presetDisplay() },
    };
    for (int s = 1; s <= 2; ++s)
        for (const auto& [what, screen] : screens)
        {
            const auto area = scaled(screen->getBounds(), s);
            EXPECT_GT(differingPixels(pictures[s - 1], empty[s - 1], area), area.getWidth() * area.getHeight() / 50)
                << what << " at " << s << "x shows a trace";
        }
}

namespace
{
/** The photographed knobs as the background shows them (pictures at twice the panel size). A knob's cap is a
    grainy dark disc inside a rim that is lit on one side and shadowed on the other; the panel around it is
    smooth. Walking outwards from the centre, the body ends where the picture, smoothed over 3 x 3 pixels
    against the grain, first departs from the cap's mean level. */
class KnobPhoto
{
public:
    explicit KnobPhoto(const juce::Image& picture) : image(picture), data(image, juce::Image::BitmapData::readOnly) {}

    /** Where the body ends along a direction (radians clockwise from up), in radii; -1 when it does not end
        within 1.35 radii. */
    float edge(juce::Point<float> centre, float radius, float angle) const
    {
        float cap = 0;
        int samples = 0;
        for (int k = 0; k < 8; ++k)
            for (const float d : { 0.1f, 0.2f, 0.3f, 0.4f })
            {
                cap += level(along(centre, radius, k * juce::MathConstants<float>::pi / 4, d));
                ++samples;
            }
        cap /= static_cast<float>(samples);
        for (float d = 0.3f; d <= 1.35f; d += 0.025f)
            if (std::abs(smoothed(along(centre, radius, angle, d)) - cap) > kDeparture)
                return d;
        return -1;
    }

private:
    static constexpr float kDeparture = 15; // grey levels of the 3 x 3 mean

    static juce::Point<float> along(juce::Point<float> centre, float radius, float angle, float radii)
    {
        return (centre + juce::Point<float>(std::sin(angle), -std::cos(angle)) * (radius * radii)) * 2.0f;
    }

    float level(juce::Point<float> p) const
    {
        const auto c = data.getPixelColour(juce::jlimit(0, image.getWidth() - 1, juce::roundToInt(p.x)),
                                           juce::jlimit(0, image.getHeight() - 1, juce::roundToInt(p.y)));
        return 0.2126f * c.getRed() + 0.7152f * c.getGreen() + 0.0722f * c.getBlue();
    }

    float smoothed(juce::Point<float> p) const
    {
        float sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += level(p + juce::Point<float>(static_cast<float>(dx), static_cast<float>(dy)));
        return sum / 9;
    }

    juce::Image image;
    juce::Image::BitmapData data;
};
} // namespace

TEST_F(Screenshot, EachKnobPointerSitsInsideItsPhotographedBody)
{
    const auto background = talmo::ui::Images::get("background");
    ASSERT_TRUE(background.isValid());
    const KnobPhoto photo(background);

    int knobs = 0;
    for (const auto& [component, id] : panel().knobParameters())
    {
        auto* knob = dynamic_cast<talmo::ui::Knob*>(component);
        if (knob == nullptr || knob->strip.image.isValid())
            continue; // film-strip knobs draw their own body
        ++knobs;
        const auto origin = knob->getPosition().toFloat();
        const auto centre = origin + centreOf(*knob);
        const float r = knob->radius;

        // There is a body here: its edge shows on most directions, about one radius out.
        int edges = 0;
        for (int k = 0; k < 8; ++k)
        {
            const float e = photo.edge(centre, r, k * juce::MathConstants<float>::pi / 4);
            edges += e > 0.72f && e <= 1.3f ? 1 : 0;
        }
        EXPECT_GE(edges, 5) << id << ": no photographed knob body around " << centre.toString();

        // And every pointer position stays on it.
        for (const float proportion : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        {
            knob->setValue(knob->proportionOfLengthToValue(proportion), juce::dontSendNotification);
            const auto tip = origin + knob->pointer().outer;
            const float angle = std::atan2(tip.x - centre.x, centre.y - tip.y);
            const float reach = tip.getDistanceFrom(centre) / r;
            const float e = photo.edge(centre, r, angle);
            EXPECT_TRUE(e < 0 || e > reach) << id << " at " << proportion << ": the pointer reaches " << reach
                                            << " radii, the body ends at " << e;
        }
    }
    EXPECT_EQ(knobs, 48);
}

TEST_F(Screenshot, BrowserMenusAndTheSaveDialogTakeThePanelsLook)
{
    const auto menuWindow = [this]() -> juce::Component* {
        auto& desktop = juce::Desktop::getInstance();
        juce::Component* top = nullptr;
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent(i); c != editor.get() && c->isVisible())
                top = c;
        return top;
    };
    const auto shotOfMenuWindow = [&](const juce::String& file) {
        auto* top = menuWindow();
        if (top == nullptr)
            return juce::Image();
        auto image = top->createComponentSnapshot(top->getLocalBounds(), true, 1.0f);
        savePng(image, artefacts().getChildFile(file));
        return image;
    };
    const juce::Colour menuBackground(0xff15171a);

    fillSlots({ 2 });
    editor->setSize(TalmoPanel::kWidth, TalmoPanel::kHeight);
    editor->addToDesktop(0);
    editor->setVisible(true);
    editor->toFront(true); // a menu stays open only while the application has the focus
    pumpMessages(100);
    for (const auto& [menu, file] : { std::pair { talmo::panel::factoryMenu, "menu-factory.png" },
                                      std::pair { talmo::panel::loadMenu, "menu-load.png" } })
    {
        // A menu closes itself when its application loses the focus, which another test's window on the same
        // display can take: it is opened again then.
        for (int attempt = 0; attempt < 3 && menuWindow() == nullptr; ++attempt)
        {
            editor->toFront(true);
            panel().showBrowser(menu);
            pumpUntil([&] { return menuWindow() != nullptr; });
        }
        const auto image = shotOfMenuWindow(file);
        ASSERT_TRUE(image.isValid()) << file;
        EXPECT_EQ(image.getPixelAt(image.getWidth() / 2, image.getHeight() - 4), menuBackground) << file;
        juce::PopupMenu::dismissAllActiveMenus();
        pumpUntil([&] { return menuWindow() == nullptr; });
    }

    panel().openSaveDialog();
    pumpMessages(100);
    ASSERT_NE(panel().saveDialog(), nullptr);
    const auto dialog = panel().saveDialog()->createComponentSnapshot(panel().saveDialog()->getLocalBounds(), true, 1.0f);
    savePng(dialog, artefacts().getChildFile("save-dialog.png"));
    EXPECT_EQ(dialog.getPixelAt(4, dialog.getHeight() / 2), juce::Colour(0xff1b1c1e)) << "the dialog's background";
    panel().saveDialog()->exitModalState(0);
    pumpMessages(50);

    // Closing the window while a menu is open takes the menu with it.
    panel().showBrowser(talmo::panel::userMenu);
    ASSERT_TRUE(pumpUntil([] { return juce::Desktop::getInstance().getNumComponents() == 2; }))
        << "the menu did not open";
    editor.reset();
    pumpMessages(100);
    EXPECT_EQ(juce::Desktop::getInstance().getNumComponents(), 0);
}
