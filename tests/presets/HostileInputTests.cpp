// Files that no TALMO wrote: each gives its specified outcome, nothing crashes, nothing the user made is lost.
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>

using namespace talmo;
using namespace talmo::test;

namespace
{
constexpr int kDeepNesting = 100000; // far beyond what the parser's recursion survives on a normal stack
constexpr size_t kHugeAttributeBytes = 1024 * 1024;
constexpr size_t kGarbageBytes = 4096;
constexpr unsigned kGarbageSeed = 12345;

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

// The parts go in unescaped, so a case can hand over broken bytes or a repeated attribute. values
// is a run of finished attributes, p_ prefix included.
std::string preset(const std::string& slot, const std::string& name, const std::string& values)
{
    return "<Preset slot=\"" + slot + "\" name=\"" + name + "\" " + values + "/>";
}

std::string bank(const std::string& children)
{
    return kDeclaration + "<TalmoUserBank>" + children + "</TalmoUserBank>";
}

// The generator is seeded anew on each call, so the bank and the preset cases get the same bytes.
std::string garbage()
{
    std::mt19937 rng(kGarbageSeed);
    std::string s(kGarbageBytes, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

// The result is well-formed, with as many closing tags as opening ones, so the syntax gives no
// ground for refusing it. Running out of stack would end the whole process, so the depth must be
// noticed before a parser recurses into it.
std::string deeplyNested(const std::string& root)
{
    std::string s = kDeclaration + "<" + root + ">";
    s.reserve(s.size() + kDeepNesting * 20);
    for (int i = 0; i < kDeepNesting; ++i)
        s += "<Preset slot=\"1\" p_master=\"1\">";
    for (int i = 0; i < kDeepNesting; ++i)
        s += "</Preset>";
    return s + "</" + root + ">";
}

// The document as written is one element deep; the 100000 levels sit in the entity's value and
// would open when e is expanded. Counting the tags in the body is therefore not enough to refuse
// it.
std::string nestedEntity(const std::string& root)
{
    std::string value;
    for (int i = 0; i < kDeepNesting; ++i)
        value += "<a>";
    for (int i = 0; i < kDeepNesting; ++i)
        value += "</a>";
    return "<!DOCTYPE " + root + " [<!ENTITY e \"" + value + "\">]><" + root + " name=\"X\" p_master=\"1\">&e;</"
           + root + ">";
}

// bank() uses kDeclaration while this is initialised, so kDeclaration must stay above it. The
// preset cases use this text as a well-formed file with the wrong root.
const std::string kTwoSlots =
    bank(preset("1", "ONE", "p_master=\"1\" p_l1_tune=\"50\"") + preset("2", "TWO", "p_master=\"2\""));

struct Filled
{
    std::string name;
    PresetManager::Values values;
};

struct BankCase
{
    const char* what;
    std::string bytes;
    // Keys are zero-based; slots not listed must be empty.
    std::map<int, Filled> slots; // the filled slots after reading
    bool unreadable;             // kept aside before the first rewrite
};

// Damage to the XML loses the whole bank, as with a repeated attribute, while a bad slot number or
// a non-finite value loses just that entry or value. A slot left with no values, such as NONE,
// stays empty.
std::vector<BankCase> bankCases()
{
    const std::string huge(kHugeAttributeBytes, 'A');
    // Cutting 40 characters takes the 16 of the closing tag and 24 of the second preset, which
    // then ends inside a tag. Some of the huge slot numbers would wrap into range in 32 bits:
    // 4294967301 is 2^32 + 5 and would become 5, and -4294967295 would become 1. They are dropped
    // instead. A name of 1 MB is cut to 24 characters.
    return {
        { "empty file", "", {}, true },
        { "binary garbage", garbage(), {}, true },
        { "truncated XML", kTwoSlots.substr(0, kTwoSlots.size() - 40), {}, true },
        { "wrong root", kDeclaration + "<TalmoPreset>" + preset("1", "ONE", "p_master=\"1\"") + "</TalmoPreset>", {},
          true },
        { "huge slot numbers",
          bank(preset("99999999999999999999", "A", "p_master=\"1\"") + preset("4294967301", "B", "p_master=\"1\"")
               + preset("-4294967295", "C", "p_master=\"1\"") + preset("2147483648", "D", "p_master=\"1\"")
               + preset("5", "E", "p_master=\"5\"")),
          { { 5, { "E", { { "master", 5.0f } } } } },
          false },
        { "duplicate slots", bank(preset("5", "FIRST", "p_master=\"1\"") + preset("5", "SECOND", "p_master=\"2\"")),
          { { 5, { "SECOND", { { "master", 2.0f } } } } },
          false },
        { "1 MB attributes", bank(preset("1", huge, "p_master=\"1\" p_unknown=\"" + huge + "\"")),
          { { 1, { std::string(24, 'A'), { { "master", 1.0f } } } } },
          false },
        { "larger than a bank can be",
          bank(preset("1", "A", "p_master=\"1\"") + std::string(kMaxBankFileBytes, ' ')), {}, true },
        { "deeply nested elements", deeplyNested("TalmoUserBank"), {}, true },
        { "nested entity", kDeclaration + nestedEntity("TalmoUserBank"), {}, true },
        { "processing instruction before text", kDeclaration + "<TalmoUserBank><?x?>text</TalmoUserBank>", {}, true },
        { "cut inside a character reference", kDeclaration + "<TalmoUserBank>&#X", {}, true },
        { "repeated attribute", bank(preset("1", "ONE", "p_master=\"1\" p_master=\"2\"")), {}, true },
        { "unknown entity holding markup", kDeclaration + "<TalmoUserBank>z&<a>&#x;</TalmoUserBank>", {}, true },
        { "overlong '<' opening an instruction before text", bank("\xC0\xBC?x?>text"), {}, false },
        { "processing instruction in a broken attribute",
          kDeclaration + "<TalmoUserBank><Preset slot=\"1\" \xAE\xDFname=\"A<?x a=\"1\"?>t <Preset a=\"1\"/></TalmoUserBank>", {},
          true },
        { "NaN and infinity",
          bank(preset("2", "MIXED",
                      "p_master=\"nan\" p_l1_tune=\"inf\" p_l2_tune=\"-INF\" p_l3_tune=\"1e39\" p_l1_decay=\"0.5\""
                      " p_l2_decay=\"1e2100000023840\" p_l3_decay=\"2e-99999999999\"")
               + preset("3", "NONE", "p_master=\"NaN\"")),
          { { 2, { "MIXED", { { "l1_decay", 0.5f } } } } },
          false },
        { "non-UTF-8 name", bank(preset("4", "K\xC4SE\xFF", "p_master=\"1\"")),
          { { 4, { "KASEY", { { "master", 1.0f } } } } }, // read as Latin-1, the letters folded
          false },
    };
}
} // namespace

TEST(HostileBankFile, EachGivesItsOutcomeAndLosesNothing)
{
    for (const auto& c : bankCases())
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // The bank must stand before the rig is made, as its manager reads it on construction.
        folder.write(BankFile::kFileName, c.bytes);
        Rig rig(folder.dir);
        auto& m = rig.manager;

        for (int slot = 0; slot < PresetManager::kNumUserSlots; ++slot)
        {
            const auto& s = m.userSlots[static_cast<size_t>(slot)];
            const auto it = c.slots.find(slot);
            // Slots the case doesn't name must look as if no file had been there, default name
            // included.
            if (it == c.slots.end())
            {
                EXPECT_TRUE(s.values.empty()) << slot;
                EXPECT_EQ(s.name, PresetManager::emptyUser(slot).name);
                continue;
            }
            EXPECT_EQ(s.name, it->second.name) << slot;
            EXPECT_EQ(s.values, it->second.values) << slot;
        }
        // Checked before the first store, because that store rewrites the file.
        EXPECT_EQ(bytesOf(folder.bank()), c.bytes) << "reading writes nothing";

        // No case fills slot 50, so the count below is that of the case plus one.
        constexpr int kNewSlot = 50;
        // The first rewrite is where an unreadable bank is put aside; a readable one is written
        // again with its slots kept.
        m.storeUser(kNewSlot, "new");
        const auto kept = folder.file("user_presets unreadable.xml");
        EXPECT_EQ(kept.existsAsFile(), c.unreadable);
        if (c.unreadable)
        {
            EXPECT_EQ(bytesOf(kept), c.bytes);
        }

        // Reads from disk, to show that the new bank holds the new slot and what could be read of
        // the old one.
        PresetManager reread(rig.processor.apvts, folder.dir);
        EXPECT_EQ(filledSlots(reread), static_cast<int>(c.slots.size()) + 1);
        EXPECT_EQ(reread.userSlots[kNewSlot].name, "NEW");
    }
}

namespace
{
// Carries no outcome, since the files in these lists must be refused in the same way.
struct ImportCase
{
    const char* what;
    std::string bytes;
};

std::vector<ImportCase> unreadablePresetFiles()
{
    // The last two are well-formed with the right root, yet hold nothing to import: master lacks
    // its prefix, p_nothing names no known ID, p_ has an empty one, and nan and inf are left out.
    return {
        { "empty file", "" },
        { "binary garbage", garbage() },
        { "truncated XML", kDeclaration + "<TalmoPreset name=\"X\" p_master=\"1\"><a" },
        { "wrong root", kTwoSlots },
        { "deeply nested elements", deeplyNested("TalmoPreset") },
        { "nested entity", nestedEntity("TalmoPreset") },
        { "processing instruction before text", kDeclaration + "<TalmoPreset p_master=\"1\"><?x?>text</TalmoPreset>" },
        { "cut inside a character reference", kDeclaration + "<TalmoPreset p_master=\"1\" name=\"&#x4" },
        { "unknown entity", kDeclaration + "<TalmoPreset p_master=\"1\" name=\"&nbsp;\"/>" },
        { "no known value", kDeclaration + "<TalmoPreset name=\"X\" master=\"1\" p_nothing=\"2\" p_=\"3\"/>" },
        { "only non-finite values", kDeclaration + "<TalmoPreset name=\"X\" p_master=\"nan\" p_l1_tune=\"inf\"/>" },
    };
}
} // namespace

TEST(HostileImport, UnreadablePresetFilesReportAndChangeNothing)
{
    TempFolder folder;
    Rig rig(folder.dir);
    auto& m = rig.manager;
    // With all 100 slots filled, a write to any of them would show. The last store leaves slot 99
    // selected, and the sound and index are noted after it.
    for (int slot = 0; slot < PresetManager::kNumUserSlots; ++slot)
    {
        m.apply(distinctValues(0.005f * static_cast<float>(slot)));
        m.storeUser(slot, "slot " + juce::String(slot));
    }
    const auto slots = m.userSlots;
    const auto bankBytes = bytesOf(folder.bank());
    const auto sound = m.snapshot();
    const int index = m.currentIndex;

    for (const auto& c : unreadablePresetFiles())
    {
        SCOPED_TRACE(c.what);
        Messages messages;
        // The same file name is written over for each case. It lies beside the bank, whose bytes
        // must not change.
        EXPECT_FALSE(fileactions::importPreset(m, folder.write("in.talmopreset", c.bytes), messages.sink()));
        EXPECT_EQ(messages.texts, std::vector<juce::String> { fileactions::kReadError });
        for (size_t i = 0; i < slots.size(); ++i)
        {
            EXPECT_EQ(m.userSlots[i].name, slots[i].name);
            EXPECT_EQ(m.userSlots[i].values, slots[i].values);
        }
        EXPECT_EQ(bytesOf(folder.bank()), bankBytes);
        EXPECT_EQ(m.snapshot(), sound);
        EXPECT_EQ(m.currentIndex, index);
    }
}

namespace
{
/** A user bank holding one slot, 3 "KEPT", that a refused import must leave as it is. */
struct BankWithOneSlot
{
    // folder and rig are ready before this body runs, as member initialisers come first. storeUser
    // writes the bank, so the bytes are taken after it.
    BankWithOneSlot()
    {
        rig.manager.storeUser(3, "kept");
        bankBytes = bytesOf(folder.bank());
    }

