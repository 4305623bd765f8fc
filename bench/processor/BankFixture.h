#pragma once

namespace talmo::bench
{

/** Fills all 100 user slots with distinct full sounds and writes them to the preset folder's bank file. */
void writeFullBank();

} // namespace talmo::bench
