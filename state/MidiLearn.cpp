/*
 * Keeps the controller map and a one-value mailbox per parameter in atomics, so neither thread
 * waits for the other. On the audio side take finds, or first learns, the parameter of a
 * controller, and post leaves its value with a raised count. On the message side deliver hands the
 * host each slot whose posted and delivered counts differ. Until then undelivered gives the audio
 * thread the pending value.
 */
#include "MidiLearn.h"

namespace talmo
{

int MidiLearn::controllerFor(int param) const
{
    if (!isParam(param))
        return kNone;
    for (int cc = 0; cc < kNumControllers; ++cc)
        if (paramOfController[static_cast<size_t>(cc)].load(std::memory_order_acquire) == param)
            return cc;
    return kNone;
}

void MidiLearn::forget(int param)
{
    if (!isParam(param))
        return;
    for (auto& slot : paramOfController)
        if (slot.load(std::memory_order_relaxed) == param)
            slot.store(kNone, std::memory_order_release);
    changed();
}

void MidiLearn::assign(int controller, int param)
{
    if (controller < 0 || controller >= kFirstModeMessage || !isParam(param))
        return;
    // Forgetting first keeps a parameter on one controller, and the store then displaces whatever
    // the new controller drove. With CC 74 on parameter 3, assign(20, 3) empties slot 74 and puts
    // 3 in slot 20.
    forget(param);
    paramOfController[static_cast<size_t>(controller)].store(param, std::memory_order_release);
    changed();
}

void MidiLearn::clear()
{
    for (auto& slot : paramOfController)
        slot.store(kNone, std::memory_order_release);
    disarm();
}

void MidiLearn::deliver(const std::function<void(int param, float normalised)>& toHost)
{
    // Every value posted before this total was read is delivered below; one posted later keeps the totals apart.
    const auto total = postedTotal.load(std::memory_order_acquire);
    for (int param = 0; param < kMaxParams; ++param)
    {
        auto& slot = values[static_cast<size_t>(param)];
        // Counts, not values, decide: three posts since the last pass make one call with the
        // newest value, and posting an unchanged value is still delivered.
        const auto posted = slot.posted.load(std::memory_order_acquire);
        if (posted == slot.delivered.load(std::memory_order_relaxed))
            continue;
        // A value posted after the count was read is newer still; its count stays ahead, so the audio thread
        // keeps it until the next delivery.
        toHost(param, slot.normalised.load(std::memory_order_acquire));
        slot.delivered.store(posted, std::memory_order_release);
    }
    // Stores the total read before the loop, not the current one: if it was 7 and a post made it 8
    // meanwhile, anyUndelivered stays true and the next pass looks again.
    deliveredTotal.store(total, std::memory_order_release);
}

bool MidiLearn::readsController(int controller) const
{
    if (controller < 0 || controller >= kFirstModeMessage)
        return false;
    return armedParam.load(std::memory_order_acquire) != kNone ||
           paramOfController[static_cast<size_t>(controller)].load(std::memory_order_acquire) != kNone;
}

int MidiLearn::take(int controller)
{
    if (controller < 0 || controller >= kFirstModeMessage)
        return kNone;
    int learning = armedParam.load(std::memory_order_acquire);
    // The exchange succeeds only while the same parameter is still armed, so one controller alone
    // uses up the arming, and a disarm that gets in first prevents the learning.
    if (learning != kNone && armedParam.compare_exchange_strong(learning, kNone, std::memory_order_acq_rel))
        assign(controller, learning);
    return paramOfController[static_cast<size_t>(controller)].load(std::memory_order_acquire);
}

void MidiLearn::post(int param, float normalised)
{
    if (!isParam(param))
        return;
    auto& slot = values[static_cast<size_t>(param)];
    // The value goes in before the count is raised, so a reader that sees the new count also sees
    // this value or a later one.
    slot.normalised.store(normalised, std::memory_order_release);
    slot.posted.fetch_add(1, std::memory_order_acq_rel);
    // Raised last: a delivery that reads this total is sure to find the slot's own count already
    // raised, and cannot mark the post delivered while passing over it.
    postedTotal.fetch_add(1, std::memory_order_acq_rel);
}

bool MidiLearn::undelivered(int param, float& normalised) const
{
    if (!isParam(param))
        return false;
    const auto& slot = values[static_cast<size_t>(param)];
    if (slot.posted.load(std::memory_order_acquire) == slot.delivered.load(std::memory_order_acquire))
        return false;
    normalised = slot.normalised.load(std::memory_order_acquire);
    return true;
}

} // namespace talmo
