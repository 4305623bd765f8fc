/*
 * Pins the bytes written to bank and preset files, and checks what comes back when such files are
 * read. A test changes slots or parameters through the fixture's manager, lets it write into a
 * temporary folder, then compares bytes or reads the folder again with a second manager. Both
 * managers drive the same processor, so values applied by either show up through the fixture's
 * rig. A bank is read when a manager is constructed, so a hand-written one must be on disk before
 * reread() is called.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace talmo;
using namespace talmo::test;

namespace
{
// Members are initialised in the order declared: the folder must exist before the rig that is
// given its path, and m is bound to the rig's manager last.
struct FileFormats : ::testing::Test
{
    TempFolder folder;
    Rig rig { folder.dir };
    PresetManager& m = rig.manager;

    // Puts values straight into a slot without touching the parameters or the disk, so the caller
    // has to save the bank. The zero-based slot isn't range-checked.
    void fill(int slot, const std::string& name, PresetManager::Values values)
    {
        auto& s = m.userSlots[static_cast<size_t>(slot)];
        s.name = name;
        s.values = std::move(values);
    }

    /** A bank file with the given root element text. */
    void writeBank(const std::string& root)
    {
        folder.write(BankFile::kFileName, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root);
    }

    PresetManager reread() { return PresetManager(rig.processor.apvts, folder.dir); }
};

PresetManager::Values tableDefaults()
{
    PresetManager::Values values;
    for (const auto& row : allParams())
        values[row.id] = row.defaultValue;
    return values;
}

// Written by hand from the format: UTF-8 declaration, CR LF, two-space indent, attributes in ID byte order,
// a new line before an attribute once a line's attributes exceed 60 characters, indented past the tag.
const std::string kGoldenBank =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "\r\n"
    "<TalmoUserBank>\r\n"
    "  <Preset slot=\"3\" name=\"DEEP ONE\" p_l1_decay=\"0.550000011920929\" p_l1_tune=\"48.0\"\r\n"
    "          p_master=\"-1.0\"/>\r\n"
    "  <Preset slot=\"10\" name=\"B&amp;W\" p_bc_rate=\"48000.0\" p_st_feedback=\"0.300000011920929\"/>\r\n"
    "</TalmoUserBank>\r\n";

// With no slot filled the root closes itself, but the file stays.
const std::string kGoldenEmptyBank =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "\r\n"
    "<TalmoUserBank/>\r\n";

// Every parameter at its table default under the name USER / GOLDEN.
const std::string kGoldenPreset =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "\r\n"
    "<TalmoPreset name=\"USER / GOLDEN\" p_bc_crush=\"0.0\" p_bc_cutoff=\"20000.0\" p_bc_rate=\"48000.0\"\r\n"
    "             p_bc_reso=\"0.1000000014901161\" p_bc_softclip=\"0.0\" p_cp_attack=\"8.0\"\r\n"
    "             p_cp_makeup=\"2.0\" p_cp_ratio=\"3.0\" p_cp_release=\"120.0\" p_cp_thresh=\"-10.0\"\r\n"
    "             p_eq_high=\"0.0\" p_eq_highmid=\"0.0\" p_eq_low=\"0.0\" p_eq_lowmid=\"0.0\"\r\n"
    "             p_fixed_note=\"1.0\" p_l1_decay=\"0.550000011920929\" p_l1_drive=\"0.25\"\r\n"
    "             p_l1_mute=\"0.0\" p_l1_pan=\"0.0\" p_l1_penv=\"24.0\" p_l1_phase=\"90.0\"\r\n"
    "             p_l1_ptime=\"32.0\" p_l1_solo=\"0.0\" p_l1_tune=\"48.0\" p_l1_vol=\"0.8500000238418579\"\r\n"
    "             p_l2_decay=\"0.09000000357627869\" p_l2_drive=\"0.3499999940395355\"\r\n"
    "             p_l2_mute=\"0.0\" p_l2_pan=\"0.0\" p_l2_penv=\"30.0\" p_l2_phase=\"0.0\"\r\n"
    "             p_l2_ptime=\"9.0\" p_l2_solo=\"0.0\" p_l2_tune=\"150.0\" p_l2_vol=\"0.550000011920929\"\r\n"
    "             p_l3_color=\"0.449999988079071\" p_l3_decay=\"0.01200000010430813\"\r\n"
    "             p_l3_drive=\"0.2000000029802322\" p_l3_mute=\"0.0\" p_l3_pan=\"0.0\"\r\n"
    "             p_l3_phase=\"0.0\" p_l3_solo=\"0.0\" p_l3_tune=\"3500.0\" p_l3_vol=\"0.3499999940395355\"\r\n"
    "             p_lm_ceiling=\"-0.300000011920929\" p_lm_drive=\"3.0\" p_lm_release=\"60.0\"\r\n"
    "             p_lm_softclip=\"1.0\" p_master=\"-1.0\" p_od_clip=\"0.0\" p_od_drive=\"0.300000011920929\"\r\n"
    "             p_od_mix=\"0.5\" p_od_mode=\"0.0\" p_od_tone=\"0.6000000238418579\"\r\n"
    "             p_rb_amount=\"0.0\" p_rb_decay=\"0.550000011920929\" p_rb_duck=\"0.699999988079071\"\r\n"
    "             p_rb_lowpass=\"180.0\" p_st_feedback=\"0.300000011920929\" p_st_time=\"250.0\"\r\n"
    "             p_st_wet=\"0.0\" p_st_width=\"0.1500000059604645\"/>\r\n";
} // namespace

