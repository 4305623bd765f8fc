#pragma once

#include <juce_core/juce_core.h>

namespace talmo
{

/** Deepest element nesting that the readers accept; the preset, bank and state documents use two levels. */
inline constexpr int kMaxXmlDepth = 64;

/** Whether a text may be handed to the framework's XML parser. That parser recurses once per nesting level
    and once per entity expansion, so deep nesting or a document type declaration can exhaust the stack.
    Refuses texts whose element nesting exceeds kMaxXmlDepth and texts with any <!...> declaration other than
    comments and CDATA sections, and texts with "<?" anywhere after the first element starts (the parser never
    returns from a processing instruction inside an element that text follows), and texts with an '&' that
    does not start a predefined or numeric character reference closed by ';' (the parser re-parses unknown
    entities as markup and reads past a text that ends inside a hexadecimal one). Says nothing about
    well-formedness: the parser still decides that. */
bool isSafeToParse(const juce::String& text);

} // namespace talmo
