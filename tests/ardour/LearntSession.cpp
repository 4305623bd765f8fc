/*
 * Adds a child element to the plug-in state inside a session's text, and builds a small MIDI file,
 * both as byte strings in memory. addToVst3State decodes the first base 64 chunk, splits the
 * preset into its chunks, passes the component chunk through addToBlob and rebuilds the preset
 * with new offsets. It writes to the session text only as its last step, so a false return leaves
 * that text as it was. midiFile shares nothing with that path: it collects events, sorts them by
 * tick and writes them with delta times.
 */
#include "LearntSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <regex>

namespace talmo::test
{

namespace
{
// A VST3 preset: "VST3", version, class identifier (32 characters), the chunk list's offset; the chunks; the
// list: "List", count, and per chunk its identifier, offset and size. Numbers are little-endian.
constexpr size_t kHeaderBytes = 48;
constexpr size_t kListOffsetAt = 40;
constexpr size_t kEntryBytes = 20;
constexpr const char* kComponentChunk = "Comp";

// Goes from the highest byte down, so 30 00 00 00 in hex gives 48. The uint8_t cast stops a byte
// of 0x80 or more from being sign-extended over the others. Callers check the bounds first.
template <typename Int>
Int readLe(const std::string& bytes, size_t at)
{
    Int value = 0;
    for (size_t i = sizeof(Int); i-- > 0;)
        value = static_cast<Int>((value << 8) | static_cast<uint8_t>(bytes[at + i]));
    return value;
}

template <typename Int>
void appendLe(std::string& bytes, Int value)
{
    for (size_t i = 0; i < sizeof(Int); ++i)
        bytes += static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xff);
}

/** The plug-in's blob ("VC2!", length, XML) with the child added, and what followed it left as it was. */
bool addToBlob(std::string& component, const juce::XmlElement& child)
{
    // The eight bytes of magic and length must be present before the length at 4 can be read.
    if (component.size() < 8 || component.compare(0, 4, "VC2!") != 0)
        return false;
    const auto length = readLe<uint32_t>(component, 4);
    if (8 + static_cast<size_t>(length) > component.size())
        return false;
    auto root = juce::parseXML(juce::String::fromUTF8(component.data() + 8, static_cast<int>(length)).trimEnd());
    if (root == nullptr)
        return false;
    // The root takes ownership of the element it is given, so it gets a copy and the caller keeps
    // its own.
    root->addChildElement(new juce::XmlElement(child));
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*root, blob);
    // copyXmlToBinary writes a new magic and length itself, so the old header goes together with
    // the old XML.
    component = std::string(static_cast<const char*>(blob.getData()), blob.getSize()) + component.substr(8 + length);
    return true;
}

struct Chunk
{
    std::string id, data;
};
} // namespace