    void expectUnchanged()
    {
        EXPECT_EQ(filledSlots(rig.manager), 1);
        EXPECT_EQ(rig.manager.userSlots[3].name, "KEPT");
        EXPECT_EQ(bytesOf(folder.bank()), bankBytes);
    }

    // folder must stay above rig, which is built from its path.
    TempFolder folder;
    Rig rig { folder.dir };
    std::string bankBytes;
};
} // namespace

TEST(HostileImport, UnreadableBankFilesReportAndChangeNothing)
{
    // One bank serves all the cases, so each refusal has to leave it fit for the next.
    BankWithOneSlot kept;

    for (const auto& c : std::vector<ImportCase> { { "empty file", "" },
                                                   { "binary garbage", garbage() },
                                                   { "truncated XML", kTwoSlots.substr(0, kTwoSlots.size() - 40) },
                                                   { "wrong root", kDeclaration + "<TalmoPreset name=\"X\" p_master=\"1\"/>" },
                                                   { "deeply nested elements", deeplyNested("TalmoUserBank") },
                                                   { "nested entity", nestedEntity("TalmoUserBank") },
                                                   { "processing instruction before text",
                                                     kDeclaration + "<TalmoUserBank><?x?>text</TalmoUserBank>" } })
    {
        SCOPED_TRACE(c.what);
        Messages messages;
        EXPECT_FALSE(fileactions::importBank(kept.rig.manager, kept.folder.write("in.talmobank", c.bytes),
                                             messages.sink()));
        EXPECT_EQ(messages.texts, std::vector<juce::String> { fileactions::kReadError });
        kept.expectUnchanged();
    }
}

TEST(HostileImport, NonFiniteValuesInAPresetFileAreLeftOut)
{
    TempFolder folder;
    Rig rig(folder.dir);
    const auto file = folder.write(
        "in.talmopreset", kDeclaration + "<TalmoPreset name=\"X\" p_master=\"inf\" p_l1_tune=\"50\" p_l2_tune=\"nan\"/>");
    // One finite value is enough for the import to go ahead, unlike a file with none. The values
    // left out are absent from the slot, and their parameters go to the defaults.
    ASSERT_TRUE(fileactions::importPreset(rig.manager, file, {}));
    EXPECT_EQ(rig.manager.userSlots[0].values, (PresetManager::Values { { "l1_tune", 50.0f } }));
    EXPECT_FLOAT_EQ(rig.plain("master"), findParam("master")->defaultValue);
    EXPECT_FLOAT_EQ(rig.plain("l2_tune"), findParam("l2_tune")->defaultValue);
}

namespace
{
// A refusal looks only at the opened descriptor; a read that waits for a writer or fills memory never ends.
constexpr auto kRefusalBound = std::chrono::seconds(5);
constexpr off_t kHugeFileBytes = off_t { 1 } << 30;

/** Something at a path that is never read: not a regular file, or far larger than any file of its kind. */
struct UnreadablePath
{
    const char* what;
    // Returns void because a failed ASSERT returns from the function it stands in: it ends the
    // lambda, not the test. The path must still be free, as mkfifo fails on an existing one.
    std::function<void(const juce::File&)> make;
};

std::vector<UnreadablePath> unreadablePaths()
{
    return {
        { "FIFO without a writer",
          [](const juce::File& f) { ASSERT_EQ(::mkfifo(f.getFullPathName().toRawUTF8(), 0600), 0); } },
        { "symbolic link to /dev/zero",
          [](const juce::File& f) { ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(f, true)); } },
        { "sparse 1 GB file",
          [](const juce::File& f) {
              ASSERT_TRUE(f.create());
              // Extending by truncate sets the length without writing data, so the 1 GB takes
              // hardly any disk space where the file system supports sparse files.
              ASSERT_EQ(::truncate(f.getFullPathName().toRawUTF8(), kHugeFileBytes), 0);
          } },
    };
}

bool standsAt(const juce::File& f)
{
    struct stat st {};
    // lstat looks at the entry itself, without following a link or opening a FIFO, so it finds
    // either one.
    return ::lstat(f.getFullPathName().toRawUTF8(), &st) == 0;
}

// The time is known once the action has returned; nothing cuts it short.
template <typename Action>
std::chrono::steady_clock::duration timeOf(Action&& action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::steady_clock::now() - start;
}
} // namespace

