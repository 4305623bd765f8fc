// The stand-alone settings file: one the framework cannot read safely is moved aside before it is read.
#include "PresetTestSupport.h"
#include "standalone/SettingsFile.h"
#include "state/FileRead.h"
#include "state/XmlGuard.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace talmo;
using namespace talmo::test;

namespace
{
constexpr const char* kSettingsName = "TALMO.settings";
constexpr int kFileNesting = 100000;
constexpr int kValueNesting = 50000;
constexpr int kTextNesting = kMaxXmlDepth + 1; // as escaped text the framework parses it twice, slowly

const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";

std::string repeated(const std::string& s, int times)
{
    std::string result;
    result.reserve(s.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        result += s;
    return result;
}

// The values go in unescaped between the root's tags, so a case can pass well-formed elements,
// broken markup or bare text.
std::string properties(const std::string& values)
{
    return kHeader + "<PROPERTIES>" + values + "</PROPERTIES>\n";
}

// Neither argument is escaped. A caller that wants markup inside the attribute writes the entities
// itself, and an escaped tag in val becomes the text of a tag once the attribute is decoded.
std::string value(const std::string& name, const std::string& val)
{
    return "<VALUE name=\"" + name + "\" val=\"" + val + "\"/>";
}

/** Settings as the framework writes them: the audio set-up as a child element, the plug-in's state in base-64
    and a recent file whose name holds markup characters. */
juce::File frameworkSettings(const TempFolder& f)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "TALMO";
    options.filenameSuffix = ".settings";
    // An absolute path replaces the framework's usual folder, because getChildFile returns an
    // absolute path unchanged. Name and suffix then give kSettingsName inside the test's own
    // folder.
    options.folderName = f.dir.getFullPathName();
    juce::PropertiesFile settings(options);
    juce::XmlElement setup("DEVICESETUP");
    setup.setAttribute("deviceType", "ALSA");
    setup.setAttribute("audioDeviceRate", 48000.0);
    setup.createNewChildElement("MIDIINPUT")->setAttribute("name", "Kbd & <Pads>");
    settings.setValue("audioSetup", &setup);
    const juce::MemoryBlock state("some plug-in state", 18);
    // The encoding starts with the decimal byte count and a dot, here 18, which is the part the
    // cases with -1, 4000 and an overflowing count get wrong.
    settings.setValue("filterState", state.toBase64Encoding());
    settings.setValue("lastStateFile", "/home/u/Rock & Roll <live>.xml");
    settings.setValue("shouldMuteInput", true);
    // Writes the file at once; setValue alone changes memory and at most starts a timer for a
    // later write.
    settings.save();
    return options.getDefaultFile();
}

// Returns a maker rather than a file because the case table is built before any folder exists. The
// text is captured by value, since the maker outlives the temporary string passed in.
std::function<juce::File(const TempFolder&)> bytes(const std::string& text)
{
    return [text](const TempFolder& f) { return f.write(kSettingsName, text); };
}

// One row of the table: make sets up the entry in the given folder and returns its path, which
// need not exist, and usable says whether that path must be left alone.
struct SettingsCase
{
    const char* what;
    std::function<juce::File(const TempFolder&)> make;
    bool usable;
};

std::vector<SettingsCase> settingsCases()
{
    // One level more than kMaxXmlDepth, but written as entities: the file's own markup stays two
    // elements deep, and the nesting appears only when the decoded val is parsed as XML in its
    // turn.
    const auto escapedNesting = repeated("&lt;a&gt;", kTextNesting) + repeated("&lt;/a&gt;", kTextNesting);
    // Several rows are near neighbours: text after child elements in a value is usable, while text
    // before an element holding another is not. For 4000.AAAA, four characters of six bits carry 3
    // bytes, far fewer than the 4000 announced.
    return {
        { "as the framework writes them", frameworkSettings, true },
        { "no file", [](const TempFolder& f) { return f.file(kSettingsName); }, true },
        { "empty plug-in state", bytes(properties(value("filterState", ""))), true },
        { "negative plug-in state size", bytes(properties(value("filterState", "-1.AAAA"))), false },
        { "overflowing plug-in state size", bytes(properties(value("filterState", "99999999999999999999.AAAA"))),
          false },
        { "plug-in state larger than its text", bytes(properties(value("filterState", "4000.AAAA"))), false },
        { "100,000 nesting levels",
          bytes(properties(repeated("<VALUE name=\"a\">", kFileNesting) + repeated("</VALUE>", kFileNesting))),
          false },
        { "50,000 nesting levels in the audio set-up element",
          bytes(properties("<VALUE name=\"audioSetup\">" + repeated("<a>", kValueNesting)
                           + repeated("</a>", kValueNesting) + "</VALUE>")),
          false },
        { "audio set-up text nested deeper than the guard allows",
          bytes(properties(value("audioSetup", escapedNesting))), false },
        { "text before an element holding one, in a value",
          bytes(properties("<VALUE name=\"audioSetup\"><a>t<b><c/></b></a></VALUE>")), false },
        { "text before an element with long attributes, deeper in a value",
          bytes(properties("<VALUE name=\"audioSetup\"><a><b>t<c d=\"" + std::string(60, 'x') + "\" e=\"1\"/></b></a>"
                           "</VALUE>")),
          false },
        { "text after elements in a value", bytes(properties("<VALUE name=\"audioSetup\"><a><b/><c>t</c>u</a></VALUE>")),
          true },
        { "processing instruction after the root", bytes(properties(value("windowX", "1")) + "<?x a?>text"), false },
        { "processing instruction before text", bytes(properties(value("windowX", "1") + "<?x a?>text")), false },
        { "overlong '<' opening an instruction before text",
          bytes(properties(value("windowX", "1") + "\xC0\xBC?x a?>text")), false },
        { "processing instruction inside a value",
          bytes(properties(value("audioSetup", "&lt;a&gt;&lt;?x?&gt;t&lt;/a&gt;"))), false },
        { "unknown entity", bytes(properties(value("windowX", "&zz;"))), false },
        { "unknown entity inside a value", bytes(properties(value("audioSetup", "&lt;a&gt;&amp;zz;&lt;/a&gt;"))),
          false },
        { "empty file", bytes(""), false },
        { "binary garbage", bytes(std::string("PROP\xFF\xFF\xFF\x7F\x00\x01", 10)), false },
        { "wrong root", bytes(kHeader + "<TalmoUserBank/>"), false },
        { "folder",
          [](const TempFolder& f) {
              f.file(kSettingsName).createDirectory();
              return f.file(kSettingsName);
          },
          false },
        { "FIFO",
          [](const TempFolder& f) {
              // Opening a FIFO for reading normally blocks until a writer appears, and none does
              // here, so a check that opened it like a plain file would hang the test.
              const auto fifo = f.file(kSettingsName);
              ::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600);
              return fifo;
          },
          false },
        { "symbolic link to /dev/zero",
          [](const TempFolder& f) {
              const auto link = f.file(kSettingsName);
              // The device yields zero bytes without end, so a reader that followed the link and
              // read to the end would never finish.
              juce::File("/dev/zero").createSymbolicLink(link, true);
              return link;
          },
          false },
        { "larger than a settings file can be",
          [](const TempFolder& f) {
              // Starts as usable settings and is then extended to kMaxSettingsFileBytes + 1, the
              // smallest size over the limit, without writing the added bytes.
              const auto file = f.write(kSettingsName, properties(value("windowX", "1")));
              ::truncate(file.getFullPathName().toRawUTF8(), static_cast<off_t>(kMaxSettingsFileBytes) + 1);
              return file;
          },
          false },
    };
}

