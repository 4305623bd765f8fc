#include "JackReconnect.h"

#include "JackDevice.h"

JackReconnect::JackReconnect(juce::AudioDeviceManager& deviceManager) : devices(deviceManager)
{
    startTimer(kRetryMs);
}

JackReconnect::~JackReconnect()
{
    stopTimer();
}

void JackReconnect::timerCallback()
{
    if (! lostSetup)
    {
        if (serverIsLost())
        {
            lostSetup = devices.getAudioDeviceSetup();
            devices.closeAudioDevice();
            devices.sendChangeMessage();
        }
    }
    else if (devices.getCurrentAudioDevice() != nullptr || devices.getCurrentAudioDeviceType() != JackDevice::kTypeName)
    {
        lostSetup.reset();
    }
    else if (reopen(*lostSetup))
    {
        lostSetup.reset();
        devices.sendChangeMessage();
    }
}

bool JackReconnect::serverIsLost() const
{
    // An open set-up with channels leaves the device closed only when the server shut it down; one without
    // channels is never opened.
    auto* device = devices.getCurrentAudioDevice();
    const auto setup = devices.getAudioDeviceSetup();
    return device != nullptr && device->getTypeName() == JackDevice::kTypeName && ! device->isOpen()
        && ! (setup.inputChannels.isZero() && setup.outputChannels.isZero());
}

bool JackReconnect::reopen(const Setup& setup)
{
    auto* type = devices.getCurrentDeviceTypeObject();
    if (type == nullptr || type->getTypeName() != JackDevice::kTypeName)
        return false;
    // While the last scan still lists the set-up's devices, opening the device is the test of whether the
    // server is back: it fails at once without one, and the client it opens is the one the app keeps,
    // where a scan opens one only to close it again.
    const auto lists = [type](bool input, const juce::String& name) {
        return name.isEmpty() || type->getDeviceNames(input).contains(name);
    };
    if (! lists(true, setup.inputDeviceName) || ! lists(false, setup.outputDeviceName))
    {
        type->scanForDevices();
        return false;
    }
    return devices.setAudioDeviceSetup(setup, false).isEmpty();
}
