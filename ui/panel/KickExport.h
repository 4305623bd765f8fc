#pragma once

// "Export kick as WAV...": a save chooser, then the current kick's file written where it was asked to go.

#include "state/FileActions.h"
#include "ui/panel/KickFileCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace talmo::panel
{

inline constexpr const char* kKickRenderError = "The kick could not be rendered.";

/** The file the chooser suggests: "<preset>.wav" in the user's music folder (home when there is none). */
juce::File suggestedKickFile(const PresetManager& presets);

/** Copies the rendered file to the chosen one (".wav" added when it has another extension), through a
    temporary file. Nothing for a cancelled chooser (an empty file); kKickRenderError when the render failed,
    fileactions::kWriteError when the file could not be written. True when written. */
bool writeKickFile(const juce::File& rendered, const juce::File& chosen, const fileactions::MessageSink& sink);

/** Starts the render of the current sound and launches the save chooser into holder, as the preset export
    does (the desktop's chooser where installed, else the framework's inside parent); the file is written once
    both the render and the choice are done, failures shown in warningBox(). */
void launchKickExport(PresetManager& presets, KickFileCache& cache, std::unique_ptr<juce::FileChooser>& holder,
                      juce::Component& parent);

} // namespace talmo::panel