TEST_F(FileFormats, BankFileGoldenBytes)
{
    // Slot 10 is filled before slot 3 and the IDs are given out of order, so the expected bytes
    // also show that writing sorts both.
    fill(10, "B&W", { { "st_feedback", 0.3f }, { "bc_rate", 48000.0f } });
    fill(3, "DEEP ONE", { { "master", -1.0f }, { "l1_tune", 48.0f }, { "l1_decay", 0.55f } });
    m.saveUserBank();
    // In slot 3 the slot, name and p_l1_decay attributes come to 53 characters, so p_l1_tune still
    // joins that line; with it they reach 69, past 60, and p_master moves down. 0.55f appears as
    // 0.550000011920929 because the float is widened to a double before it is printed.
    EXPECT_EQ(bytesOf(folder.bank()), kGoldenBank);

    // deleteUser rewrites the bank itself; there is no save call before the next comparison.
    m.deleteUser(3);
    m.deleteUser(10);
    EXPECT_EQ(bytesOf(folder.bank()), kGoldenEmptyBank);
}

TEST_F(FileFormats, PresetFileGoldenBytes)
{
    const auto file = folder.file("golden.talmopreset");
    ASSERT_TRUE(writeXmlFile(*fileactions::presetXml("USER / GOLDEN", tableDefaults()), file));
    EXPECT_EQ(bytesOf(file), kGoldenPreset);
}

TEST_F(FileFormats, ExportWritesDisplayNameAndLiveValues)
{
    m.apply(distinctValues(0.3f));
    // storeUser also selects the slot, which is why the export below carries the slot's display
    // name, with the USER category in front and the name in capitals.
    m.storeUser(5, "golden");
    m.apply(distinctValues(0.8f)); // edits after selecting: the export holds these, not the stored ones
    const auto exported = folder.file("out.talmopreset");
    ASSERT_TRUE(fileactions::exportPreset(m, exported, {}));

    const auto expected = folder.file("expected.talmopreset");
    ASSERT_TRUE(writeXmlFile(*fileactions::presetXml("USER / GOLDEN", m.snapshot()), expected));
    EXPECT_EQ(bytesOf(exported), bytesOf(expected));
}

TEST_F(FileFormats, BankRoundTripRestoresEveryFilledSlot)
{
    for (int slot : { 0, 17, 50, PresetManager::kNumUserSlots - 1 })
    {
        m.apply(distinctValues(0.01f * static_cast<float>(slot)));
        m.storeUser(slot, "slot " + juce::String(slot));
    }
    const auto copy = reread();
    // Empty slots are compared too, so a preset read into a wrong slot fails both where it landed
    // and where it is absent.
    for (size_t i = 0; i < m.userSlots.size(); ++i)
    {
        EXPECT_EQ(copy.userSlots[i].name, m.userSlots[i].name) << i;
        EXPECT_EQ(copy.userSlots[i].values, m.userSlots[i].values) << i;
    }
}

TEST_F(FileFormats, PresetExportImportRoundTripStripsCategory)
{
    m.selectProgram(0);
    m.apply(distinctValues(0.45f));
    const auto live = m.snapshot();
    const auto file = folder.file("x.talmopreset");
    ASSERT_TRUE(fileactions::exportPreset(m, file, {}));

    ASSERT_TRUE(fileactions::importPreset(m, file, {}));
    const auto& slot = m.userSlots[0];
    // The user bank starts empty here, so the import lands in slot 0 and selects it, at index
    // kNumFactory + 0.
    EXPECT_EQ(slot.name, PresetManager::cleanName(juce::String::fromUTF8(m.factoryPresets[0].name.c_str()), 0));
    EXPECT_EQ(slot.values, live);
    EXPECT_EQ(m.currentIndex, PresetManager::kNumFactory);
}

