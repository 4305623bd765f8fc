// The stand-alone application: JUCE's stand-alone window and settings with a JACK device of its own that
// follows the JACK server, a settings check at start-up and SIGTERM handled as a quit.

#include "JackDeviceType.h"
#include "JackReconnect.h"
#include "PluginProcessor.h"
#include "SettingsFile.h"
#include "TerminationSignal.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{

/** JUCE's default stand-alone application, whose JACK device hands its MIDI to the processor. */
class TalmoStandaloneApp : public juce::JUCEApplication
{
public:
    TalmoStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        appProperties.setStorageParameters(options);
        // Before the framework first reads the file: one it cannot read safely is moved aside.
        keptSettings = talmo::settingsfile::setAsideIfUnusable(options.getDefaultFile());
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        termination = std::make_unique<TerminationSignal>([this] { systemRequestedQuit(); });
        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour(
            juce::ResizableWindow::backgroundColourId);
        JackDeviceType::install();
        auto* settings = appProperties.getUserSettings();
        if (! settings->containsKey(kAudioSetupKey))
            if (const auto jack = JackDeviceType::firstStartSetup())
                settings->setValue(kAudioSetupKey, jack.get());
        mainWindow = std::make_unique<juce::StandaloneFilterWindow>(getApplicationName(), background, settings, false);
        auto& holder = *mainWindow->getPluginHolder();
        connectJackMidi(holder);
        jackReconnect = std::make_unique<JackReconnect>(holder.deviceManager);
        mainWindow->setVisible(true);
        if (keptSettings != juce::File())
            juce::MessageManager::callAsync([kept = keptSettings] {
                juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "Settings not read",
                                                       talmo::settingsfile::setAsideMessage(kept));
            });
    }

    // Every way out keeps the sound: the window's close button saves it, and so does this for an
    // interrupt (Ctrl+C), SIGTERM or a quit from the message loop, which skip the close button.
    void shutdown() override
    {
        jackReconnect = nullptr;
        if (mainWindow != nullptr)
            mainWindow->getPluginHolder()->savePluginState();
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
        termination = nullptr;
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->getPluginHolder()->savePluginState();

        // A modal dialog (the settings, a file chooser) closes first; the quit is asked again after it.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay(100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    static constexpr const char* kAudioSetupKey = "audioSetup"; // where the framework keeps the device set-up

    static void connectJackMidi(juce::StandalonePluginHolder& holder)
    {
        auto* processor = dynamic_cast<TalmoAudioProcessor*>(holder.processor.get());
        for (auto* type : holder.deviceManager.getAvailableDeviceTypes())
            if (auto* jack = dynamic_cast<JackDeviceType*>(type); jack != nullptr && processor != nullptr)
                processor->cycleMidi.store(&jack->cycleMidi());
    }

    juce::ApplicationProperties appProperties;
    juce::File keptSettings; // where an unusable settings file was moved at start-up
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<JackReconnect> jackReconnect;
    std::unique_ptr<TerminationSignal> termination;
};

} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new TalmoStandaloneApp();
}
