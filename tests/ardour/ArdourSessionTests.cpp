// TALMO in Ardour, headless: a session with one MIDI track whose instrument is the LV2 bundle by URI or the
// VST3 bundle by name, exported with ardour7-export on the "None (Dummy)" backend and compared with talmo-render.
#include "LearntSession.h"
#include "ParamTable.h"
#include "PluginProcessor.h"
#include "state/HostState.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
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
#include <system_error>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int kRate = 48000;
constexpr double kNoteSeconds[] = { 1.0, 3.0, 5.0, 7.0 }; // the notes region.lua writes
constexpr int kAutomatedNote = 3;                          // master is at -24 dB from 6 s on
constexpr int kRampFrom = 283200, kRampTo = 288000;        // master's automated fall, 5.9 s to 6 s, in samples
// Ardour evaluates a plug-in's automation once per process cycle (1024 samples here), at a position that varies
// by some samples from one export to the next on a loaded machine: the values the plug-in receives on the
// ramp, and so its output there until master's smoothing settles, may differ between two exports of one
// session. Around the ramp two exports agree in level; everywhere else bit for bit.
constexpr size_t kHostTimedFrom = kRampFrom - 2 * 1024, kHostTimedTo = kRampTo + kRate / 5;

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

float rmsDb(const Channels& c, size_t from, size_t count)
{
    double sum = 0;
    const size_t end = std::min(from + count, c.left.size());
    for (size_t i = from; i < end; ++i)
        sum += static_cast<double>(c.left[i]) * c.left[i] + static_cast<double>(c.right[i]) * c.right[i];
    return 10.0f * static_cast<float>(std::log10(sum / (2.0 * static_cast<double>(std::max<size_t>(end - from, 1)))));
}

struct SavedState
{
    std::map<std::string, float> values;
    int presetIndex = -1;
};

SavedState stateOfBlob(const juce::MemoryBlock& blob, size_t offset)
{
    SavedState state;
    if (blob.getSize() <= offset)
        return state;
    const auto xml = talmo::hoststate::readXml(static_cast<const char*>(blob.getData()) + offset,
                                               static_cast<int>(blob.getSize() - offset));
    if (xml == nullptr)
        return state;
    state.presetIndex = xml->getIntAttribute("presetIndex", -1);
    for (const auto* param : xml->getChildWithTagNameIterator("PARAM"))
        state.values[param->getStringAttribute("id").toStdString()] = static_cast<float>(param->getDoubleAttribute("value"));
    return state;
}

/** A number as text that reads back as the same float. */
std::string exactly(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

/** The first group of the pattern in the text, or an empty string. */
std::string found(const std::string& text, const std::regex& pattern)
{
    std::smatch match;
    return std::regex_search(text, match, pattern) ? match[1].str() : std::string();
}

/** The numbers a script printed on lines "TAG ID V ...", by ID. */
std::map<std::string, double> printed(const std::string& log, const std::string& wantedTag)
{
    std::map<std::string, double> shown;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string tag, id;
        double value = 0;
        if (words >> tag >> id >> value && tag == wantedTag)
            shown[id] = value;
    }
    return shown;
}

/** The control names a script printed on lines "loaded ID V NAME", by ID. */
std::map<std::string, std::string> printedNames(const std::string& log)
{
    std::map<std::string, std::string> names;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string tag, id, value, name;
        if (words >> tag >> id >> value && tag == "loaded" && std::getline(words >> std::ws, name))
            names[id] = name;
    }
    return names;
}

/** Runs a command with Ardour's environment: the test's HOME, the format's plug-in, no display. */
class ArdourRun
{
public:
    fs::path root;
    std::string formatEnvironment;

    std::string environment() const
    {
        // With DISPLAY unset the framework tries ":0", which may be another test's server that goes away
        // mid-export; a name that cannot be a display keeps the plug-in headless.
        return "env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME DISPLAY=:none HOME='" + (root / "home").string() +
               "' TALMO_SESSION='" + (root / "kick").string() + "' TALMO_SCRIPTS='" TALMO_ARDOUR_SCRIPTS "' " +
               formatEnvironment;
    }