bool addToVst3State(std::string& sessionFile, const juce::XmlElement& child)
{
    std::smatch match;
    // The match refers into sessionFile, which must stay unchanged until the replacement at the
    // end uses its position.
    if (!std::regex_search(sessionFile, match, std::regex("<chunk>([^<]+)</chunk>")))
        return false;
    juce::MemoryOutputStream decoded;
    if (!juce::Base64::convertFromBase64(decoded, match[1].str()))
        return false;
    const std::string preset(static_cast<const char*>(decoded.getData()), decoded.getDataSize());
    if (preset.size() < kHeaderBytes || preset.compare(0, 4, "VST3") != 0)
        return false;
    const auto list = static_cast<size_t>(readLe<int64_t>(preset, kListOffsetAt));
    if (list + 8 > preset.size() || preset.compare(list, 4, "List") != 0)
        return false;
    const auto count = static_cast<size_t>(readLe<int32_t>(preset, list + 4));
    // The whole table must fit before the loop reads it: two chunks need 8 + 2 * 20 = 48 bytes
    // from the start of the list.
    if (list + 8 + count * kEntryBytes > preset.size())
        return false;

    std::vector<Chunk> chunks;
    bool changed = false;
    for (size_t i = 0; i < count; ++i)
    {
        // Within an entry the identifier is at 0, the offset at 4 and the size at 12.
        const auto entry = list + 8 + i * kEntryBytes;
        const auto offset = static_cast<size_t>(readLe<int64_t>(preset, entry + 4));
        const auto size = static_cast<size_t>(readLe<int64_t>(preset, entry + 12));
        if (offset + size > preset.size())
            return false;
        Chunk chunk { preset.substr(entry, 4), preset.substr(offset, size) };
        if (chunk.id == kComponentChunk)
            changed = addToBlob(chunk.data, child);
        chunks.push_back(std::move(chunk));
    }
    if (!changed)
        return false;

    // The first 40 bytes are kept as they are. The list's offset comes next, but is known only
    // once all chunks are laid out, so body and entries grow separately.
    std::string rebuilt = preset.substr(0, kListOffsetAt);
    std::string body, entries;
    for (const auto& chunk : chunks)
    {
        entries += chunk.id;
        // The body's size before the append is where this chunk starts: the first at 48, and after
        // one of 100 bytes the next at 148.
        appendLe<int64_t>(entries, static_cast<int64_t>(kHeaderBytes + body.size()));
        appendLe<int64_t>(entries, static_cast<int64_t>(chunk.data.size()));
        body += chunk.data;
    }
    appendLe<int64_t>(rebuilt, static_cast<int64_t>(kHeaderBytes + body.size()));
    rebuilt += body + "List";
    appendLe<int32_t>(rebuilt, static_cast<int32_t>(chunks.size()));
    rebuilt += entries;

    const auto encoded = juce::Base64::toBase64(rebuilt.data(), rebuilt.size()).toStdString();
    // Only the captured text is replaced, so the tags around it stay.
    sessionFile.replace(static_cast<size_t>(match.position(1)), static_cast<size_t>(match.length(1)), encoded);
    return true;
}

std::string midiFile(const std::vector<int>& noteBeats, const std::vector<ControllerEvent>& controllers, int endBeat)
{
    std::vector<std::pair<int, std::string>> events; // tick, bytes
    for (const int beat : noteBeats)
    {
        // The braces build the string from single characters, which keeps the zero byte in the
        // note-off. Beat 2 starts at tick 3840 and ends at 4320.
        events.push_back({ beat * kTicksPerBeat, std::string { '\x90', 36, 100 } });
        events.push_back({ beat * kTicksPerBeat + kTicksPerBeat / 4, std::string { '\x80', 36, 0 } });
    }
    for (const auto& c : controllers)
        events.push_back({ c.tick, std::string { '\xb0', static_cast<char>(c.number), static_cast<char>(c.value) } });
    // Delta times can't be negative, so the events must be in order. At equal ticks the stable
    // sort keeps notes ahead of controllers, as they were added.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const auto bigEndian = [](uint32_t value, int bytes) {
        std::string out;
        for (int i = bytes - 1; i >= 0; --i)
            out += static_cast<char>((value >> (8 * i)) & 0xff);
        return out;
    };
    // Seven bits per byte, highest first, with the top bit set on all but the last: 480 becomes
    // 0x83 0x60, and 0 is a single zero byte.
    const auto quantity = [](uint32_t value) { // a variable-length quantity
        std::string out(1, static_cast<char>(value & 0x7f));
        while ((value >>= 7) != 0)
            out.insert(out.begin(), static_cast<char>((value & 0x7f) | 0x80));
        return out;
    };
    std::string track;
    int now = 0;
    for (const auto& [tick, bytes] : events)
    {
        track += quantity(static_cast<uint32_t>(tick - now)) + bytes;
        now = tick;
    }
    // When the last event lies past endBeat the difference is negative, and the track ends right
    // at that event.
    track += quantity(static_cast<uint32_t>(std::max(endBeat * kTicksPerBeat - now, 0))) + std::string { '\xff', 0x2f, 0x00 };
    return "MThd" + bigEndian(6, 4) + bigEndian(0, 2) + bigEndian(1, 2) + bigEndian(kTicksPerBeat, 2) + "MTrk" +
           bigEndian(static_cast<uint32_t>(track.size()), 4) + track;
}

} // namespace talmo::test
