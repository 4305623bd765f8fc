#include "ControllerMapping.h"

#include "DirectProcess.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <public.sdk/source/common/memorystream.h>

#include <dlfcn.h>

namespace talmo::test
{

namespace vst = Steinberg::Vst;
using Steinberg::kResultOk;

namespace
{
using GetFactory = Steinberg::IPluginFactory* (*)();

/** The factory of the module the host loaded (the same loaded copy, so the same processors), with a reference
    of the caller's. */
Steinberg::IPluginFactory* loadedFactory()
{
    void* module = dlopen(TALMO_VST3_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr)
        return nullptr;
    const auto getFactory = reinterpret_cast<GetFactory>(dlsym(module, "GetPluginFactory"));
    dlclose(module); // the host's own handle keeps it loaded
    return getFactory == nullptr ? nullptr : getFactory();
}
} // namespace

ControllerMapping::ControllerMapping(juce::AudioPluginInstance& plugin) : component(componentOf(plugin))
{
    auto* factory = loadedFactory();
    if (factory == nullptr)
        return;
    Steinberg::TUID controllerClass {};
    const bool made = component != nullptr && component->getControllerClassId(controllerClass) == kResultOk &&
                      factory->createInstance(controllerClass, vst::IEditController::iid,
                                              reinterpret_cast<void**>(&controller)) == kResultOk;
    factory->release();
    if (!made)
        return;
    controller->initialize(nullptr);
    controller->setComponentHandler(this);
    controller->queryInterface(vst::IConnectionPoint::iid, reinterpret_cast<void**>(&controllerPoint));
    component->queryInterface(vst::IConnectionPoint::iid, reinterpret_cast<void**>(&componentPoint));
    if (controllerPoint == nullptr || componentPoint == nullptr || controllerPoint->connect(componentPoint) != kResultOk)
        return;
    controller->queryInterface(vst::IMidiMapping::iid, reinterpret_cast<void**>(&mapping));
}

ControllerMapping::~ControllerMapping()
{
    if (mapping != nullptr)
        mapping->release();
    if (controllerPoint != nullptr && componentPoint != nullptr)
        controllerPoint->disconnect(componentPoint);
    if (componentPoint != nullptr)
        componentPoint->release();
    if (controllerPoint != nullptr)
        controllerPoint->release();
    if (controller != nullptr)
    {
        controller->setComponentHandler(nullptr);
        controller->terminate();
        controller->release();
    }
}

vst::ParamID ControllerMapping::parameterFor(int channel, int controllerNumber) const
{
    vst::ParamID id = vst::kNoParamId;
    if (mapping->getMidiControllerAssignment(0, static_cast<Steinberg::int16>(channel),
                                             static_cast<vst::CtrlNumber>(controllerNumber), id) != Steinberg::kResultTrue)
        return vst::kNoParamId;
    return id;
}

Steinberg::tresult PLUGIN_API ControllerMapping::queryInterface(const Steinberg::TUID, void** obj)
{
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::tresult PLUGIN_API ControllerMapping::restartComponent(Steinberg::int32 flags)
{
    if ((flags & vst::kMidiCCAssignmentChanged) != 0)
        ++mappingRestarts;
    return kResultOk;
}

bool setComponentState(juce::AudioPluginInstance& plugin, const juce::XmlElement& state)
{
    auto* component = componentOf(plugin);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(state, blob);
    Steinberg::MemoryStream stream;
    Steinberg::int32 written = 0;
    return component != nullptr &&
           stream.write(blob.getData(), static_cast<Steinberg::int32>(blob.getSize()), &written) == kResultOk &&
           component->setState(&stream) == Steinberg::kResultTrue;
}

std::vector<vst::ParamID> listedIds(juce::AudioPluginInstance& plugin)
{
    std::vector<vst::ParamID> ids;
    for (auto* param : plugin.getParameters())
        if (const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(param))
            ids.push_back(static_cast<vst::ParamID>(hosted->getParameterID().getLargeIntValue()));
    return ids;
}

} // namespace talmo::test
