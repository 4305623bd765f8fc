// Painting the glass screens into a picture at 1× and 2×: a repaint of the same data (what the meter
// ticks cause) and a repaint after new data (what a preview pass causes).
#include "../shared/RunBenchmarks.h"
#include "ui/EqDisplay.h"
#include "ui/EqResponse.h"
#include "ui/LayerScope.h"
#include "ui/MainDisplay.h"
#include "ui/PanelLayout.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <array>
#include <cmath>

namespace
{
constexpr double kRate = 48000.0;

/** A 1.2 s kick: a pitch sweep from about 250 Hz down to 50 Hz under an exponential decay. */
std::vector<float> kick(double seconds = 1.2)
{
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        phase += 2.0 * juce::MathConstants<double>::pi * (50.0 + 200.0 * std::exp(-t * 30.0)) / kRate;
        out[i] = static_cast<float>(std::exp(-t * 5.0) * std::sin(phase));
    }
    return out;
}

/** 200 display bins falling from 0 dB with a ripple, as a kick's spectrum does. */
std::vector<float> spectrum(float shift = 0)
{
    std::vector<float> bins(200);
    for (size_t j = 0; j < bins.size(); ++j)
        bins[j] = -0.35f * static_cast<float>(j) - 4.0f * std::sin(0.2f * static_cast<float>(j) + shift);
    return bins;
}

template <typename Rect>
void place(juce::Component& c, const Rect& bounds)
{
    const auto r = talmo::ui::layout::integerCover(bounds);
    c.setBounds(r.x, r.y, r.w, r.h);
}

/** Paints the component into a cleared picture at a scale, the way the panel's transform does. */
class Canvas
{
public:
    Canvas(juce::Component& c, float scale)
        : component(c)
        , scaleFactor(scale)
        , image(juce::Image::RGB, juce::roundToInt(static_cast<float>(c.getWidth()) * scale),
                juce::roundToInt(static_cast<float>(c.getHeight()) * scale), true)
    {
    }

    void paint()
    {
        image.clear(image.getBounds());
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scaleFactor));
        component.paintEntireComponent(g, false);
    }

private:
    juce::Component& component;
    float scaleFactor;
    juce::Image image;
};

float scaleOf(const benchmark::State& state)
{
    return static_cast<float>(state.range(0));
}

void mainDisplayRepaint(benchmark::State& state)
{
    talmo::ui::MainDisplay display;
    place(display, talmo::ui::layout::mainDisplay);
    display.setWaveform(kick());
    display.setSpectrum(spectrum());
    Canvas canvas(display, scaleOf(state));
    int tick = 0;
    for (auto _ : state)
    {
        display.flash = 0.85f * static_cast<float>(tick % 30) / 30.0f;
        display.playhead = static_cast<float>(tick % 30) / 31.0f;
        ++tick;
        canvas.paint();
    }
}

void mainDisplayNewPreview(benchmark::State& state)
{
    talmo::ui::MainDisplay display;
    place(display, talmo::ui::layout::mainDisplay);
    const auto wave = kick();
    const std::array<std::vector<float>, 2> bins { spectrum(0), spectrum(1) };
    Canvas canvas(display, scaleOf(state));
    int pass = 0;
    for (auto _ : state)
    {
        display.setWaveform(wave);
        display.setSpectrum(bins[static_cast<size_t>(pass++ % 2)]);
        canvas.paint();
    }
}

void layerScope(benchmark::State& state, bool newSamples)
{
    talmo::ui::LayerScope scope;
    place(scope, talmo::ui::layout::scopes[1]);
    // Scope 2, the longest min/max band; new samples alternate with the same at half the level (the same
    // picture from other samples).
    const auto samples = kick(5759 / kRate);
    auto halved = samples;
    for (auto& s : halved)
        s *= 0.5f;
    scope.setSamples(samples);
    Canvas canvas(scope, scaleOf(state));
    int pass = 0;
    for (auto _ : state)
    {
        if (newSamples)
            scope.setSamples(pass++ % 2 == 0 ? halved : samples);
        scope.flash = 0.5f;
        canvas.paint();
    }
}

void layerScopeRepaint(benchmark::State& state)
{
    layerScope(state, false);
}

void layerScopeNewPreview(benchmark::State& state)
{
    layerScope(state, true);
}

void eqDisplay(benchmark::State& state, bool newGains)
{
    talmo::ui::EqDisplay display;
    place(display, talmo::ui::layout::eqDisplay);
    std::array<float, 4> gains { 4.5f, -3.0f, 2.0f, -6.0f };
    // As the panel's callback does: the four bands designed anew for every frequency asked.
    display.response = [&gains](double hz) { return talmo::ui::EqResponse(gains.data()).db(hz); };
    Canvas canvas(display, scaleOf(state));
    canvas.paint();
    int pass = 0;
    for (auto _ : state)
    {
        if (newGains)
            gains[0] = (pass++ % 2 == 0) ? 4.5f : 5.0f;
        canvas.paint();
    }
}

void eqDisplayRepaint(benchmark::State& state)
{
    eqDisplay(state, false);
}

void eqDisplayNewGains(benchmark::State& state)
{
    eqDisplay(state, true);
}

} // namespace

BENCHMARK(mainDisplayRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(mainDisplayNewPreview)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(layerScopeRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(layerScopeNewPreview)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(eqDisplayRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(eqDisplayNewGains)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return talmo::bench::runBenchmarks(argc, argv, "talmo-ui-bench", [] {});
}
