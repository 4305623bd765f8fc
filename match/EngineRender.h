#pragma once

#include "KickEngine.h"

#include <vector>

namespace talmo::match
{

/** Renders single hits of note 36 through one engine, reused from render to render (each render as the first
    hit of a fresh engine, so that the same sound always gives the same samples), and returns the mono sum from the hit on, the limiter's latency cut from the front. */
class EngineRender
{
public:
    static constexpr int kBlock = 512;
    static constexpr int kNote = 36;

    std::vector<float> render(const Params& sound, int sampleRate, size_t samples);

private:
    KickEngine engine;
    std::vector<float> left, right;
};

} // namespace talmo::match
