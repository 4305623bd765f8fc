// TALMO in Ardour, headless: a session with one MIDI track whose instrument is the LV2 bundle by URI, exported
// with ardour7-export on the "None (Dummy)" backend and compared with talmo-render.
#include "ParamTable.h"
#include "PluginProcessor.h"
#include "state/HostState.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int kRate = 48000;
constexpr double kNoteSeconds[] = { 1.0, 3.0, 5.0, 7.0 }; // the notes region.lua writes
constexpr int kAutomatedNote = 3;                          // master is at -24 dB from 6 s on

struct Channels
{
    std::vector<float> left, right;
};

Channels readWav(const fs::path& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(new juce::FileInputStream(juce::File(file.string())), true));
    Channels c;
    if (reader == nullptr || reader->numChannels != 2 || reader->sampleRate != kRate)
        return c;
    juce::AudioBuffer<float> buffer(2, static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    c.left.assign(buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());
    c.right.assign(buffer.getReadPointer(1), buffer.getReadPointer(1) + buffer.getNumSamples());
    return c;
}

std::string contentOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

float peakDb(const Channels& c, size_t from, size_t count)
{
    float peak = 0;
    for (size_t i = from; i < std::min(from + count, c.left.size()); ++i)
        peak = std::max({ peak, std::fabs(c.left[i]), std::fabs(c.right[i]) });
    return 20.0f * std::log10(peak);
}

struct SavedState
{
    std::map<std::string, float> values;
    int presetIndex = -1;
};

/** The plug-in state in the session's newest saved state folder of the plug-in. */
SavedState savedPluginState(const fs::path& session)
{
    fs::path newest;
    int newestNumber = -1;
    for (const auto& entry : fs::recursive_directory_iterator(session / "plugins"))
    {
        const auto name = entry.path().parent_path().filename().string();
        if (entry.path().filename() != "state.ttl" || name.rfind("state", 0) != 0)
            continue;
        const int number = std::atoi(name.c_str() + 5);
        if (number > newestNumber)
            newestNumber = number, newest = entry.path();
    }
    std::smatch match;
    const auto text = contentOf(newest);
    SavedState state;
    if (!std::regex_search(text, match, std::regex(":StateString> \"([^\"]+)\"")))
        return state;
    juce::MemoryBlock blob;
    blob.fromBase64Encoding(juce::String(match[1].str()));
    const auto xml = talmo::hoststate::readXml(blob.getData(), static_cast<int>(blob.getSize()));
    if (xml == nullptr)
        return state;
    state.presetIndex = xml->getIntAttribute("presetIndex", -1);
    for (const auto* param : xml->getChildWithTagNameIterator("PARAM"))
        state.values[param->getStringAttribute("id").toStdString()] = static_cast<float>(param->getDoubleAttribute("value"));
    return state;
}

/** Runs a command with Ardour's environment: the test's HOME, our bundle on the LV2 path, no display. */
class ArdourRun
{
public:
    static fs::path root;

    static std::string environment()
    {
        const auto bundles = fs::path(TALMO_LV2_BUNDLE).parent_path().parent_path();
        // With DISPLAY unset the framework tries ":0", which may be another test's server that goes away
        // mid-export; a name that cannot be a display keeps the plug-in headless.
        return "env -u XDG_CONFIG_HOME DISPLAY=:none HOME='" + (root / "home").string() + "' LV2_PATH='" +
               bundles.string() + ":/usr/lib/lv2' TALMO_SESSION='" + (root / "kick").string() +
               "' TALMO_URI='" TALMO_LV2_URI "' ";
    }

    /** Runs and returns the exit status; the output goes to a log beside the session. */
    static int run(const std::string& command, const std::string& log)
    {
        const auto line = environment() + command + " > '" + (root / log).string() + "' 2>&1";
        return std::system(line.c_str());
    }

    static std::string script(const char* name) { return std::string("ardour7-lua '") + TALMO_ARDOUR_SCRIPTS + "/" + name + "'"; }
};

