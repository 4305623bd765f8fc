/*
 * Checks the built factory presets against a separately kept table of names, categories and
 * override groups. The list is built once and shared by the tests, and a program number indexes
 * both the list and the table. Values are checked from several sides: their range against the
 * parameter table, their differences against the category's builder, and literal numbers for
 * chosen programs. The remaining tests exercise the builder functions on their own: fresh results
 * on each call, overwriting, and copying into a list. Most values are compared as exact floats, so
 * a literal here must be the same float as the stored one.
 */
#include "FactoryPresets.h"
#include "FactoryTable.h"
#include "ParamTable.h"
#include "PresetLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace talmo;
using namespace talmo::testdata;

namespace
{
// The local static is built on the first call and returned by reference afterwards. It is const,
// so one test cannot change the input of the next.
const std::vector<PresetData>& factory()
{
    static const auto list = buildFactoryPresets();
    return list;
}

// The IDs no category or preset moves: every factory preset keeps their table defaults.
const std::vector<std::string> kUntouched = { "fixed_note", "l1_pan",  "l2_pan",  "l3_pan",  "l1_mute",
                                              "l2_mute",    "l3_mute", "l1_solo", "l2_solo", "l3_solo",
                                              "l2_phase",   "l3_phase", "lm_softclip" };

// The ID must exist in the parameter table, because the pointer from findParam() is dereferenced
// without a check.
float tableDefault(const std::string& id) { return findParam(id.c_str())->defaultValue; }
} // namespace

TEST(FactoryList, HoldsTheNamesInProgramOrderWithContiguousCategories)
{
    const auto& list = factory();
    // ASSERT ends the test on a size mismatch, before the loop could index past the end of the
    // table.
    ASSERT_EQ(list.size(), entries().size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto& p = list[i];
        EXPECT_EQ(p.name, entries()[i].name);
        EXPECT_EQ(p.category, categoryOf(static_cast<int>(i)).label);
        EXPECT_FALSE(p.isUser);
    }
    EXPECT_EQ(list.front().displayName(), "HARD TECHNO / WAREHOUSE HAMMER");
    EXPECT_EQ(list.back().displayName(), "LO-FI / LAST TAL");
}

TEST(FactoryList, EveryPresetHoldsEveryParameterInsideItsRange)
{
    const auto& rows = allParams();
    for (const auto& p : factory())
    {
        SCOPED_TRACE(p.displayName());
        // Together with the lookup of each row below, the equal size means that a preset holds
        // exactly the table's IDs: with unique row IDs, one unknown extra ID would make the map
        // one larger.
        EXPECT_EQ(p.values.size(), rows.size());
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.id);
            const auto it = p.values.find(row.id);
            // This has to be an ASSERT, since the iterator is dereferenced on the next line.
            ASSERT_NE(it, p.values.end());
            const float v = it->second;
            EXPECT_GE(v, row.minValue);
            EXPECT_LE(v, row.maxValue);
            // Choices and switches are stored as floats too, so they must be whole numbers: 3.0
            // passes, while 2.5 differs from its rounded value 3 and fails.
            if (row.kind != ParamKind::Float)
            {
                EXPECT_EQ(v, std::round(v));
            }
        }
        for (const auto& id : kUntouched)
            EXPECT_EQ(p.values.at(id), tableDefault(id)) << id;
        // The loop above follows the table wherever it goes. These two lines pin the number
        // itself, so a changed default in the table is noticed here.
        EXPECT_EQ(p.values.at("fixed_note"), 1.0f);
        EXPECT_EQ(p.values.at("lm_softclip"), 1.0f);
    }
}

// Starting b after a compares each pair once, 4950 comparisons for 100 presets. One differing
// value is enough to tell two presets apart.
TEST(FactoryList, NoTwoPresetsHoldTheSameValues)
{
    const auto& list = factory();
    for (size_t a = 0; a < list.size(); ++a)
        for (size_t b = a + 1; b < list.size(); ++b)
            EXPECT_NE(list[a].values, list[b].values) << list[a].name << " / " << list[b].name;
}

