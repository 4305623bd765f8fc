/*
 * Checks that the parameter table and the Params record agree. Params::from asks a callback for
 * values by identifier and stores them in the record's fields, so each test supplies its own
 * callback and looks at where the answers land. Floats are told apart by giving each row a
 * different number, switches by turning on one at a time. The float and switch tests also compare
 * their hand-written lists with the table's row counts, so a new row of either kind needs an entry
 * here too.
 */
#include "ParamTable.h"
#include "Params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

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
        // insert reports false in second when the identifier is already in the set, which is how a
        // duplicate row shows.
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
        EXPECT_LE(row.minValue, row.defaultValue) << row.id;
        EXPECT_GE(row.maxValue, row.defaultValue) << row.id;
        // Holds in both directions: a choice row must have its list of choices, and a row of
        // another kind must have none.
        EXPECT_EQ(row.kind == talmo::ParamKind::Choice, row.choices != nullptr) << row.id;
    }
    EXPECT_STREQ(table.front().id, "fixed_note");
    EXPECT_STREQ(table.back().id, "master");
    // Together with the first and last rows this pins the table's order, so a row added or moved
    // ahead of l2_ptime fails here. An identifier without a row gives -1.
    EXPECT_EQ(talmo::paramIndex("l2_ptime"), 13);
    EXPECT_EQ(talmo::paramIndex("l1_color"), -1);
}

namespace
{
/** A distinct value for every parameter, so a field read from the wrong row shows. */
std::map<std::string, float> distinctValues()
{
    std::map<std::string, float> values;
    float v = 0.5f;
    // The rows get 1.5, 2.5 and so on up to 62.5, which float holds exactly. The rows' ranges are
    // ignored, so the tests that use these values also require from to store a float as given,
    // without clamping.
    for (const auto& row : allParams())
        values[row.id] = (v += 1.0f);
    return values;
}
} // namespace

TEST(Params, FromReadsEveryFieldByIdentifier)
{
    const auto values = distinctValues();
    // at throws for an unknown key, so the test also fails if from asks for an identifier that has
    // no row.
    const auto p = Params::from([&](const char* id) { return values.at(id); });

    EXPECT_FLOAT_EQ(p.layers[0].tune, values.at("l1_tune"));
    EXPECT_FLOAT_EQ(p.layers[1].ptime, values.at("l2_ptime"));
    EXPECT_FLOAT_EQ(p.layers[2].color, values.at("l3_color"));
    EXPECT_FLOAT_EQ(p.layers[2].pan, values.at("l3_pan"));
    EXPECT_FLOAT_EQ(p.odTone, values.at("od_tone"));
    EXPECT_FLOAT_EQ(p.rbLowpass, values.at("rb_lowpass"));
    EXPECT_FLOAT_EQ(p.bcCutoff, values.at("bc_cutoff"));
    EXPECT_FLOAT_EQ(p.stFeedback, values.at("st_feedback"));
    EXPECT_FLOAT_EQ(p.cpRelease, values.at("cp_release"));
    EXPECT_FLOAT_EQ(p.master, values.at("master"));
    // The EQ designer reads four gains from the address of the first.
    const float* gains = &p.eqLow;
    // The four gains must stay adjacent and in this order in Params. A member placed between them
    // would make these indices read the wrong field.
    EXPECT_FLOAT_EQ(gains[1], values.at("eq_lowmid"));
    EXPECT_FLOAT_EQ(gains[2], values.at("eq_highmid"));
    EXPECT_FLOAT_EQ(gains[3], values.at("eq_high"));
}