    /** Runs and returns the exit status; the output goes to a log beside the session. Ardour's export can
        deadlock on a loaded machine (its butler waits for the process lock the export thread holds): a run
        that hangs is ended after kSecondsPerRun, and only a hang is tried once more, with a line in the log. */
    int run(const std::string& command, const std::string& log) const
    {
        constexpr int kSecondsPerRun = 90, kTimedOut = 124;
        const auto path = (root / log).string();
        const auto line = "timeout -k 5 " + std::to_string(kSecondsPerRun) + " " + environment() + command;
        const auto attempt = [&](const char* redirect) {
            const int status = std::system((line + " " + redirect + " '" + path + "' 2>&1").c_str());
            return WIFEXITED(status) ? WEXITSTATUS(status) : status;
        };
        const int status = attempt(">");
        if (status != kTimedOut)
            return status;
        std::system(("echo '--- hung for " + std::to_string(kSecondsPerRun) + " s, run again' >> '" + path + "'").c_str());
        return attempt(">>");
    }

    static std::string script(const char* name) { return std::string("ardour7-lua '") + TALMO_ARDOUR_SCRIPTS + "/" + name + "'"; }
};

/** What differs between the formats: how Ardour finds the bundle, the units of its controls, where the
    session keeps the plug-in's state. */
struct Lv2
{
    static constexpr const char* kName = "Lv2";
    static constexpr bool kListsUserSlots = false;        // the LV2 presets are the factory programs
    static constexpr bool kControlsReadThePlugIn = false; // Ardour 7.3 never shows an LV2 property's value

    static std::string environment()
    {
        const auto bundles = fs::path(TALMO_LV2_BUNDLE).parent_path().parent_path();
        return "LV2_PATH='" + bundles.string() + ":/usr/lib/lv2' TALMO_FORMAT=LV2 TALMO_PLUGIN='" TALMO_LV2_URI "' ";
    }

    static bool install(const ArdourRun&) { return true; }

    /** A control's value for a plain parameter value: the LV2 controls take plain values. */
    static double control(const juce::RangedAudioParameter&, float plain) { return plain; }

    /** The plug-in state in the session's newest saved state folder of the plug-in. */
    static SavedState saved(const fs::path& session)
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
        // The framework's own base-64 form ("count.chars").
        juce::MemoryBlock blob;
        blob.fromBase64Encoding(juce::String(found(contentOf(newest), std::regex(":StateString> \"([^\"]+)\""))));
        return stateOfBlob(blob, 0);
    }
};

struct Vst3
{
    static constexpr const char* kName = "Vst3";
    static constexpr bool kListsUserSlots = true; // a VST3 program list holds every program
    static constexpr bool kControlsReadThePlugIn = true;
    static constexpr const char* kScanner = "/usr/lib/ardour7/ardour-vst3-scanner"; // Debian's
    static constexpr size_t kPresetHeaderBytes = 48; // "VST3", version, class identifier, list offset

    /** The plug-in by name; its controls by index, in the table's order. */
    static std::string environment()
    {
        std::string ids;
        for (const auto& row : talmo::allParams())
            ids += std::string(row.id) + " ";
        return "TALMO_FORMAT=VST3 TALMO_PLUGIN=TALMO TALMO_IDS='" + ids + "' ";
    }

    static fs::path bundle() { return fs::path(TALMO_VST3_MODULE).parent_path().parent_path().parent_path(); }

    /** A copy of the bundle in the test's ~/.vst3, in the scanner's cache there. */
    static bool install(const ArdourRun& ardour)
    {
        const auto copy = ardour.root / "home/.vst3" / bundle().filename();
        std::error_code failed;
        fs::create_directories(copy.parent_path(), failed);
        fs::copy(bundle(), copy, fs::copy_options::recursive, failed);
        // Ardour skips a cache entry whose module is not older than the cache file by a whole second.
        const auto module = copy / fs::path(TALMO_VST3_MODULE).lexically_relative(bundle());
        fs::last_write_time(module, fs::file_time_type::clock::now() - std::chrono::minutes(1), failed);
        const auto scan = std::string("LD_LIBRARY_PATH=/usr/lib/ardour7 ") + kScanner + " -q '" + copy.string() + "'";
        return !failed && ardour.run(scan, "scan.log") == 0;
    }

