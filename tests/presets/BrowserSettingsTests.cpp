// The browser's favourites file: what a second instance starred survives the first one's next star, what the
// file holds is read back as written, and a file that is not one is set aside rather than overwritten.
#include "PresetTestSupport.h"
#include "state/BrowserSettings.h"

#include <gtest/gtest.h>

using namespace talmo;
using namespace talmo::test;

namespace
{
// A factory key carries a name and slot -1, a user key a slot number and no name.
const BrowserSettings::Key kHammer { false, "WAREHOUSE HAMMER", -1 };
const BrowserSettings::Key kCutter { false, "RAW CUTTER", -1 };
const BrowserSettings::Key kSlot7 { true, {}, 7 };

// The result holds the file as it was at this moment, which lets a test keep two instances with
// different knowledge of it.
BrowserSettings readFrom(const TempFolder& folder)
{
    BrowserSettings s(folder.dir);
    s.read();
    return s;
}
} // namespace

TEST(BrowserSettings, ChangesOfTwoInstancesAreBothKept)
{
    const TempFolder folder;
    auto first = readFrom(folder), second = readFrom(folder);
    ASSERT_TRUE(first.setFavourite(kHammer, true));
    ASSERT_TRUE(second.setFavourite(kSlot7, true)); // read before the first one starred
    ASSERT_TRUE(first.setMatchLoudness(true));
    ASSERT_TRUE(second.setFavourite(kCutter, true));
    // Each change has to be applied to what the file holds now. Had the first instance written
    // back only its own set, this last removal would have left no favourites at all, losing kSlot7
    // and kCutter.
    ASSERT_TRUE(first.setFavourite(kHammer, false));

    const auto again = readFrom(folder);
    EXPECT_EQ(again.allFavourites(), (std::set<BrowserSettings::Key> { kCutter, kSlot7 }));
    EXPECT_TRUE(again.matchLoudness());
    EXPECT_EQ(folder.file(BankFile::kFileName).exists(), false) << "the bank file is not the browser's";
}

TEST(BrowserSettings, ReadsWhatItWroteAndOnlyThat)
{
    // A bad entry costs only itself: in the slots row 100, -1 and x are dropped while "7 " still
    // gives slot 7. A wrong root, as in the user bank row, makes the whole file count for nothing,
    // even though its Favourite would be valid elsewhere.
    const struct
    {
        const char* what;
        std::string text;
        std::set<BrowserSettings::Key> favourites;
        bool match;
    } cases[] = {
        { "a factory and a user star", R"(<TalmoBrowser matchLoudness="1"><Favourite factory="RAW CUTTER"/><Favourite user="7"/></TalmoBrowser>)", { kCutter, kSlot7 }, true },
        { "the root in other letter case", R"(<talmobrowser><Favourite user="0"/></talmobrowser>)", { { true, {}, 0 } }, false },
        { "slots out of range or not numbers", R"(<TalmoBrowser><Favourite user="100"/><Favourite user="-1"/><Favourite user="7 "/><Favourite user="x"/></TalmoBrowser>)", { kSlot7 }, false },
        { "unknown children and attributes", R"(<TalmoBrowser later="2"><Sort by="name"/><Favourite factory="RAW CUTTER" colour="red"/></TalmoBrowser>)", { kCutter }, false },
        { "an empty name", R"(<TalmoBrowser><Favourite factory=""/></TalmoBrowser>)", {}, false },
        { "the user bank", R"(<TalmoUserBank><Favourite factory="RAW CUTTER"/></TalmoUserBank>)", {}, false },
        { "not XML", "\x7f\x45\x4c\x46", {}, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        folder.write(BrowserSettings::kFileName, c.text);
        const auto s = readFrom(folder);
        EXPECT_EQ(s.allFavourites(), c.favourites);
        EXPECT_EQ(s.matchLoudness(), c.match);
    }
}

TEST(BrowserSettings, AFileThatIsNotOneIsSetAsideBeforeTheFirstWrite)
{
    const TempFolder folder;
    const std::string damaged = "<TalmoBrowser><Favourite factory=\"RAW";
    folder.write(BrowserSettings::kFileName, damaged);
    auto s = readFrom(folder);
    EXPECT_TRUE(s.allFavourites().empty());
    // Reading gave no favourites, so a plain write here would replace the damaged text with a file
    // holding just this star.
    ASSERT_TRUE(s.setFavourite(kSlot7, true));

    const auto kept = folder.file("browser_favourites unreadable.xml");
    ASSERT_TRUE(kept.existsAsFile());
    EXPECT_EQ(kept.loadFileAsString().toStdString(), damaged);
    // Read through a new instance, so the star is known to be on disk beside the kept copy.
    EXPECT_EQ(readFrom(folder).allFavourites(), (std::set<BrowserSettings::Key> { kSlot7 }));
    // By now the file is the one written above and readable, so a second change must not produce
    // another kept copy.
    ASSERT_TRUE(s.setFavourite(kCutter, true));
    EXPECT_FALSE(folder.file("browser_favourites unreadable 2.xml").exists()) << "set aside once";
}
