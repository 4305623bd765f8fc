#include "ParamTable.h"
#include "Params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

using talmo::allParams;
using talmo::Params;

TEST(ParamTable, HasSixtyTwoUniqueRowsWithDefaultsInsideTheirRanges)
{
    constexpr size_t kRows = 62;
    const auto& table = allParams();
    ASSERT_EQ(table.size(), kRows);
    std::set<std::string> ids;
    for (const auto& row : table)
    {
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_LE(row.minValue, row.defaultValue) << row.id;
        EXPECT_GE(row.maxValue, row.defaultValue) << row.id;
        EXPECT_EQ(row.kind == talmo::ParamKind::Choice, row.choices != nullptr) << row.id;
    }
    EXPECT_STREQ(table.front().id, "fixed_note");
    EXPECT_STREQ(table.back().id, "master");
    EXPECT_EQ(talmo::paramIndex("l2_ptime"), 13);
    EXPECT_EQ(talmo::paramIndex("l1_color"), -1);
}

TEST(Params, FromReadsEveryFieldByIdentifier)
{
    // Give every parameter a distinct value so a field read from the wrong identifier shows.
    std::map<std::string, float> values;
    float v = 0.5f;
    for (const auto& row : allParams())
        values[row.id] = (v += 1.0f);
    const auto p = Params::from([&](const char* id) { return values.at(id); });

    EXPECT_FLOAT_EQ(p.layers[0].tune, values["l1_tune"]);
    EXPECT_FLOAT_EQ(p.layers[1].ptime, values["l2_ptime"]);
    EXPECT_FLOAT_EQ(p.layers[2].color, values["l3_color"]);
    EXPECT_FLOAT_EQ(p.layers[2].pan, values["l3_pan"]);
    EXPECT_FLOAT_EQ(p.odTone, values["od_tone"]);
    EXPECT_FLOAT_EQ(p.rbLowpass, values["rb_lowpass"]);
    EXPECT_FLOAT_EQ(p.bcCutoff, values["bc_cutoff"]);
    EXPECT_FLOAT_EQ(p.stFeedback, values["st_feedback"]);
    EXPECT_FLOAT_EQ(p.cpRelease, values["cp_release"]);
    EXPECT_FLOAT_EQ(p.master, values["master"]);
    // The EQ designer reads four gains from the address of the first.
    const float* gains = &p.eqLow;
    EXPECT_FLOAT_EQ(gains[1], values["eq_lowmid"]);
    EXPECT_FLOAT_EQ(gains[2], values["eq_highmid"]);
    EXPECT_FLOAT_EQ(gains[3], values["eq_high"]);
}

TEST(Params, LayerFieldsWithoutAParameterTakeTheirFallbacks)
{
    std::set<std::string> asked;
    const auto p = Params::from([&](const char* id) {
        asked.insert(id);
        return 0.25f;
    });
    constexpr float kColorFallback = 0.5f, kPenvFallback = 0.0f, kPtimeFallback = 10.0f;
    EXPECT_FLOAT_EQ(p.layers[0].color, kColorFallback);
    EXPECT_FLOAT_EQ(p.layers[1].color, kColorFallback);
    EXPECT_FLOAT_EQ(p.layers[2].penv, kPenvFallback);
    EXPECT_FLOAT_EQ(p.layers[2].ptime, kPtimeFallback);
    EXPECT_EQ(asked.count("l1_color"), 0u) << "layer identifiers outside the table are never asked for";
    EXPECT_EQ(asked.count("l3_penv"), 0u);
}

TEST(Params, SwitchesAndModeAreDerivedFromTheirValues)
{
    struct Case
    {
        float value;
        bool on;
        int mode;
    };
    const Case cases[] = { { 0.5f, false, 1 }, { 0.51f, true, 1 }, { 1.5f, true, 2 }, { 2.49f, true, 2 }, { 0.0f, false, 0 } };
    for (const auto& c : cases)
    {
        const auto p = Params::from([&](const char*) { return c.value; });
        EXPECT_EQ(p.fixedNote, c.on) << c.value;
        EXPECT_EQ(p.layers[1].solo, c.on) << c.value;
        EXPECT_EQ(p.odClip, c.on) << c.value;
        EXPECT_EQ(p.lmSoftclip, c.on) << c.value;
        EXPECT_EQ(p.odMode, c.mode) << c.value;
    }
}

TEST(Params, EmptySourceIsAUsageError)
{
    EXPECT_THROW(Params::from(Params::Source {}), std::bad_function_call);
}