fs::path ArdourRun::root;
} // namespace

class ArdourSession : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ArdourRun::root = fs::temp_directory_path() / ("talmo-ardour-" + std::to_string(getpid()));
        fs::create_directories(ArdourRun::root / "home/.config/ardour7");
        // Debian's Ardour hides its dummy backend unless the user's configuration shows it.
        std::ofstream(ArdourRun::root / "home/.config/ardour7/config")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ardour>\n  <Config>\n"
               "    <Option name=\"hide-dummy-backend\" value=\"0\"/>\n  </Config>\n</Ardour>\n";

        const auto render = [](const std::string& extra, const char* file) {
            const auto command = std::string("'") + TALMO_RENDER_BINARY +
                                 "' --preset 0 --set st_width=0 --hits 1,3,5,7 --seconds 8 --rate 48000 --bits 32f " +
                                 extra + " -o '" +
                                 (ArdourRun::root / file).string() + "'";
            return ArdourRun::run(command, std::string(file) + ".log");
        };
        ready = ArdourRun::run(ArdourRun::script("session.lua"), "session.log") == 0 &&
                ArdourRun::run(ArdourRun::script("region.lua"), "region.log") == 0 &&
                ArdourRun::run(exportCommand("first.wav"), "first.log") == 0 &&
                ArdourRun::run(ArdourRun::script("reopen.lua"), "reopen.log") == 0 &&
                ArdourRun::run(exportCommand("reopened.wav"), "reopened.log") == 0 &&
                render("", "reference.wav") == 0 && render("--set master=-24", "reference-24.wav") == 0;
        reopenedState = savedPluginState(ArdourRun::root / "kick");
        first = readWav(ArdourRun::root / "first.wav");
        reference = readWav(ArdourRun::root / "reference.wav");
        quieter = readWav(ArdourRun::root / "reference-24.wav");
    }

    static void TearDownTestSuite()
    {
        if (!::testing::UnitTest::GetInstance()->Failed())
            fs::remove_all(ArdourRun::root);
    }

    void SetUp() override
    {
        ASSERT_TRUE(ready) << "the session or a render failed; logs in " << ArdourRun::root;
        ASSERT_FALSE(first.left.empty());
        ASSERT_FALSE(reference.left.empty());
    }

    static std::string exportCommand(const char* file)
    {
        return "ardour7-export -b float -o '" + (ArdourRun::root / file).string() + "' '" +
               (ArdourRun::root / "kick").string() + "' kick";
    }

    static size_t noteSample(int note) { return static_cast<size_t>(kNoteSeconds[note] * kRate); }

    static inline bool ready = false;
    static inline Channels first, reference, quieter;
    static inline SavedState reopenedState; // as the reopened session left it
};

TEST_F(ArdourSession, EveryKickStartsOnItsNotesSample)
{
    // The session starts at 0 and Ardour compensates the plug-in's latency: kick n starts at its note's
    // sample, where the output jumps from the previous kick's faint tail to the new attack.
    for (int note = 0; note < 4; ++note)
    {
        const size_t at = noteSample(note);
        ASSERT_LT(at, first.left.size());
        const float before = std::max(std::fabs(first.left[at - 1]), std::fabs(first.left[at - 2]));
        EXPECT_GT(std::fabs(first.left[at]), 100.0f * before + 1e-4f) << "note " << note;
        for (size_t i = at - 64; i < at - 1; ++i)
            ASSERT_LT(std::fabs(first.left[i]), 0.01f) << "note " << note << " starts early, at " << i;
    }
}

TEST_F(ArdourSession, KickPeaksMatchTalmoRenderAndTheMasterAutomationShows)
{
    const size_t window = kRate / 2;
    for (int note = 0; note < 4; ++note)
    {
        // talmo-render's files start at the first hit.
        const size_t at = noteSample(note), inReference = at - noteSample(0);
        const auto& expected = note == kAutomatedNote ? quieter : reference;
        EXPECT_NEAR(peakDb(first, at, window), peakDb(expected, inReference, window), 0.1) << "note " << note;
    }
    EXPECT_NEAR(peakDb(first, noteSample(kAutomatedNote), window) - peakDb(first, noteSample(0), window),
                peakDb(quieter, 0, window) - peakDb(reference, 0, window), 0.1);
    EXPECT_LT(peakDb(first, noteSample(kAutomatedNote), window), peakDb(first, noteSample(0), window) - 20.0f);
}