// Every preset differs from its category base in exactly the groups (and single ID) it names, and nowhere else.
TEST(FactoryList, EachPresetOverridesExactlyItsNamedGroups)
{
    const auto& list = factory();
    ASSERT_EQ(list.size(), entries().size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& entry = entries()[i];
        SCOPED_TRACE(entry.name);
        // Taken by value, because base() returns a temporary builder that is gone after this
        // statement.
        const auto base = categoryOf(static_cast<int>(i)).base().values;
        const auto& values = list[i].values;

        std::set<std::string> allowed;
        // Collects one bit for each group in which at least one value moved. TOOL TIME 155 names
        // Body and Comp, 1 + 256, so the result must be 257.
        unsigned changedGroups = 0;
        for (const auto& g : groupIds())
            for (const auto& id : g.ids)
            {
                if (entry.groups & g.group)
                    allowed.insert(id);
                if (values.at(id) != base.at(id))
                    changedGroups |= g.group;
            }
        // Equality checks both directions: a named group without any change leaves its bit clear,
        // and a change in an unnamed group sets a bit too many.
        EXPECT_EQ(changedGroups, entry.groups);

        if (entry.extraId != nullptr)
        {
            // The extra IDs in use belong to no group, so the bits above cannot show whether they
            // moved. They need their own check.
            allowed.insert(entry.extraId);
            EXPECT_NE(values.at(entry.extraId), base.at(entry.extraId));
        }
        // Covers the IDs outside all groups as well, such as l1_vol, whose changes leave no trace
        // in changedGroups.
        for (const auto& [id, v] : values)
            if (allowed.count(id) == 0)
            {
                EXPECT_EQ(v, base.at(id)) << id;
            }
    }
}

TEST(FactoryList, ExamplePresetsCarryTheirListedOverrides)
{
    struct Example
    {
        // Zero-based index into the factory list. Program 69 is GHOST KICK, whose five values are
        // the four Layer3 IDs and its extra ID l1_vol.
        int program;
        std::vector<std::pair<std::string, float>> values;
    };
    // clang-format off
    const std::vector<Example> examples = {
        { 1, { { "l1_tune", 44 }, { "l1_decay", 0.6f }, { "l1_penv", 28 }, { "l1_ptime", 30 }, { "l1_drive", 0.65f },
               { "rb_amount", 0.4f }, { "rb_decay", 0.7f }, { "rb_lowpass", 150 }, { "rb_duck", 0.8f } } },
        { 6, { { "od_mode", 3 }, { "od_drive", 0.85f }, { "od_tone", 0.7f }, { "od_mix", 0.85f }, { "bc_crush", 0.15f },
               { "bc_rate", 48000 }, { "bc_cutoff", 4200 }, { "bc_reso", 0.6f }, { "l2_tune", 230 },
               { "l2_decay", 0.08f }, { "l2_vol", 0.8f }, { "l2_drive", 0.85f } } },
        { 14, { { "l1_tune", 52 }, { "l1_decay", 0.33f }, { "l1_penv", 30 }, { "l1_ptime", 20 }, { "l1_drive", 0.8f },
                { "cp_thresh", -18 }, { "cp_ratio", 8 }, { "cp_attack", 4 }, { "cp_release", 70 }, { "cp_makeup", 5 } } },
        { 47, { { "bc_crush", 0 }, { "bc_rate", 48000 }, { "bc_cutoff", 2600 }, { "bc_reso", 0.75f } } },
        { 69, { { "l1_vol", 0.7f }, { "l3_tune", 5000 }, { "l3_decay", 0.004f }, { "l3_color", 0.5f }, { "l3_vol", 0.2f } } },
        { 71, { { "l1_tune", 50 }, { "l1_decay", 0.5f }, { "l1_penv", 24 }, { "l1_ptime", 28 }, { "l1_drive", 0.25f },
                { "l2_tune", 170 }, { "l2_decay", 0.07f }, { "l2_vol", 0.5f }, { "l2_drive", 0.25f },
                { "l3_tune", 4200 }, { "l3_decay", 0.008f }, { "l3_color", 0.5f }, { "l3_vol", 0.3f },
                { "od_mode", 0 }, { "od_drive", 0.25f }, { "od_tone", 0.5f }, { "od_mix", 0.35f },
                { "rb_amount", 0.15f }, { "rb_decay", 0.6f }, { "rb_lowpass", 170 }, { "rb_duck", 0.8f },
                { "st_width", 0.25f }, { "st_time", 375 }, { "st_feedback", 0.35f }, { "st_wet", 0.06f },
                { "eq_low", 1.5f }, { "eq_lowmid", -1 }, { "eq_highmid", 1 }, { "eq_high", 0 } } },
        { 85, { { "l1_tune", 64 }, { "l1_decay", 0.4f }, { "l1_penv", 36 }, { "l1_ptime", 24 }, { "l1_drive", 1 },
                { "lm_ceiling", -0.5f }, { "lm_release", 30 }, { "lm_drive", 8 } } },
    };
    // clang-format on
    const auto& list = factory();
    for (const auto& ex : examples)
    {
        const auto& p = list[static_cast<size_t>(ex.program)];
        SCOPED_TRACE(p.name);
        for (const auto& [id, v] : ex.values)
            EXPECT_EQ(p.values.at(id), v) << id;
    }
}