    /** A control's value for a plain parameter value: the VST3 controls take normalised values. */
    static double control(const juce::RangedAudioParameter& param, float plain) { return param.convertTo0to1(plain); }

    /** The plug-in state the session file holds: a VST3 preset whose component state is the plug-in's blob. */
    static SavedState saved(const fs::path& session)
    {
        juce::MemoryOutputStream blob;
        juce::Base64::convertFromBase64(blob, found(contentOf(session / "kick.ardour"), std::regex("<chunk>([^<]+)</chunk>")));
        return stateOfBlob(blob.getMemoryBlock(), kPresetHeaderBytes);
    }
};

/** The values of a program (and then of the given plain values) as the plug-in holds them. */
struct PlugInSide
{
    TalmoAudioProcessor processor;

    explicit PlugInSide(int program) { processor.setCurrentProgram(program); }

    juce::RangedAudioParameter& param(const char* id) { return *processor.apvts.getParameter(id); }
};

constexpr int kProgram = 1; // chosen in Ardour's list by its label
constexpr const char* kProgramLabel = "HARD TECHNO / BUNKER PRESSURE";
const std::vector<std::pair<const char*, double>> kValues { { "l1_tune", 61.25 }, { "l2_decay", 0.2 },
                                                            { "od_mode", 2 },     { "l3_mute", 1 },
                                                            { "eq_low", -3.5 },   { "master", -6 } };
} // namespace

template <typename Format>
class ArdourSession : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ardour.root = fs::temp_directory_path() / ("talmo-ardour-" + std::string(Format::kName) + "-" +
                                                   std::to_string(getpid()));
        ardour.formatEnvironment = Format::environment();
        fs::create_directories(ardour.root / "home/.config/ardour7");
        // Debian's Ardour hides its dummy backend unless the user's configuration shows it.
        std::ofstream(ardour.root / "home/.config/ardour7/config")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ardour>\n  <Config>\n"
               "    <Option name=\"hide-dummy-backend\" value=\"0\"/>\n  </Config>\n</Ardour>\n";

        const auto render = [](const std::string& extra, const char* file) {
            const auto command = std::string("'") + TALMO_RENDER_BINARY +
                                 "' --preset 0 --set st_width=0 --hits 1,3,5,7 --seconds 8 --rate 48000 --bits 32f " +
                                 extra + " -o '" +
                                 (ardour.root / file).string() + "'";
            return ardour.run(command, std::string(file) + ".log");
        };
        PlugInSide program0(0);
        const auto control = [&program0](const char* id, float plain) {
            return exactly(Format::control(program0.param(id), plain));
        };
        const auto session = "TALMO_WIDTH_OFF=" + control("st_width", 0) + " TALMO_MASTER_LOUD=" +
                             control("master", -1) + " TALMO_MASTER_QUIET=" + control("master", -24) +
                             " TALMO_RAMP_FROM=" + std::to_string(kRampFrom) + " TALMO_RAMP_TO=" + std::to_string(kRampTo) + " ";
        ready = Format::install(ardour) && ardour.run(session + ArdourRun::script("session.lua"), "session.log") == 0 &&
                ardour.run(ArdourRun::script("region.lua"), "region.log") == 0 &&
                ardour.run(exportCommand("first.wav"), "first.log") == 0 &&
                ardour.run(ArdourRun::script("reopen.lua"), "reopen.log") == 0 &&
                ardour.run(exportCommand("reopened.wav"), "reopened.log") == 0 &&
                render("", "reference.wav") == 0 && render("--set master=-24", "reference-24.wav") == 0;
        reopenedState = Format::saved(ardour.root / "kick");
        first = readWav(ardour.root / "first.wav");
        reference = readWav(ardour.root / "reference.wav");
        quieter = readWav(ardour.root / "reference-24.wav");
    }

    static void TearDownTestSuite()
    {
        if (!::testing::UnitTest::GetInstance()->Failed())
            fs::remove_all(ardour.root);
    }

    void SetUp() override
    {
        ASSERT_TRUE(ready) << "the session or a render failed; logs in " << ardour.root;
        ASSERT_FALSE(first.left.empty());
        ASSERT_FALSE(reference.left.empty());
    }

    static std::string exportCommand(const char* file)
    {
        return "ardour7-export -b float -o '" + (ardour.root / file).string() + "' '" +
               (ardour.root / "kick").string() + "' kick";
    }

    /** Runs values.lua once: kProgram chosen from Ardour's list, then kValues set through Ardour's controls. */
    static const std::string& valuesLog()
    {
        static const std::string log = [] {
            PlugInSide side(kProgram);
            std::string pairs;
            for (const auto& [id, value] : kValues)
                pairs += std::string(id) + "=" + exactly(Format::control(side.param(id), static_cast<float>(value))) + " ";
            const auto command = "TALMO_PRESET='" + std::string(kProgramLabel) + "' TALMO_VALUES='" + pairs + "' " +
                                 ArdourRun::script("values.lua");
            return ardour.run(command, "values.log") == 0 ? contentOf(ardour.root / "values.log") : std::string();
        }();
        return log;
    }

    static size_t noteSample(int note) { return static_cast<size_t>(kNoteSeconds[note] * kRate); }

    static inline ArdourRun ardour;
    static inline bool ready = false;
    static inline Channels first, reference, quieter;
    static inline SavedState reopenedState; // as the reopened session left it
};

