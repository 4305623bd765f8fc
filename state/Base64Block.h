#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace talmo
{

/** Decodes the framework's base-64 form of a memory block (MemoryBlock::toBase64Encoding: the byte count in
    decimal, '.', then the characters). False, with dest emptied, unless the count is plain decimal digits, at
    most maxBytes, and no more than the characters after the dot can carry: a count that is negative, overflows
    or announces more than the text holds would otherwise size the block from it. */
bool decodeBase64Block(juce::StringRef text, juce::MemoryBlock& dest, size_t maxBytes);

} // namespace talmo
