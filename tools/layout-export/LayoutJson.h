#pragma once

// The panel layout as JSON: the positions the artwork scene is built from.

#include <string>

namespace talmo::ui::layout
{

/** Every table of the layout header as one JSON document; the same bytes for the same layout. */
std::string layoutJson();

} // namespace talmo::ui::layout
