// The stand-alone app's settings file, checked before the framework reads it.
#pragma once

#include <juce_core/juce_core.h>

namespace talmo::settingsfile
{

/** Whether the framework can read the settings file at this path without harm: nothing stands there, or it is
    a regular file within kMaxSettingsFileBytes whose text passes the XML guard and parses to the framework's
    PROPERTIES root, each value holding markup passes the guard as well (the framework parses every value as XML
    again when it saves, and the audio set-up when it starts), and the saved plug-in state is base-64 whose
    count its text can hold. */
bool isUsable(const juce::File& file);

/** Moves an unusable settings file aside, under a name not yet taken beside it, so that the framework starts
    from its defaults. Returns where it was kept; File() when it was usable, missing, or could not be moved. */
juce::File setAsideIfUnusable(const juce::File& file);

/** The one message that says the settings were set aside and where they were kept. */
juce::String setAsideMessage(const juce::File& kept);

} // namespace talmo::settingsfile
