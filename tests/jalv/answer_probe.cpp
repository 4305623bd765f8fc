// How long the panel in a window takes to answer input: a wheel notch on L1 TUNE or a click on the main screen,
// sent through XTest, and the time until the X server reports the main screen drawn again (XDamage). One line per
// input ("answer MS" or "miss"), then the mean, median, least and most, in milliseconds.
// With "grip", it drags the window's lower right corner (the editor's resize grip) to make it FACTOR times
// as large, and succeeds once the window has that size.
// usage: answer_probe WINDOW wheel|click COUNT [QUIET_MS [PANEL_X PANEL_Y]]
//        answer_probe WINDOW grip FACTOR
//   before each input the main screen must have stayed undrawn for QUIET_MS (default 250), so that an answer is
//   not an earlier input's late frame; the panel starts at PANEL_X, PANEL_Y in the window (default 0 0, a window
//   frame of that width on each side) and fills its width.

#include "ui/PanelLayout.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <poll.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double kGiveUpMs = 3000.0;
constexpr int kLongestQuietWaitMs = 10000;
constexpr int kDragSteps = 10, kDragStepMs = 30;
constexpr int kGripInset = 6; // from the window's corner, inside the grip
constexpr double kResizeWaitMs = 5000.0;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Area
{
    int x, y, w, h;
    bool meets(const XRectangle& r) const
    {
        return r.x < x + w && x < r.x + r.width && r.y < y + h && y < r.y + r.height;
    }
};

struct Point
{
    int x, y;
};

/** Where the panel lies in the window. */
struct Place
{
    int x, y;
    float scale;

    Point point(float panelX, float panelY) const
    {
        return { x + static_cast<int>(panelX * scale), y + static_cast<int>(panelY * scale) };
    }
    Area area(const talmo::ui::layout::Bounds& b) const
    {
        const Point corner = point(b.x, b.y);
        return { corner.x, corner.y, static_cast<int>(b.w * scale), static_cast<int>(b.h * scale) };
    }
};

XWindowAttributes attributesOf(Display* display, Window window)
{
    XWindowAttributes a {};
    XGetWindowAttributes(display, window, &a);
    return a;
}

const talmo::ui::layout::ControlPlacement& tuneKnob()
{
    for (const auto& c : talmo::ui::layout::controls)
        if (std::strcmp(c.paramId, "l1_tune") == 0)
            return c;
    std::abort();
}

class Probe
{
public:
    Probe(Display* d, Window w, int damageEventBase, Area a) : display(d), window(w), eventBase(damageEventBase), area(a)
    {
        damage = XDamageCreate(display, window, XDamageReportRawRectangles);
        XSync(display, False);
    }

    /** Whether the area is drawn within MS from now. */
    bool drawnWithin(double ms)
    {
        const auto start = Clock::now();
        for (;;)
        {
            while (XPending(display) > 0)
            {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == eventBase + XDamageNotify
                    && area.meets(reinterpret_cast<XDamageNotifyEvent&>(event).area))
                    return true;
            }
            const double left = ms - msSince(start);
            if (left <= 0)
                return false;
            pollfd fd { ConnectionNumber(display), POLLIN, 0 };
            poll(&fd, 1, std::max(1, static_cast<int>(left)));
        }
    }

    bool waitForQuiet(int quietMs)
    {
        const auto start = Clock::now();
        while (drawnWithin(quietMs))
            if (msSince(start) > kLongestQuietWaitMs)
                return false;
        return true;
    }

    void pointTo(int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XSync(display, False);
    }

    /** Drags with the left button from one point of the window to another, as a hand would. */
    void drag(int fromX, int fromY, int toX, int toY)
    {
        pointTo(fromX, fromY);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        for (int step = 1; step <= kDragSteps; ++step)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(kDragStepMs));
            pointTo(fromX + (toX - fromX) * step / kDragSteps, fromY + (toY - fromY) * step / kDragSteps);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kDragStepMs));
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    }

    void press(unsigned int button)
    {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XFlush(display);
    }

private:
    Display* display;
    Window window;
    int eventBase;
    Area area;
    Damage damage = 0;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: %s WINDOW wheel|click COUNT [QUIET_MS [PANEL_X PANEL_Y]]\n"
                             "       %s WINDOW grip FACTOR\n", argv[0], argv[0]);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const std::string kind = argv[2];
    const int count = std::atoi(argv[3]);
    const int quietMs = argc > 4 ? std::atoi(argv[4]) : 250;
    const int panelX = argc > 6 ? std::atoi(argv[5]) : 0, panelY = argc > 6 ? std::atoi(argv[6]) : 0;
    if (kind != "wheel" && kind != "click" && kind != "grip")
        return 2;

    Display* display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0, testEvents = 0, testErrors = 0, major = 0, minor = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &eventBase, &errorBase)
        || !XTestQueryExtension(display, &testEvents, &testErrors, &major, &minor))
    {
        std::fprintf(stderr, "no X display with the XTest and DAMAGE extensions\n");
        return 2;
    }

    if (kind == "grip")
    {
        Probe probe(display, window, eventBase, {});
        const auto before = attributesOf(display, window);
        const int factor = count;
        probe.drag(before.width - kGripInset, before.height - kGripInset, factor * before.width - kGripInset,
                   factor * before.height - kGripInset);
        const auto start = Clock::now();
        while (attributesOf(display, window).width != factor * before.width && msSince(start) < kResizeWaitMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto after = attributesOf(display, window);
        std::printf("window %dx%d, then %dx%d\n", before.width, before.height, after.width, after.height);
        return after.width == factor * before.width && after.height == factor * before.height ? 0 : 1;
    }

    const auto attributes = attributesOf(display, window);
    const Place place { panelX, panelY, static_cast<float>(attributes.width - 2 * panelX) / talmo::ui::layout::kWidth };
    const auto& screen = talmo::ui::layout::mainDisplay;
    const Area area = place.area(screen);
    const Point target = kind == "click" ? place.point(screen.x + screen.w / 2, screen.y + screen.h / 2)
                                         : place.point(tuneKnob().cx, tuneKnob().cy);

    Probe probe(display, window, eventBase, area);

    // A pause of its own before each input, so that the inputs do not keep one phase of a host's idle period.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> extraMs(0, 120);
    std::vector<double> answers;
    for (int i = 0; i < count; ++i)
    {
        if (!probe.waitForQuiet(quietMs))
        {
            std::fprintf(stderr, "the area never stayed undrawn for %d ms\n", quietMs);
            return 1;
        }
        probe.pointTo(target.x, target.y); // again each time: the host may have moved the window meanwhile
        std::this_thread::sleep_for(std::chrono::milliseconds(extraMs(random)));
        const auto sent = Clock::now();
        probe.press(kind == "click" ? 1 : (i % 2 == 0 ? 4 : 5)); // the wheel up and down in turn
        if (probe.drawnWithin(kGiveUpMs))
        {
            answers.push_back(msSince(sent));
            std::printf("answer %.1f\n", answers.back());
        }
        else
            std::printf("miss\n");
        std::fflush(stdout);
    }

    if (answers.empty())
        return 1;
    std::sort(answers.begin(), answers.end());
    const double mean = std::accumulate(answers.begin(), answers.end(), 0.0) / static_cast<double>(answers.size());
    std::printf("mean %.1f median %.1f least %.1f most %.1f answered %zu of %d\n", mean, answers[answers.size() / 2],
                answers.front(), answers.back(), answers.size(), count);
    XCloseDisplay(display);
    return static_cast<int>(answers.size()) == count ? 0 : 1;
}
