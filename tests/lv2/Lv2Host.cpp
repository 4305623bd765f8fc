/*
 * Plays the host side of LV2 for one plug-in: lilv finds and instantiates it, while the code here
 * supplies the URID map, options, port buffers and messages. Queued notes, controllers and patch
 * messages are packed into the input atom buffer by writeInput, runPlugin renders into the left
 * and right buffers, and readOutput picks reported values from the output atom buffer. The URID
 * map is shared by features, messages and states, so its numbers mean something within one host
 * only. The instantiate call must succeed before blocks are run or states handled, because it
 * creates the instance and the features those calls use.
 */
#include "Lv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

#include <lilv/lilv.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace talmo::test
{

namespace
{
// Size of each atom buffer in bytes, also announced to the plug-in as its sequence size; it makes
// 8192 elements of uint64_t.
constexpr size_t kAtomBytes = 65536;

LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<Lv2Host*>(handle)->map(uri);
}

const char* unmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    return static_cast<Lv2Host*>(handle)->unmap(urid);
}
} // namespace

// Storage behind the feature list. The options and features hold raw pointers to sibling fields,
// so the object stays at one heap address, and as a member it outlives the instance that the
// destructor's body frees.
struct Lv2Host::Features
{
    LV2_URID_Map mapData {};
    LV2_URID_Unmap unmapData {};
    int32_t maxBlock = 0, minBlock = 1, sequenceSize = static_cast<int32_t>(kAtomBytes);
    float rate = 0;
    std::vector<LV2_Options_Option> options;
    LV2_Feature map {}, unmap {}, opts {}, bounded {};
    std::vector<const LV2_Feature*> list;
};

// Loads the one bundle and looks the plug-in up by URI. An unknown URI leaves plugin null, which
// found() reports and instantiate refuses.
Lv2Host::Lv2Host(const std::string& bundlePath, const std::string& pluginUri)
{
    world = lilv_world_new();
    lilv_world_load_specifications(world);
    lilv_world_load_plugin_classes(world);
    LilvNode* bundle = lilv_new_file_uri(world, nullptr, bundlePath.c_str());
    lilv_world_load_bundle(world, bundle);
    lilv_node_free(bundle);

    LilvNode* uri = lilv_new_uri(world, pluginUri.c_str());
    plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
    // Only the lookup key is freed; the plug-in found belongs to the world and stays valid until
    // the world is freed.
    lilv_node_free(uri);
}