TEST(Params, EveryFloatRowLandsInItsOwnField)
{
    const auto values = distinctValues();
    const auto p = Params::from([&](const char* id) { return values.at(id); });

    const auto& a = p.layers[0];
    const auto& b = p.layers[1];
    const auto& c = p.layers[2];
    const std::pair<const char*, float> fields[] = {
        { "l1_tune", a.tune },     { "l1_penv", a.penv },         { "l1_ptime", a.ptime },     { "l1_decay", a.decay },
        { "l1_drive", a.drive },   { "l1_phase", a.phase },       { "l1_vol", a.vol },         { "l1_pan", a.pan },
        { "l2_tune", b.tune },     { "l2_penv", b.penv },         { "l2_ptime", b.ptime },     { "l2_decay", b.decay },
        { "l2_drive", b.drive },   { "l2_phase", b.phase },       { "l2_vol", b.vol },         { "l2_pan", b.pan },
        { "l3_tune", c.tune },     { "l3_decay", c.decay },       { "l3_color", c.color },     { "l3_drive", c.drive },
        { "l3_phase", c.phase },   { "l3_vol", c.vol },           { "l3_pan", c.pan },         { "od_drive", p.odDrive },
        { "od_tone", p.odTone },   { "od_mix", p.odMix },         { "rb_decay", p.rbDecay },   { "rb_lowpass", p.rbLowpass },
        { "rb_duck", p.rbDuck },   { "rb_amount", p.rbAmount },   { "bc_crush", p.bcCrush },   { "bc_rate", p.bcRate },
        { "bc_cutoff", p.bcCutoff }, { "bc_reso", p.bcReso },     { "st_width", p.stWidth },   { "st_time", p.stTime },
        { "st_feedback", p.stFeedback }, { "st_wet", p.stWet },   { "eq_low", p.eqLow },       { "eq_lowmid", p.eqLowMid },
        { "eq_highmid", p.eqHighMid }, { "eq_high", p.eqHigh },   { "cp_thresh", p.cpThresh }, { "cp_ratio", p.cpRatio },
        { "cp_attack", p.cpAttack }, { "cp_release", p.cpRelease }, { "cp_makeup", p.cpMakeup },
        { "lm_ceiling", p.lmCeiling }, { "lm_release", p.lmRelease }, { "lm_drive", p.lmDrive }, { "master", p.master },
    };
    size_t floatRows = 0;
    for (const auto& row : allParams())
        floatRows += row.kind == talmo::ParamKind::Float ? 1 : 0;
    // There are 51 floats here and 10 switches in the next test, which leaves one of the 62 rows
    // for the choice kind. A float row added to the table without a line above fails at this
    // count.
    EXPECT_EQ(std::size(fields), floatRows) << "every float row is checked";
    for (const auto& [id, value] : fields)
        EXPECT_EQ(value, values.at(id)) << id;
}

TEST(Params, EverySwitchRowTurnsOnItsOwnSwitchAlone)
{
    using Switch = bool (*)(const Params&);
    // Each entry holds a function instead of a value because the records to read are built later,
    // one for each switch turned on. Lambdas without captures convert to the plain function
    // pointer type.
    const std::pair<const char*, Switch> switches[] = {
        { "fixed_note", [](const Params& p) { return p.fixedNote; } },
        { "l1_mute", [](const Params& p) { return p.layers[0].mute; } },
        { "l1_solo", [](const Params& p) { return p.layers[0].solo; } },
        { "l2_mute", [](const Params& p) { return p.layers[1].mute; } },
        { "l2_solo", [](const Params& p) { return p.layers[1].solo; } },
        { "l3_mute", [](const Params& p) { return p.layers[2].mute; } },
        { "l3_solo", [](const Params& p) { return p.layers[2].solo; } },
        { "od_clip", [](const Params& p) { return p.odClip; } },
        { "bc_softclip", [](const Params& p) { return p.bcSoftclip; } },
        { "lm_softclip", [](const Params& p) { return p.lmSoftclip; } },
    };
    size_t switchRows = 0;
    for (const auto& row : allParams())
        switchRows += row.kind == talmo::ParamKind::Bool ? 1 : 0;
    EXPECT_EQ(std::size(switches), switchRows) << "every switch row is checked";
    for (const auto& set : switches)
    {
        const char* on = set.first;
        // The text is compared here because from passes its own identifier strings, whose
        // addresses need not match those in the list.
        const auto p = Params::from([&](const char* id) { return std::strcmp(id, on) == 0 ? 1.0f : 0.0f; });
        // Both pointers come from the switches array, so comparing addresses is enough to tell
        // whether this is the entry turned on. Each record is read through all ten functions,
        // which catches a switch that sets a neighbour as well as one that sets nothing.
        for (const auto& [id, read] : switches)
            EXPECT_EQ(read(p), id == on) << on << " set, " << id << " read";
    }
}

TEST(Params, LayerFieldsWithoutAParameterTakeTheirFallbacks)
{
    // Records each identifier from asks for, so the test can tell a fallback from a value that was
    // requested and then dropped.
    std::set<std::string> asked;
    const auto p = Params::from([&](const char* id) {
        asked.insert(id);
        return 0.25f;
    });
    // None of the fallbacks equals the 0.25 the source answers with, so a field filled from the
    // source by mistake would show.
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
    // A switch is on strictly above 0.5, so 0.5 itself is off. The mode goes to the nearest
    // integer with halves upward: 0.5 gives 1 and 1.5 gives 2, while 2.49 stays at 2. The 0.5 case
    // rules out rounding halves to even, which would give 0.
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
    // Calling an empty std::function throws this exception, so from has to let it reach the caller
    // and not fall back to default values.
    EXPECT_THROW(Params::from(Params::Source {}), std::bad_function_call);
}
