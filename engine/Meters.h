#pragma once

#include <atomic>
#include <cstdint>

namespace talmo
{

/** Meter readings the engine publishes at the end of every block; read and reset by the editor. */
struct Meters
{
    std::atomic<float> layerPeak1 { 0 };
    std::atomic<float> layerPeak2 { 0 };
    std::atomic<float> layerPeak3 { 0 };
    std::atomic<float> limiterLoad { 0 };
    std::atomic<float> outPeakL { 0 };
    std::atomic<float> outPeakR { 0 };
    std::atomic<float> outRmsL { 0 };
    std::atomic<float> outRmsR { 0 };
    std::atomic<float> compReductionDb { 0 };
    std::atomic<float> limiterReductionDb { 0 };
    std::atomic<int32_t> hitCount { 0 };

    /** Raises a field to v unless it already holds more. */
    static void raise(std::atomic<float>& field, float v)
    {
        float seen = field.load(std::memory_order_relaxed);
        while (v > seen && !field.compare_exchange_weak(seen, v, std::memory_order_relaxed))
        {
        }
    }
};

static_assert(std::atomic<float>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free);

} // namespace talmo