TEST_F(ArdourSession, ASavedAndReopenedSessionRendersBitIdentically)
{
    // The samples, bit for bit; the files differ only in the time stamp of their PEAK chunks. The session's
    // widener is off (its free-running LFO would make any two exports differ).
    ASSERT_EQ(reopenedState.values.count("st_width"), 1u) << "the session holds no readable plug-in state";
    EXPECT_EQ(reopenedState.values.at("st_width"), 0.0f);
    const auto again = readWav(ArdourRun::root / "reopened.wav");
    ASSERT_EQ(again.left.size(), first.left.size());
    EXPECT_EQ(std::memcmp(again.left.data(), first.left.data(), first.left.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(again.right.data(), first.right.data(), first.right.size() * sizeof(float)), 0);
}

TEST_F(ArdourSession, ArdourOffersTheFactoryProgramsAsPresets)
{
    const auto log = contentOf(ArdourRun::root / "session.log");
    EXPECT_NE(log.find("preset listed|HARD TECHNO / WAREHOUSE HAMMER"), std::string::npos) << log;
    EXPECT_NE(log.find("preset listed|LO-FI / LAST TAL"), std::string::npos) << log;
    EXPECT_NE(log.find("preset absent|USER / EMPTY 001"), std::string::npos) << log;
}


TEST_F(ArdourSession, APresetAndValuesSetThroughArdourAreThePlugInsOwn)
{
    constexpr int kProgram = 1; // "HARD TECHNO / BUNKER PRESSURE"
    const std::vector<std::pair<const char*, double>> table { { "l1_tune", 61.25 }, { "l2_decay", 0.2 },
                                                              { "od_mode", 2 },     { "l3_mute", 1 },
                                                              { "eq_low", -3.5 },   { "master", -6 } };
    std::string pairs;
    for (const auto& [id, value] : table)
        pairs += std::string(id) + "=" + std::to_string(value) + " ";
    const auto command = "TALMO_PRESET='HARD TECHNO / BUNKER PRESSURE' TALMO_VALUES='" + pairs + "' " +
                         ArdourRun::script("values.lua");
    ASSERT_EQ(ArdourRun::run(command, "values.log"), 0);

    std::map<std::string, double> shown;
    std::istringstream log(contentOf(ArdourRun::root / "values.log"));
    for (std::string line; std::getline(log, line);)
    {
        std::istringstream words(line);
        std::string tag, id;
        double value = 0;
        if (words >> tag >> id >> value && tag == "value")
            shown[id] = value;
    }

    // The plug-in's side: a processor given the same program and values, the values the way the LV2 wrapper
    // passes a host's on.
    TalmoAudioProcessor processor;
    processor.setCurrentProgram(kProgram);
    for (const auto& [id, value] : table)
    {
        auto* param = processor.apvts.getParameter(id);
        param->setValueNotifyingHost(param->convertTo0to1(static_cast<float>(value)));
    }
    const auto plain = processor.currentParams();
    const auto saved = savedPluginState(ArdourRun::root / "kick");
    ASSERT_EQ(saved.values.size(), talmo::allParams().size()) << "the session holds no readable plug-in state";
    EXPECT_EQ(saved.presetIndex, kProgram);
    for (const auto& [id, value] : table)
        EXPECT_EQ(static_cast<float>(shown[id]), static_cast<float>(value)) << id << " as Ardour's control reads it back";
    for (const auto& row : talmo::allParams())
        EXPECT_EQ(saved.values.at(row.id), plain(row.id)) << row.id << " in the plug-in state Ardour saved";
}
