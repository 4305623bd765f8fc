/*
 * Replaces the program's global operator new and delete so that allocations are counted while a
 * flag is up. The test builds the engine, buffers and hits first, raises the flag around 200 calls
 * of process, lowers it and expects a count of zero. Anything allocated outside that window goes
 * uncounted.
 */
#include "EngineTestSupport.h"
#include "StageSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every allocation of this test program while counting is switched on.
namespace
{
std::atomic<bool> counting { false };
std::atomic<long> allocations { 0 };

void* allocate(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The replaced deletes must use free, because the replaced news take their memory from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using talmo::KickEngine;
using talmo::MidiHit;
using talmo::Params;

TEST(RealTime, ProcessAllocatesNothingWithEveryStageActive)
{
    auto p = Params::defaults();
    for (const auto& stage : talmo::test::kStageSettings)
        stage.active(p);
    p.odMode = 3; // the fuzz, with its DC blockers

    KickEngine engine;
    talmo::Meters meters;
    engine.meters = &meters;
    engine.prepare(48000, 512);
    std::vector<float> l(512), r(512), t1(512), t2(512), t3(512);
    const KickEngine::Taps taps { t1.data(), t2.data(), t3.data() };
    const MidiHit hits[] = { { 0, 36 }, { 100, 40 }, { 200, 43 }, { 300, 36 } };

    counting = true;
    for (int block = 0; block < 200; ++block)
    {
        p.eqLow = block % 2 == 0 ? 3.0f : 2.5f; // redesign the EQ every block
        p.stTime = 100.0f + static_cast<float>(block);
        // Blocks 0, 50, 100 and 150 carry the four hits; the others pass a count of 0.
        engine.process(l.data(), r.data(), 512, p, hits, block % 50 == 0 ? 4 : 0, &taps);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    // Shows that the hits reached the engine, so the zero count does not come from an idle run.
    EXPECT_GT(meters.hitCount.load(), 0);
}
