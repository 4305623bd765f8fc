#pragma once

#include "RenderCommand.h"
#include "RenderOptions.h"

namespace talmo::cli
{

/** talmo-render --match: reads the reference, searches for the closest sound, writes the matched render (-o)
    and the preset file (--save-preset) and reports the distances, pitches and time. Returns the exit code:
    0, or kExitInterrupted when Ctrl+C stopped the search (the best so far is then written all the same). */
int runMatch(const Options& options, CommandIo& io);

} // namespace talmo::cli