// The instance goes before the world that holds its plug-in's data. It is null when instantiate
// was not called or the plug-in refused.
Lv2Host::~Lv2Host()
{
    if (instance != nullptr)
    {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    lilv_world_free(world);
}

// Gives a URI the same number each time it is asked for. Numbers start at 1 because LV2 reserves
// 0: the first URI gets 1 and sits in names[0], the second gets 2 and sits in names[1].
uint32_t Lv2Host::map(const char* uri)
{
    const auto it = uris.find(uri);
    if (it != uris.end())
        return it->second;
    const auto id = static_cast<uint32_t>(uris.size() + 1);
    uris.emplace(uri, id);
    names.emplace_back(uri);
    return id;
}

// Undoes map through names[urid - 1]; 0 and numbers not yet given out yield null.
const char* Lv2Host::unmap(uint32_t urid) const
{
    return urid >= 1 && urid <= names.size() ? names[urid - 1].c_str() : nullptr;
}

// Maps and unmaps through the features, so instantiate comes first. A null from lilv becomes an
// empty string, and lilv's own text is freed after copying.
std::string Lv2Host::stateText(const LilvState* state)
{
    char* text = lilv_state_to_string(world, &features->mapData, &features->unmapData, state, "urn:talmo:state", nullptr);
    std::string result = text != nullptr ? text : "";
    lilv_free(text);
    return result;
}

// Fills the values first, then the options that point at them, then the features that point at the
// options. Changing the options vector after f.opts has taken its data pointer could leave that
// pointer dangling.
void Lv2Host::buildFeatures(double sampleRate, int maxBlock)
{
    features = std::make_unique<Features>();
    auto& f = *features;
    f.mapData = { this, mapUri };
    f.unmapData = { this, unmapUri };
    f.maxBlock = maxBlock;
    f.rate = static_cast<float>(sampleRate);
    const auto intType = map(LV2_ATOM__Int), floatType = map(LV2_ATOM__Float);
    // Each entry carries the address of a Features field, not a copy. The nominal length shares
    // maxBlock, and the zeroed last entry ends the array, as the nullptr ends the feature list
    // below.
    f.options = {
        { LV2_OPTIONS_INSTANCE, 0, map(LV2_PARAMETERS__sampleRate), sizeof(float), floatType, &f.rate },
        { LV2_OPTIONS_INSTANCE, 0, map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intType, &f.maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, map(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intType, &f.minBlock },
        { LV2_OPTIONS_INSTANCE, 0, map(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t), intType, &f.maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, map(LV2_BUF_SIZE__sequenceSize), sizeof(int32_t), intType, &f.sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    f.map = { LV2_URID__map, &f.mapData };
    f.unmap = { LV2_URID__unmap, &f.unmapData };
    f.opts = { LV2_OPTIONS__options, f.options.data() };
    f.bounded = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    f.list = { &f.map, &f.unmap, &f.opts, &f.bounded, nullptr };
}

// Creates the instance, connects its ports by class and activates it. Returns true only if exactly
// two audio ports were met; with another count the instance still exists and the destructor frees
// it.
bool Lv2Host::instantiate(double sampleRate, int maxBlock)
{
    if (plugin == nullptr)
        return false;
    buildFeatures(sampleRate, maxBlock);
    instance = lilv_plugin_instantiate(plugin, sampleRate, features->list.data());
    if (instance == nullptr)
        return false;

    // Buffers are sized only once the plug-in has accepted maxBlock, so a refused length such as
    // -5 never reaches the cast to size_t.
    outLeft.assign(static_cast<size_t>(maxBlock), 0.0f);
    outRight.assign(static_cast<size_t>(maxBlock), 0.0f);
    atomIn.assign(kAtomBytes / sizeof(uint64_t), 0);
    atomOut.assign(kAtomBytes / sizeof(uint64_t), 0);

    LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
    LilvNode* latencyDesignation = lilv_new_uri(world, LV2_CORE__latency);
    LilvNode* designation = lilv_new_uri(world, LV2_CORE__designation);

    const uint32_t n = lilv_plugin_get_num_ports(plugin);
    // One slot per port, addressed by port index. The plug-in keeps pointers into this vector and
    // the buffers above, so none of them may be resized while the instance lives.
    controls.assign(n, 0.0f);
    int audioOuts = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
        const bool isInput = lilv_port_is_a(plugin, port, input);
        // The first audio port by index becomes left, a later one right.
        if (lilv_port_is_a(plugin, port, audio))
            lilv_instance_connect_port(instance, i, (audioOuts++ == 0 ? outLeft : outRight).data());
        else if (lilv_port_is_a(plugin, port, atom))
            lilv_instance_connect_port(instance, i, (isInput ? atomIn : atomOut).data());
        else if (lilv_port_is_a(plugin, port, control))
        {
            // A port without a default leaves def null and its control at 0.
            LilvNode* def = nullptr;
            lilv_port_get_range(plugin, port, &def, nullptr, nullptr);
            if (def != nullptr)
                controls[i] = lilv_node_as_float(def);
            lilv_node_free(def);
            LilvNodes* designations = lilv_port_get_value(plugin, port, designation);
            // The port designated as latency writes to latencyValue, which latency() returns;
            // other control ports use their own slot.
            const bool isLatency = designations != nullptr && lilv_nodes_contains(designations, latencyDesignation);
            lilv_nodes_free(designations);
            lilv_instance_connect_port(instance, i, isLatency ? &latencyValue : &controls[i]);
        }
    }
    for (auto* node : { audio, atom, control, input, latencyDesignation, designation })
        lilv_node_free(node);

    lilv_instance_activate(instance);
    return audioOuts == 2;
}

// 0x90 is note-on for channel 1: note 36 at velocity 100 is queued as the bytes 90 24 64 in hex.
// Queued events are not sorted by frame.
void Lv2Host::noteOn(int frame, int note, int velocity)
{
    pending.push_back({ frame, { 0x90, static_cast<unsigned char>(note), static_cast<unsigned char>(velocity) } });
}

// 0xB0 is a controller change on channel 1: controller 74 at value 0 becomes B0 4A 00 in hex.
void Lv2Host::controller(int frame, int number, int value)
{
    pending.push_back({ frame, { 0xB0, static_cast<unsigned char>(number), static_cast<unsigned char>(value) } });
}

// Rebuilds the input sequence from the queues, MIDI first and then patch messages, empties them,
// and readies the output buffer. An event that no longer fits the capacity is not appended.
void Lv2Host::writeInput()
{
    auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(atomIn.data());
    seq->atom.type = map(LV2_ATOM__Sequence);
    // An atom's size leaves out its own 8-byte header, so an empty sequence has the 8 bytes of its
    // body. One MIDI event adds 16 + 3 bytes, padded to 24, which makes 32.
    seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
    seq->body.unit = 0;
    seq->body.pad = 0;
    const uint32_t capacity = kAtomBytes - sizeof(LV2_Atom);
    const uint32_t midiType = map(LV2_MIDI__MidiEvent);
    for (const auto& m : pending)
    {
        // The MIDI bytes must directly follow the event header, because the append copies header
        // and body as one run of memory.
        struct
        {
            LV2_Atom_Event event;
            unsigned char bytes[8];
        } ev {};
        ev.event.time.frames = m.frame;
        ev.event.body.type = midiType;
        ev.event.body.size = 3;
        std::memcpy(ev.bytes, m.bytes, 3);
        lv2_atom_sequence_append_event(seq, capacity, &ev.event);
    }
    pending.clear();

    for (const auto& p : pendingPatches)
    {
        // Atoms need 8-byte alignment. The largest message here, a Set with property and value,
        // takes 64 of the 256 bytes.
        alignas(8) uint8_t message[256] {};
        LV2_Atom_Forge forge;
        lv2_atom_forge_init(&forge, &features->mapData);
        lv2_atom_forge_set_buffer(&forge, message, sizeof(message));
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_object(&forge, &frame, 0, map(p.isSet ? LV2_PATCH__Set : LV2_PATCH__Get));
        // A Get without a property asks for all values, so the key is left out when the URI is
        // empty.
        if (!p.property.empty())
        {
            lv2_atom_forge_key(&forge, map(LV2_PATCH__property));
            lv2_atom_forge_urid(&forge, map(p.property.c_str()));
        }
        if (p.isSet)
        {
            lv2_atom_forge_key(&forge, map(LV2_PATCH__value));
            lv2_atom_forge_float(&forge, p.value);
        }
        lv2_atom_forge_pop(&forge, &frame);

        struct
        {
            LV2_Atom_Event event;
            uint8_t body[sizeof(message)];
        } ev {};
        // An event ends in the atom header of its body, so the forged message is split: its header
        // goes into the event and the rest right behind it. The append reads only as far as the
        // header's size says.
        std::memcpy(&ev.event.body, message, sizeof(LV2_Atom));
        std::memcpy(ev.body, message + sizeof(LV2_Atom), sizeof(message) - sizeof(LV2_Atom));
        ev.event.time.frames = 0;
        lv2_atom_sequence_append_event(seq, capacity, &ev.event);
    }
    pendingPatches.clear();

    // By LV2 convention the size tells the plug-in how much room it has, and it is overwritten
    // with what was written, so this is reset for each block. Type 0 is no URID map gives out,
    // which lets readOutput recognise an unwritten buffer.
    auto* out = reinterpret_cast<LV2_Atom_Sequence*>(atomOut.data());
    out->atom.type = 0;
    out->atom.size = capacity;
}

// The steps are also public so that a caller can measure runPlugin without the host's own
// allocations.
void Lv2Host::run(int frames)
{
    writeInput();
    runPlugin(frames);
    readOutput();
}

// At most the maxBlock given to instantiate, since the audio buffers are that long.
void Lv2Host::runPlugin(int frames)
{
    lilv_instance_run(instance, static_cast<uint32_t>(frames));
}

void Lv2Host::requestValue(const std::string& propertyUri)
{
    pendingPatches.push_back({ false, propertyUri, 0.0f });
}

void Lv2Host::setValue(const std::string& propertyUri, float value)
{
    pendingPatches.push_back({ true, propertyUri, value });
}

// Keeps the float values of patch:Set objects and skips other events. A later value for a property
// replaces the earlier one, and entries stay until forgetReportedValues.
void Lv2Host::readOutput()
{
    const auto* out = reinterpret_cast<const LV2_Atom_Sequence*>(atomOut.data());
    if (out->atom.type != map(LV2_ATOM__Sequence))
        return;
    const uint32_t object = map(LV2_ATOM__Object), set = map(LV2_PATCH__Set), urid = map(LV2_ATOM__URID),
                   floatType = map(LV2_ATOM__Float);
    LV2_ATOM_SEQUENCE_FOREACH (out, ev)
    {
        if (ev->body.type != object)
            continue;
        const auto* obj = reinterpret_cast<const LV2_Atom_Object*>(&ev->body);
        if (obj->body.otype != set)
            continue;
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        // The zero ends the list of keys; a key the object lacks leaves its pointer null.
        lv2_atom_object_get(obj, map(LV2_PATCH__property), &property, map(LV2_PATCH__value), &value, 0);
        if (property == nullptr || value == nullptr || property->type != urid || value->type != floatType)
            continue;
        const char* uri = unmap(reinterpret_cast<const LV2_Atom_URID*>(property)->body);
        if (uri != nullptr)
            reported[uri] = reinterpret_cast<const LV2_Atom_Float*>(value)->body;
    }
}

} // namespace talmo::test

namespace talmo::test
{

// Needs the plug-in but no instance. It also loads each preset's data into the world, which
// loadPreset relies on.
std::vector<std::pair<std::string, std::string>> Lv2Host::presets() const
{
    std::vector<std::pair<std::string, std::string>> result;
    LilvNode* presetClass = lilv_new_uri(world, LV2_PRESETS__Preset);
    LilvNode* label = lilv_new_uri(world, LILV_NS_RDFS "label");
    LilvNodes* related = lilv_plugin_get_related(plugin, presetClass);
    LILV_FOREACH (nodes, i, related)
    {
        const LilvNode* preset = lilv_nodes_get(related, i);
        // Loads the files the preset refers to, where its label may be, so it precedes the label
        // search.
        lilv_world_load_resource(world, preset);
        LilvNodes* labels = lilv_world_find_nodes(world, preset, label, nullptr);
        const LilvNode* first = labels != nullptr ? lilv_nodes_get_first(labels) : nullptr;
        result.emplace_back(lilv_node_as_uri(preset), first != nullptr ? lilv_node_as_string(first) : "");
        lilv_nodes_free(labels);
    }
    lilv_nodes_free(related);
    lilv_node_free(label);
    lilv_node_free(presetClass);

    // Takes the digits at the end of the URI as a number, so one ending in 2 sorts before one
    // ending in 10, which text order would reverse. A URI without final digits makes std::stoi
    // throw.
    const auto number = [](const std::string& uri) {
        const auto digits = uri.find_last_not_of("0123456789");
        return std::stoi(uri.substr(digits + 1));
    };
    std::sort(result.begin(), result.end(),
              [&](const auto& a, const auto& b) { return number(a.first) < number(b.first); });
    return result;
}

// No port-value callback is passed, so the state holds what the plug-in's state interface stores
// and no control port values.
LilvState* Lv2Host::saveState()
{
    const auto dir = std::filesystem::temp_directory_path().string();
    return lilv_state_new_from_instance(plugin, instance, &features->mapData, dir.c_str(), dir.c_str(), dir.c_str(),
                                        dir.c_str(), nullptr, nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                        features->list.data());
}

// With no callback for port values, only the plug-in's state interface is restored and the control
// slots stay as they are.
void Lv2Host::restoreState(const LilvState* state)
{
    lilv_state_restore(state, instance, nullptr, nullptr, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                       features->list.data());
}

// Reads from data already in the world, so take the URI from presets(), which loads it.
LilvState* Lv2Host::loadPreset(const std::string& uri)
{
    LilvNode* node = lilv_new_uri(world, uri.c_str());
    LilvState* state = lilv_state_new_from_world(world, &features->mapData, node);
    lilv_node_free(node);
    return state;
}

// URIs in the text get this host's numbers, which is how a state passes between hosts. Needs the
// features from instantiate.
LilvState* Lv2Host::stateFromText(const std::string& turtle)
{
    return lilv_state_new_from_string(world, &features->mapData, turtle.c_str());
}

} // namespace talmo::test