TEST(FactoryList, WarehouseHammerIsTheHardTechnoBase)
{
    const auto& first = factory().front();
    // Comparing the whole map shows that program 0 overrides nothing. The literals below pin the
    // base itself, which could otherwise change together with the preset unnoticed.
    EXPECT_EQ(first.values, presetlib::hardTechno().values);
    EXPECT_EQ(first.values.at("l1_tune"), 46.0f);
    EXPECT_EQ(first.values.at("l1_vol"), 0.9f);
    EXPECT_EQ(first.values.at("l2_ptime"), 8.0f);
    EXPECT_EQ(first.values.at("bc_rate"), tableDefault("bc_rate"));
}

// A dash in the base table keeps the table default; a value overrides it.
TEST(CategoryBases, DashesKeepTheTableDefault)
{
    using namespace presetlib;
    struct Case
    {
        const char* what;
        Builder base;
        const char* id;
        bool keepsDefault;
        // Read only when keepsDefault is false. The zeros in the rows with true are filler, not
        // the expected value.
        float value;
    };
    const Case cases[] = {
        { "rumble l2_penv", rumbleKick, "l2_penv", true, 0 },
        { "gabber rb_amount", gabber, "rb_amount", true, 0 },
        { "gabber rb_lowpass", gabber, "rb_lowpass", true, 0 },
        { "lofi st_width", lofi, "st_width", true, 0 },
        { "schranz bc_rate", schranz, "bc_rate", false, 48000 },
        { "industrial l1_phase", industrial, "l1_phase", false, 60 },
        { "gabber lm_ceiling", gabber, "lm_ceiling", false, -0.5f },
        { "minimal lm_drive", minimal, "lm_drive", false, 0 },
    };
    for (const auto& c : cases)
    {
        const float v = c.base().values.at(c.id);
        EXPECT_EQ(v, c.keepsDefault ? tableDefault(c.id) : c.value) << c.what;
    }
}

TEST(CategoryBases, EachCallBuildsAFreshBuilder)
{
    for (const auto& c : categories())
    {
        SCOPED_TRACE(c.label);
        const auto first = c.base().values;
        auto changed = c.base();
        // Shifts each value of one builder by 1. If builders shared their state, the next call to
        // base() would return the shifted values.
        for (const auto& [id, v] : first)
            changed.s(id, v + 1.0f);
        EXPECT_EQ(c.base().values, first);
        EXPECT_EQ(first.size(), allParams().size());
    }
}

TEST(PresetBuilder, SetInsertsOverwritesAndChains)
{
    presetlib::B b;
    // l1_tune is set twice on purpose: the second call replaces 40 with 50, so the map ends with
    // two entries, not three.
    auto& same = b.s("l1_tune", 40).s("l2_tune", 100).s("l1_tune", 50);
    EXPECT_EQ(&same, &b);
    ASSERT_EQ(b.values.size(), 2u);
    EXPECT_EQ(b.values.at("l1_tune"), 50.0f);
    EXPECT_EQ(b.values.at("l2_tune"), 100.0f);
}

TEST(PresetBuilder, DefaultsHoldEveryTableDefault)
{
    const auto d = presetlib::defaults().values;
    ASSERT_EQ(d.size(), allParams().size());
    for (const auto& row : allParams())
        EXPECT_EQ(d.at(row.id), row.defaultValue) << row.id;
}

TEST(PresetBuilder, AddAppendsAFactoryRecordWithACopyOfTheValues)
{
    std::vector<PresetData> list;
    auto b = presetlib::defaults();
    presetlib::add(list, "ACID", "TEST", b);
    // Changes the builder after add(). The record in the list must still equal the defaults, which
    // shows that it does not refer to the builder's map.
    b.s("l1_tune", 31);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].category, "ACID");
    EXPECT_EQ(list[0].name, "TEST");
    EXPECT_FALSE(list[0].isUser);
    EXPECT_EQ(list[0].values, presetlib::defaults().values);
}

TEST(PresetData, DisplayNameJoinsCategoryAndNameOrShowsTheBareName)
{
    PresetData p;
    p.name = "MY KICK";
    EXPECT_EQ(p.displayName(), "MY KICK");
    p.category = "USER";
    EXPECT_EQ(p.displayName(), "USER / MY KICK");
}
