#pragma once

// The MIDI learn map: which controller (CC 0-119, on any channel) drives which parameter, shared lock-free
// between the message thread and the audio thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

namespace talmo
{

/** Parameters are named by table row. One controller drives one parameter and a parameter follows one
    controller: learning either again moves it. A controller's value reaches the audio at once and the host
    later, from the message thread; until the host has it, the audio thread keeps the controller's value in
    place of the parameter's own (which still shows the value before). */
class MidiLearn
{
public:
    static constexpr int kNumControllers = 128;
    /** 120-127 are channel mode messages (all notes off, reset, ...), which a keyboard sends unasked: never learnt. */
    static constexpr int kFirstModeMessage = 120;
    static constexpr int kMaxParams = 64;
    static constexpr int kNone = -1;

    MidiLearn() { clear(); }

    // Message thread.
    /** The next controller that arrives is learnt for this parameter. */
    void arm(int param)
    {
        armedParam.store(param, std::memory_order_release);
        changed();
    }
    void disarm()
    {
        armedParam.store(kNone, std::memory_order_release);
        changed();
    }
    int armed() const { return armedParam.load(std::memory_order_acquire); }
    /** The controller of a parameter, or kNone. */
    int controllerFor(int param) const;
    void forget(int param);
    /** Maps a controller (0-119) to a parameter, taking it from any other and the parameter from any other
        controller; other numbers are ignored. Also what learning does on the audio thread. */
    void assign(int controller, int param);
    void clear();
    /** Calls back once with each parameter's value that the audio thread took since the last delivery. */
    void deliver(const std::function<void(int param, float normalised)>& toHost);

    // Any thread: no allocation, no lock.
    /** Whether a controller (any number) reaches a parameter now: a learnt one, or any learnable one while a
        parameter is armed. */
    bool readsController(int controller) const;
    /** Counts the changes of the map and of the armed parameter: a reader that saw the count and then asked
        readsController() hears of any later change by a different count. */
    uint32_t changes() const { return changeCount.load(std::memory_order_acquire); }

    // Audio thread: no allocation, no lock.
    /** The parameter a controller drives, after learning it if a parameter is armed; kNone for none. */
    int take(int controller);
    /** Records a controller's value (0-1) for a parameter, to be delivered. */
    void post(int param, float normalised);
    /** True, with the value, while a value posted for a parameter has not been delivered to the host. */
    bool undelivered(int param, float& normalised) const;
    /** Whether any posted value waits for delivery: a block with none asks no parameter. */
    bool anyUndelivered() const
    {
        return postedTotal.load(std::memory_order_acquire) != deliveredTotal.load(std::memory_order_acquire);
    }

private:
    struct Posted
    {
        std::atomic<float> normalised { 0.0f };
        std::atomic<uint32_t> posted { 0 };
        std::atomic<uint32_t> delivered { 0 };
    };

    static bool isParam(int param) { return param >= 0 && param < kMaxParams; }
    void changed() { changeCount.fetch_add(1, std::memory_order_acq_rel); }

    std::array<std::atomic<int>, kNumControllers> paramOfController {};
    std::atomic<int> armedParam { kNone };
    std::atomic<uint32_t> changeCount { 0 };
    std::array<Posted, kMaxParams> values;
    std::atomic<uint32_t> postedTotal { 0 };    // counted after each slot's own count
    std::atomic<uint32_t> deliveredTotal { 0 }; // the total a delivery had seen before it began
};

} // namespace talmo
