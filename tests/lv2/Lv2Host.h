#pragma once

#include <lilv/lilv.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace talmo::test
{

/** A minimal LV2 host on liblilv: urid map, options and bounded block length, MIDI in, stereo out. */
class Lv2Host
{
public:
    Lv2Host(const std::string& bundlePath, const std::string& pluginUri);
    ~Lv2Host();
    Lv2Host(const Lv2Host&) = delete;
    Lv2Host& operator=(const Lv2Host&) = delete;

    bool found() const { return plugin != nullptr; }
    const LilvPlugin* lilvPlugin() const { return plugin; }
    LilvWorld* lilvWorld() const { return world; }

    /** Instantiates and activates at a rate with a maximum block length. */
    bool instantiate(double sampleRate, int maxBlock);

    /** Queues a MIDI note-on for the next run, at a frame of that block. */
    void noteOn(int frame, int note, int velocity = 100);
    /** Queues a MIDI controller change (channel 1) for the next run, at a frame of that block. */
    void controller(int frame, int number, int value);

    /** Runs one block; the output lands in left/right, and every patch:Set on the plug-in's output updates
        reportedValues(). The same as writeInput, runPlugin and readOutput in turn. */
    void run(int frames);
    void writeInput();
    void runPlugin(int frames);
    void readOutput();

    /** Queues a patch:Get for the next run: for one property by URI, or for every property when empty. */
    void requestValue(const std::string& propertyUri = {});

    /** Queues a patch:Set of a property to a float value for the next run. */
    void setValue(const std::string& propertyUri, float value);

    /** The last value the plug-in reported for each property (patch:Set on its output), by property URI. */
    const std::map<std::string, float>& reportedValues() const { return reported; }
    void forgetReportedValues() { reported.clear(); }

    const std::vector<float>& left() const { return outLeft; }
    const std::vector<float>& right() const { return outRight; }
    float latency() const { return latencyValue; }

    uint32_t map(const char* uri);
    const char* unmap(uint32_t urid) const;

    /** A state as Turtle text, for messages. */
    std::string stateText(const LilvState* state);

    /** The plug-in's presets in the order of their URIs' numbers: (URI, label). */
    std::vector<std::pair<std::string, std::string>> presets() const;

    /** The instance's state through the LV2 state interface; the caller frees it with lilv_state_free. */
    LilvState* saveState();

    /** Restores a state (or a preset loaded with loadPreset) into the instance. */
    void restoreState(const LilvState* state);

    /** A preset's state from the world, by URI; the caller frees it. */
    LilvState* loadPreset(const std::string& uri);

    /** A state from Turtle text (as stateText writes it), or null; the caller frees it. */
    LilvState* stateFromText(const std::string& turtle);

private:
    struct Midi
    {
        int frame;
        unsigned char bytes[3];
    };

    struct Patch
    {
        bool isSet;
        std::string property;
        float value;
    };

    void buildFeatures(double sampleRate, int maxBlock);

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    std::map<std::string, uint32_t> uris;
    std::vector<std::string> names; // by URID - 1
    std::vector<std::vector<float>> controlValues;

    std::vector<float> outLeft, outRight;
    std::vector<uint64_t> atomIn, atomOut; // 8-byte aligned storage
    float latencyValue = -1;
    std::vector<float> controls;
    std::vector<Midi> pending;
    std::vector<Patch> pendingPatches;
    std::map<std::string, float> reported;

    struct Features;
    std::unique_ptr<Features> features;
};

} // namespace talmo::test
