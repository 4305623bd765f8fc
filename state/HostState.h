#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <functional>
#include <memory>

/** The saved-state blob: the parameter tree with "presetIndex" and "stateVersion" on its root, in the
    framework's XML-in-binary form (magic "VC2!", 32-bit length, single-line XML, zero byte). */
namespace talmo::hoststate
{

inline constexpr int kStateVersion = 1;

/** The largest blob a host's saved state may decode to: a state holds a few kilobytes. */
inline constexpr size_t kMaxStateBytes = 1024 * 1024;

/** Children that other parts of the plug-in add to the root on writing, or read and remove before the tree
    takes the rest on reading. */
using ChildElements = std::function<void(juce::XmlElement& root)>;

/** Writes the tree's current state with the program index. */
void write(juce::AudioProcessorValueTreeState& apvts, int presetIndex, juce::MemoryBlock& dest,
           const ChildElements& addChildren = {});

/** The XML of a blob, or null when it is shorter than 9 bytes, lacks the magic number, holds less text than
    its length field announces (a truncated blob), or does not parse. */
std::unique_ptr<juce::XmlElement> readXml(const void* data, int sizeInBytes);

/** Drops every "value" attribute of the root's "PARAM" children that is not a finite number, so the
    parameter takes its default instead of NaN or infinity. */
void dropNonFiniteValues(juce::XmlElement& root);

/** Adds a "PARAM" child holding the current value for every parameter the root has no child for, so that
    parameter keeps its value (the tree would otherwise give it its default). */
void keepParametersWithoutChild(juce::AudioProcessorValueTreeState& apvts, juce::XmlElement& root);

/** Restores a blob into the tree. False, with nothing changed, when the blob is unreadable or its root is
    not the tree's type (any letter case). presetIndex receives the saved index limited to 0..maxIndex. */
bool read(juce::AudioProcessorValueTreeState& apvts, const void* data, int sizeInBytes, int maxIndex,
          int& presetIndex, const ChildElements& takeChildren = {});

} // namespace talmo::hoststate