TEST_F(FileFormats, ReadValuesKeepsKnownIdsAsRead)
{
    juce::XmlElement e("Preset");
    e.setAttribute("p_l1_vol", "5");
    e.setAttribute("p_no_such", "1");
    e.setAttribute("l1_tune", "50");
    e.setAttribute("P_l1_tune", "50");
    e.setAttribute("p_L1_TUNE", "50");
    e.setAttribute("p_l2_tune", "abc");
    e.setAttribute("slot", "3");
    e.setAttribute("name", "X");
    // A value needs a lower-case p_ followed by a known ID in its exact case, so l1_tune,
    // P_l1_tune and p_L1_TUNE yield nothing. Text that is no number reads as 0.
    const auto values = PresetManager::readValues(e);
    const PresetManager::Values expected { { "l1_vol", 5.0f }, { "l2_tune", 0.0f } };
    EXPECT_EQ(values, expected);

    // Limiting to the range happens on apply, not on reading: 5 ends at the maximum of l1_vol and
    // 0 at the minimum of l2_tune.
    m.apply(values);
    EXPECT_FLOAT_EQ(rig.plain("l1_vol"), findParam("l1_vol")->maxValue);
    EXPECT_FLOAT_EQ(rig.plain("l2_tune"), findParam("l2_tune")->minValue);
}

TEST_F(FileFormats, BankEdgeCases)
{
    // The lower-case root is accepted. A later entry replaces an earlier one with the same slot,
    // and 120 and -1 are out of range and dropped. A number is taken from the start of the text,
    // so " +12xyz" gives 12 and "abc" gives 0. An entry without a slot attribute is dropped rather
    // than read as 0; otherwise "no slot", which comes later, would replace LETTERS.
    writeBank("<talmouserbank>"
              "<Preset slot=\"5\" name=\"first\" p_master=\"1\"/>"
              "<Preset slot=\"5\" name=\"second\" p_master=\"2\"/>"
              "<Preset slot=\"120\" name=\"far\" p_master=\"3\"/>"
              "<Preset slot=\"8\" p_master=\"4\"/>"
              "<Preset slot=\"abc\" name=\"letters\" p_master=\"5\"/>"
              "<Other slot=\" +12xyz\" name=\"any tag\" p_master=\"6\"/>"
              "<Preset name=\"no slot\" p_master=\"7\"/>"
              "<Preset slot=\"-1\" name=\"negative\" p_master=\"8\"/>"
              "</talmouserbank>");
    const auto copy = reread();

    // A preset without a name gets one from its slot, counted from one: slot 8 becomes MY KICK
    // 009.
    const struct
    {
        int slot;
        const char* name;
        float master;
    } expected[] = { { 5, "SECOND", 2.0f }, { 8, "MY KICK 009", 4.0f }, { 0, "LETTERS", 5.0f },
                     { 12, "ANY TAG", 6.0f } };
    for (const auto& e : expected)
    {
        const auto& slot = copy.userSlots[static_cast<size_t>(e.slot)];
        EXPECT_EQ(slot.name, e.name) << e.slot;
        EXPECT_EQ(slot.values, (PresetManager::Values { { "master", e.master } })) << e.slot;
    }
    EXPECT_EQ(filledSlots(copy), static_cast<int>(std::size(expected)));
}

TEST_F(FileFormats, SlotWithOnlyMasterAppliesDefaultsElsewhere)
{
    writeBank("<TalmoUserBank><Preset slot=\"2\" name=\"m\" p_master=\"-6\"/></TalmoUserBank>");
    auto copy = reread();
    // Moves the parameters away from their defaults first; otherwise a select that merely left
    // unnamed parameters alone would pass too.
    m.apply(distinctValues(0.9f));
    // copy and m drive the same processor, so rig.plain() sees what copy applies.
    copy.selectProgram(PresetManager::kNumFactory + 2);
    EXPECT_EQ(copy.currentIndex, PresetManager::kNumFactory + 2);
    for (const auto& row : allParams())
    {
        const float expected = std::string(row.id) == "master" ? -6.0f : row.defaultValue;
        EXPECT_NEAR(rig.plain(row.id), expected, (row.maxValue - row.minValue) * 1e-6f) << row.id;
    }
}
