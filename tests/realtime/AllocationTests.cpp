#include "../processor/ProcessorTestSupport.h"
#include "ParamTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

// Every allocation made through operator new on a thread that is counting is recorded.
namespace
{
thread_local bool counting = false;
std::atomic<long> allocations { 0 };

void* allocate(std::size_t size)
{
    if (counting)
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align)
{
    if (counting)
        allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, ((size + a - 1) / a) * a))
        return p;
    throw std::bad_alloc();
}

struct Counting
{
    Counting() { counting = true; }
    ~Counting() { counting = false; }
};
} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace talmo::test;

TEST(RealTime, CounterSeesAnAllocation)
{
    const long before = allocations.load();
    {
        const Counting c;
        auto* p = new int(1);
        delete p;
    }
    EXPECT_EQ(allocations.load() - before, 1);
}

TEST(RealTime, ProcessBlockAllocatesNothing)
{
    constexpr int kMaxBlock = 1024;
    constexpr int kBlocks = 4000;
    constexpr int kBlocksPerNote = 7;
    constexpr int kBlocksPerParameterChange = 5;
    std::mt19937 rng(20261230);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> blockSize(1, kMaxBlock);
    const auto& table = talmo::allParams();

    for (const int channels : { 2, 1 })
    {
        auto p = preparedProcessor(kRate, kMaxBlock);
        juce::AudioBuffer<float> audio(channels, kMaxBlock);
        juce::MidiBuffer midi;
        midi.ensureSize(4096);
        const long before = allocations.load();
        for (int k = 0; k < kBlocks; ++k)
        {
            const int n = blockSize(rng);
            if (k % kBlocksPerParameterChange == 0)
                for (int i = 0; i < 4; ++i)
                {
                    const auto& row = table[static_cast<size_t>(rng() % table.size())];
                    param(*p, row.id).setValueNotifyingHost(unit(rng));
                }
            midi.clear();
            if (k % kBlocksPerNote == 0)
            {
                midi.addEvent(noteOn(1, 30 + static_cast<int>(rng() % 40)), static_cast<int>(rng() % n));
                midi.addEvent(juce::MidiMessage::noteOff(1, 40), 0);
            }
            if (k % 11 == 0)
                p->triggerRequested = true;
            juce::AudioBuffer<float> view(audio.getArrayOfWritePointers(), channels, n);
            const Counting c;
            p->processBlock(view, midi);
        }
        EXPECT_EQ(allocations.load() - before, 0) << channels << " channel(s)";
        EXPECT_GT(p->meters.hitCount.load(), kBlocks / kBlocksPerNote) << "notes were played";
    }
}