struct FormatName
{
    template <typename Format>
    static std::string GetName(int) { return Format::kName; }
};

using Formats = ::testing::Types<Lv2, Vst3>;
TYPED_TEST_SUITE(ArdourSession, Formats, FormatName);

TYPED_TEST(ArdourSession, EveryKickStartsOnItsNotesSample)
{
    // The session starts at 0 and Ardour compensates the plug-in's latency: kick n starts at its note's
    // sample, where the output jumps from the previous kick's faint tail to the new attack.
    const auto& first = this->first;
    for (int note = 0; note < 4; ++note)
    {
        const size_t at = TestFixture::noteSample(note);
        ASSERT_LT(at, first.left.size());
        const float before = std::max(std::fabs(first.left[at - 1]), std::fabs(first.left[at - 2]));
        EXPECT_GT(std::fabs(first.left[at]), 100.0f * before + 1e-4f) << "note " << note;
        for (size_t i = at - 64; i < at - 1; ++i)
            ASSERT_LT(std::fabs(first.left[i]), 0.01f) << "note " << note << " starts early, at " << i;
    }
}

TYPED_TEST(ArdourSession, KickPeaksMatchTalmoRenderAndTheMasterAutomationShows)
{
    const size_t window = kRate / 2;
    const auto &first = this->first, &reference = this->reference, &quieter = this->quieter;
    const auto noteSample = TestFixture::noteSample;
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

TYPED_TEST(ArdourSession, ASavedAndReopenedSessionRendersBitIdentically)
{
    // The samples, bit for bit, but where the host times master's automation; the files differ only in the
    // time stamp of their PEAK chunks. The session's widener is off (its free-running LFO would make any two
    // exports differ).
    const auto& first = this->first;
    const auto& reopened = this->reopenedState;
    ASSERT_EQ(reopened.values.count("st_width"), 1u) << "the session holds no readable plug-in state";
    EXPECT_EQ(reopened.values.at("st_width"), 0.0f);
    const auto again = readWav(this->ardour.root / "reopened.wav");
    ASSERT_EQ(again.left.size(), first.left.size());
    ASSERT_GT(first.left.size(), kHostTimedTo);
    const auto sameBits = [&](size_t from, size_t to) {
        const size_t bytes = (to - from) * sizeof(float);
        return std::memcmp(again.left.data() + from, first.left.data() + from, bytes) == 0 &&
               std::memcmp(again.right.data() + from, first.right.data() + from, bytes) == 0;
    };
    EXPECT_TRUE(sameBits(0, kHostTimedFrom)) << "before master's automation";
    EXPECT_TRUE(sameBits(kHostTimedTo, first.left.size())) << "after master's automation";
    constexpr size_t kFrame = kRate / 100;
    for (size_t at = kHostTimedFrom; at < kHostTimedTo; at += kFrame)
        EXPECT_NEAR(peakDb(again, at, kFrame), peakDb(first, at, kFrame), 0.25) << "at sample " << at;
}

TYPED_TEST(ArdourSession, AControllerLearntInTheSavedStateMovesItsParameterFromItsSampleInAnExport)
{
    if constexpr (!std::is_same_v<TypeParam, Vst3>)
        GTEST_SKIP() << "an LV2 takes controllers as MIDI events; this is the VST3 host's mapping of them";
    else
    {
        // Two copies of the session whose notes' MIDI file holds a controller 50 ms into the third kick; the
        // plug-in state of one has learnt it for the body's mute. Ardour hands a VST3 the controller as a change
        // of the identifier the plug-in maps it to, at its sample.
        constexpr double kControllerSeconds = 5.05;
        constexpr int kController = 21, kTicksPerSecond = 2 * talmo::test::kTicksPerBeat; // 120 bpm
        constexpr size_t kLookahead = 72; // the limiter's: a change can show that much before its sample
        constexpr size_t kHeardWithin = 64;
        auto& ardour = this->ardour;
        const auto exportCopy = [&](const char* name, bool learnt) {
            const auto copy = ardour.root / name;
            std::error_code failed;
            fs::remove_all(copy, failed);
            fs::copy(ardour.root / "kick", copy, fs::copy_options::recursive, failed);
            for (const auto& entry : fs::recursive_directory_iterator(copy / "interchange", failed))
                if (entry.path().filename() == "notes.mid")
                    std::ofstream(entry.path(), std::ios::binary)
                        << talmo::test::midiFile({ 2, 6, 10, 14 },
                                                 { { static_cast<int>(kControllerSeconds * kTicksPerSecond), kController, 127 } },
                                                 16);
            if (learnt)
            {
                auto session = contentOf(copy / "kick.ardour");
                juce::XmlElement map("MIDI_LEARN");
                auto* entry = map.createNewChildElement("CC");
                entry->setAttribute("number", kController);
                entry->setAttribute("param", "l1_mute");
                if (!talmo::test::addToVst3State(session, map))
                    return Channels {};
                std::ofstream(copy / "kick.ardour", std::ios::binary) << session;
            }
            const auto wav = ardour.root / (std::string(name) + ".wav");
            const auto command = "ardour7-export -b float -o '" + wav.string() + "' '" + copy.string() + "' kick";
            return ardour.run(command, std::string(name) + ".log") == 0 ? readWav(wav) : Channels {};
        };
        const auto unlearnt = exportCopy("unlearnt", false), learnt = exportCopy("learnt", true);
        ASSERT_FALSE(unlearnt.left.empty()) << "the export failed; logs in " << ardour.root;
        ASSERT_EQ(learnt.left.size(), unlearnt.left.size()) << "the learnt copy did not export; logs in " << ardour.root;

        size_t firstDifference = 0;
        while (firstDifference < learnt.left.size() && learnt.left[firstDifference] == unlearnt.left[firstDifference] &&
               learnt.right[firstDifference] == unlearnt.right[firstDifference])
            ++firstDifference;
        const auto at = static_cast<size_t>(kControllerSeconds * kRate);
        EXPECT_GE(firstDifference + kLookahead, at) << "the sound changed before the controller came";
        EXPECT_LE(firstDifference, at + kHeardWithin) << "the controller was not heard at its sample";
        const size_t window = kRate / 2;
        // The limiter holds every kick's peak; the body carries most of its energy.
        EXPECT_LT(rmsDb(learnt, TestFixture::noteSample(3), window), rmsDb(unlearnt, TestFixture::noteSample(3), window) - 6.0f)
            << "the body stays muted for the next kick";
    }
}

TYPED_TEST(ArdourSession, ArdourOffersTheProgramsAsPresets)
{
    const auto log = contentOf(this->ardour.root / "session.log");
    const std::string userSlot = TypeParam::kListsUserSlots ? "listed" : "absent";
    EXPECT_NE(log.find("preset listed|HARD TECHNO / WAREHOUSE HAMMER"), std::string::npos) << log;
    EXPECT_NE(log.find("preset listed|LO-FI / LAST TAL"), std::string::npos) << log;
    EXPECT_NE(log.find("preset " + userSlot + "|USER / EMPTY 001"), std::string::npos) << log;
}

TYPED_TEST(ArdourSession, ArdoursControlsReadTheProgramsValuesAfterLoadingAndAfterAProgramChange)
{
    if (!TypeParam::kControlsReadThePlugIn)
        GTEST_SKIP() << "Ardour 7.3 shows no value an LV2 plug-in reports for its properties";
    const auto& log = this->valuesLog();
    ASSERT_FALSE(log.empty()) << "values.lua failed; logs in " << this->ardour.root;
    const auto loaded = printed(contentOf(this->ardour.root / "session.log"), "loaded");
    const auto program = printed(log, "program"), kept = printed(log, "kept");
    PlugInSide program0(0), programChanged(kProgram);
    const auto& rows = talmo::allParams();
    ASSERT_EQ(loaded.size(), rows.size());
    ASSERT_EQ(program.size(), rows.size());
    ASSERT_EQ(kept.size(), rows.size());
    // Ardour chooses the program from its own thread; its controls hold the program's values when that call
    // returns, and keep them when the plug-in's request to read every value again has come and the engine has
    // run (Ardour sends a value it reads again back to the plug-in where it differs from the one it had).
    for (const auto& row : rows)
    {
        EXPECT_NEAR(loaded.at(row.id), program0.param(row.id).getValue(), 1e-6) << row.id << " just made";
        EXPECT_NEAR(program.at(row.id), programChanged.param(row.id).getValue(), 1e-6)
            << row.id << " as the program change returns";
        EXPECT_NEAR(kept.at(row.id), programChanged.param(row.id).getValue(), 1e-6)
            << row.id << " a while after the program change";
    }
    // Ardour names each control after the parameter the test takes it for.
    const auto names = printedNames(contentOf(this->ardour.root / "session.log"));
    for (const auto& row : rows)
        EXPECT_EQ(names.count(row.id) ? names.at(row.id) : "", row.name) << row.id;
}

TYPED_TEST(ArdourSession, APresetAndValuesSetThroughArdourAreThePlugInsOwn)
{
    const auto& log = this->valuesLog();
    ASSERT_FALSE(log.empty()) << "values.lua failed; logs in " << this->ardour.root;
    const auto shown = printed(log, "value");

    // The plug-in's side: a processor given the same program and values, the values the way the wrapper
    // passes a host's on.
    PlugInSide side(kProgram);
    for (const auto& [id, value] : kValues)
    {
        auto& param = side.param(id);
        param.setValueNotifyingHost(param.convertTo0to1(static_cast<float>(value)));
    }
    const auto plain = side.processor.currentParams();
    const auto saved = TypeParam::saved(this->ardour.root / "kick");
    ASSERT_EQ(saved.values.size(), talmo::allParams().size()) << "the session holds no readable plug-in state";
    EXPECT_EQ(saved.presetIndex, kProgram);
    for (const auto& [id, value] : kValues)
        EXPECT_EQ(static_cast<float>(shown.at(id)), static_cast<float>(TypeParam::control(side.param(id), static_cast<float>(value))))
            << id << " as Ardour's control reads it back";
    for (const auto& row : talmo::allParams())
        EXPECT_EQ(saved.values.at(row.id), plain(row.id)) << row.id << " in the plug-in state Ardour saved";
}