// lstat examines the entry itself and does not follow a link, so the link to /dev/zero is judged
// by its own presence and not by that of the device.
bool standsAt(const juce::File& f)
{
    struct stat st {};
    return ::lstat(f.getFullPathName().toRawUTF8(), &st) == 0;
}
} // namespace

TEST(SettingsFile, AnUnusableFileIsMovedAsideWholeAndAUsableOneStays)
{
    for (const auto& c : settingsCases())
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto file = c.make(folder);
        // Has to be read before the next call, which may move the file. Where this read fails
        // there are no bytes to compare, and the content check at the end is skipped.
        const auto before = readRegularFile(file, kMaxSettingsFileBytes);
        const auto kept = settingsfile::setAsideIfUnusable(file);
        if (c.usable)
        {
            EXPECT_EQ(kept, juce::File());
            EXPECT_EQ(readRegularFile(file, kMaxSettingsFileBytes).bytes, before.bytes);
            juce::PropertiesFile settings(file, juce::PropertiesFile::Options());
            // The results are dropped, as a plain value is not XML and gives null; the loop shows
            // that parsing every value of an accepted file returns.
            for (const auto& key : settings.getAllProperties().getAllKeys())
                settings.getXmlValue(key); // as the framework reads the audio set-up
            continue;
        }
        EXPECT_EQ(kept, folder.file("TALMO unreadable.settings"));
        EXPECT_FALSE(standsAt(file));
        EXPECT_TRUE(standsAt(kept));
        if (before.ok())
        {
            EXPECT_EQ(bytesOf(kept), before.bytes);
        }
    }
}

TEST(SettingsFile, AUsableFileReadsInTheFramework)
{
    TempFolder folder;
    const auto file = frameworkSettings(folder);
    ASSERT_TRUE(settingsfile::isUsable(file));
    juce::PropertiesFile::Options options;
    juce::PropertiesFile settings(file, options);
    EXPECT_NE(settings.getXmlValue("audioSetup"), nullptr);
    juce::MemoryBlock state;
    EXPECT_TRUE(state.fromBase64Encoding(settings.getValue("filterState")));
    EXPECT_EQ(state.toString(), "some plug-in state");
}

// The text "second" is not XML, so the file is set aside, and as the plain kept name is taken the
// number 2 is added. Both contents are checked because a move onto the earlier copy would lose
// "first".
TEST(SettingsFile, AKeptCopyNeverReplacesAnEarlierOne)
{
    TempFolder folder;
    folder.write("TALMO unreadable.settings", "first");
    const auto file = folder.write(kSettingsName, "second");
    EXPECT_EQ(settingsfile::setAsideIfUnusable(file), folder.file("TALMO unreadable 2.settings"));
    EXPECT_EQ(bytesOf(folder.file("TALMO unreadable.settings")), "first");
    EXPECT_EQ(bytesOf(folder.file("TALMO unreadable 2.settings")), "second");
}

TEST(SettingsFile, TheMessageSaysWhereTheFileWasKept)
{
    const juce::File kept("/home/u/.config/TALMO unreadable.settings");
    EXPECT_TRUE(settingsfile::setAsideMessage(kept).contains(kept.getFullPathName()));
}