TEST(HostileImport, WhatIsNotARegularFileWithinItsLimitIsRefusedAtOnce)
{
    BankWithOneSlot kept;

    for (const auto& path : unreadablePaths())
        for (const bool asBank : { false, true })
        {
            SCOPED_TRACE(std::string(path.what) + (asBank ? " as a bank" : " as a preset"));
            const auto file = kept.folder.file(asBank ? "in.talmobank" : "in.talmopreset");
            path.make(file);
            auto& m = kept.rig.manager;
            Messages messages;
            // Starts as true, so the check below proves that the import returned false.
            bool imported = true;
            EXPECT_LT(timeOf([&] {
                          imported = asBank ? fileactions::importBank(m, file, messages.sink())
                                            : fileactions::importPreset(m, file, messages.sink());
                      }),
                      kRefusalBound);
            EXPECT_FALSE(imported);
            EXPECT_EQ(messages.texts, std::vector<juce::String> { fileactions::kReadError });
            kept.expectUnchanged();
            // Frees the name for the next path to be made there.
            file.deleteFile();
        }
}

TEST(HostileBankFile, WhatIsNotARegularFileWithinItsLimitIsNeitherWaitedOnNorReadAndIsKept)
{
    for (const auto& path : unreadablePaths())
    {
        SCOPED_TRACE(path.what);
        TempFolder folder;
        path.make(folder.bank());
        // Held by pointer so that construction, which reads the bank, can run inside the timed
        // call and the rig still outlive it.
        std::unique_ptr<Rig> rig;
        EXPECT_LT(timeOf([&] { rig = std::make_unique<Rig>(folder.dir); }), kRefusalBound);
        EXPECT_EQ(filledSlots(rig->manager), 0);

        rig->manager.storeUser(50, "new");
        // The entry itself is moved, so storing makes a new regular file at the bank's path and
        // doesn't write through the link or into the FIFO.
        EXPECT_TRUE(standsAt(folder.file("user_presets unreadable.xml"))) << "kept aside, not overwritten";
        EXPECT_TRUE(folder.bank().existsAsFile());
        PresetManager reread(rig->processor.apvts, folder.dir);
        EXPECT_EQ(filledSlots(reread), 1);
    }
}
