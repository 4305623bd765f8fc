/*
 * Fills one VST3 ProcessData by hand and passes it straight to the hosted component's
 * IAudioProcessor. Notes and at most one parameter change are queued in members, handed over by
 * the next process call and then cleared, so an event must be queued before the call it belongs
 * to. The ProcessData points at sibling members for its output, events, changes and context, so a
 * copied object would still refer to the first one's members. Only the processor is reference
 * counted; the lists live and die with their owner.
 */
#include "DirectProcess.h"

#include "Vst3Host.h"

#include <algorithm>
#include <cmath>

namespace talmo::test
{

namespace vst = Steinberg::Vst;
using Steinberg::kResultOk;

namespace
{
constexpr float kVelocity = 0.8f;
} // namespace

vst::IComponent* componentOf(juce::AudioPluginInstance& plugin)
{
    // The visitor's pointer stays null unless the instance presents itself as a VST3, so other
    // formats give null here.
    struct : juce::ExtensionsVisitor
    {
        void visitVST3Client(const VST3Client& client) override { component = client.getIComponentPtr(); }
        vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions(visitor);
    return visitor.component;
}

Steinberg::tresult PLUGIN_API FixedEventList::queryInterface(const Steinberg::TUID, void** obj)
{
    *obj = nullptr;
    // The list offers no other interface, and its addRef and release count nothing, so it must
    // outlive every call that sees it.
    return Steinberg::kNoInterface;
}

Steinberg::tresult PLUGIN_API FixedEventList::getEvent(Steinberg::int32 index, vst::Event& e)
{
    if (index < 0 || index >= count)
        return Steinberg::kInvalidArgument;
    e = events[static_cast<size_t>(index)];
    return kResultOk;
}

Steinberg::tresult PLUGIN_API FixedEventList::addEvent(vst::Event& e)
{
    // Sixteen events fit; a seventeenth is refused and leaves the list as it was.
    if (count >= static_cast<Steinberg::int32>(events.size()))
        return Steinberg::kResultFalse;
    events[static_cast<size_t>(count++)] = e;
    return kResultOk;
}

Steinberg::tresult PLUGIN_API OneParameterChange::queryInterface(const Steinberg::TUID, void** obj)
{
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

vst::IParamValueQueue* PLUGIN_API OneParameterChange::getParameterData(Steinberg::int32 index)
{
    // The object is both the change list and its only queue, so the queue it returns is itself.
    return used && index == 0 ? this : nullptr;
}

Steinberg::tresult PLUGIN_API OneParameterChange::getPoint(Steinberg::int32 index, Steinberg::int32& offset,
                                                           vst::ParamValue& v)
{
    if (!used || index != 0)
        return Steinberg::kInvalidArgument;
    // The output argument hides the member of the same name, hence this->.
    offset = this->offset;
    v = value;
    return kResultOk;
}

DirectProcess::DirectProcess(juce::AudioPluginInstance& plugin)
{
    // The header writes the buffer length as 256, while numSamples below is kBlock: were the two
    // to differ, the plug-in could write past a channel.
    static_assert(std::tuple_size_v<decltype(channels)::value_type> == kBlock);
    // Without a component, processor stays null and ok() is false; the process calls don't check
    // this themselves.
    if (auto* component = componentOf(plugin))
        component->queryInterface(vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor));

    output.numChannels = 2;
    output.channelBuffers32 = channelPointers.data();
    context.sampleRate = kRate;
    data.processMode = vst::kRealtime;
    data.symbolicSampleSize = vst::kSample32;
    data.numSamples = kBlock;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputParameterChanges = &change;
    data.inputEvents = &events;
    data.processContext = &context;
}

DirectProcess::~DirectProcess()
{
    // The interface was asked for with a reference, which would keep the component and its module's threads.
    if (processor != nullptr)
        processor->release();
}

void DirectProcess::noteOn(int offset, int pitch)
{
    vst::Event e {};
    e.type = vst::Event::kNoteOnEvent;
    e.sampleOffset = offset;
    e.noteOn.pitch = static_cast<Steinberg::int16>(pitch);
    e.noteOn.velocity = kVelocity;
    // An identifier of -1 tells the plug-in that the note has none. Bus and channel stay 0 from
    // the empty initialiser.
    e.noteOn.noteId = -1;
    events.addEvent(e);
}

void DirectProcess::setParameter(juce::AudioProcessorParameter& hosted, double normalised)
{
    const auto* param = dynamic_cast<juce::HostedAudioProcessorParameter*>(&hosted);
    change.used = param != nullptr;
    // The identifier is parsed from text as 64 bits because a ParamID is unsigned: a value above
    // 2147483647 does not fit a signed int.
    change.id = param == nullptr ? 0 : static_cast<vst::ParamID>(param->getParameterID().getLargeIntValue());
    change.value = normalised;
    change.offset = 0;
}

void DirectProcess::setParameterId(vst::ParamID id, double normalised, int offset)
{
    change.used = true;
    change.id = id;
    change.value = normalised;
    change.offset = offset;
}

Steinberg::tresult DirectProcess::process()
{
    return process(0, kBlock);
}

Steinberg::tresult DirectProcess::process(int start, int count)
{
    // The channel pointers move to the start, so process(200, 56) writes samples 200 to 255 and
    // keeps the first 200 of the earlier call. Event offsets then count from start, not from the
    // front of the block.
    for (size_t c = 0; c < channels.size(); ++c)
        channelPointers[c] = channels[c].data() + start;
    data.numSamples = count;
    const auto result = processor->process(data);
    // Clearing both queues after the call delivers each event once.
    events.count = 0;
    change.used = false;
    // The position advances by the samples of this call, so two part calls of a block move it as
    // far as one whole call.
    context.projectTimeSamples += count;
    return result;
}

float DirectProcess::peak() const
{
    float largest = 0.0f;
    for (const auto& channel : channels)
        for (const float v : channel)
            largest = std::max(largest, std::fabs(v));
    return largest;
}

} // namespace talmo::test
