#include "LetterFold.h"

#include <iterator>
#include <vector>

namespace talmo
{

namespace
{
constexpr juce::juce_wchar kFirstFolded = 0xC0;

// Base letters of U+00C0 ... U+017F; the two signs among them (multiplication and division) fold to nothing.
constexpr const char* kBaseLetters[] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",  // U+00C0
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "TH", "SS",  // U+00D0
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",  // U+00E0
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "TH", "Y",   // U+00F0
    "A", "A", "A", "A", "A", "A", "C", "C", "C", "C", "C", "C", "C", "C", "D", "D",   // U+0100
    "D", "D", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "G", "G", "G", "G",   // U+0110
    "G", "G", "G", "G", "H", "H", "H", "H", "I", "I", "I", "I", "I", "I", "I", "I",   // U+0120
    "I", "I", "IJ", "IJ", "J", "J", "K", "K", "K", "L", "L", "L", "L", "L", "L", "L", // U+0130
    "L", "L", "L", "N", "N", "N", "N", "N", "N", "N", "N", "N", "O", "O", "O", "O",   // U+0140
    "O", "O", "OE", "OE", "R", "R", "R", "R", "R", "R", "S", "S", "S", "S", "S", "S", // U+0150
    "S", "S", "T", "T", "T", "T", "T", "T", "U", "U", "U", "U", "U", "U", "U", "U",   // U+0160
    "U", "U", "U", "U", "W", "W", "Y", "Y", "Y", "Z", "Z", "Z", "Z", "Z", "Z", "S",   // U+0170
};
constexpr auto kFoldedCount = static_cast<juce::juce_wchar>(std::size(kBaseLetters));
} // namespace

juce::String foldToBaseLetters(const juce::String& text)
{
    // Built as code points and made a string once: appending to a juce::String one character at a time
    // costs a temporary string each, which a hostile bank's megabyte of name makes seconds.
    std::vector<juce::juce_wchar> out;
    out.reserve(static_cast<size_t>(text.length()) + 1);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c >= kFirstFolded && c < kFirstFolded + kFoldedCount)
            for (const char* base = kBaseLetters[c - kFirstFolded]; *base != 0; ++base)
                out.push_back(static_cast<juce::juce_wchar>(*base));
        else
            out.push_back(c);
    }
    out.push_back(0);
    return juce::String(juce::CharPointer_UTF32(out.data()));
}

} // namespace talmo
