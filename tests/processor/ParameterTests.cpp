/*
 * Compares what a host sees of the processor's parameters with the rows of talmo::allParams():
 * order, ids, ranges, defaults, display texts and typed texts. The last test goes the other way,
 * setting parameters as a host does and reading them back through the struct that snapshot()
 * returns. Each test builds its own processor and neither prepares it nor plays audio, since
 * parameters work from construction on.
 */
#include "ParamTable.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace talmo::test;

TEST(Parameters, HostSeesTheTableInOrderWithVersionHintOne)
{
    TalmoAudioProcessor p;
    const auto& table = talmo::allParams();
    const auto& params = p.getParameters();
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(static_cast<size_t>(params.size()), table.size());
    for (size_t i = 0; i < table.size(); ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(params[static_cast<int>(i)]);
        ASSERT_NE(withId, nullptr);
        EXPECT_EQ(withId->getParameterID(), table[i].id);
        EXPECT_EQ(withId->getName(100), table[i].name);
        EXPECT_EQ(withId->getVersionHint(), 1);
        EXPECT_TRUE(withId->isAutomatable());
        const auto& row = table[i];
        if (row.kind == talmo::ParamKind::Bool)
        {
            EXPECT_EQ(withId->getNumSteps(), 2) << row.id;
        }
        // The range and default checks below are for continuous rows; switches and choices stop
        // here.
        if (row.kind != talmo::ParamKind::Float)
            continue;
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(withId);
        ASSERT_NE(ranged, nullptr);
        EXPECT_FLOAT_EQ(ranged->getNormalisableRange().start, row.minValue) << row.id;
        EXPECT_FLOAT_EQ(ranged->getNormalisableRange().end, row.maxValue) << row.id;
        EXPECT_FLOAT_EQ(ranged->getNormalisableRange().skew, row.skew) << row.id;
        // The default makes a round trip through 0 to 1, where float rounding is relative to the
        // whole range. The tolerance grows with the span: a range 20000 wide allows 0.02, a range
        // 1 wide allows 0.000001.
        const float span = row.maxValue - row.minValue;
        constexpr float kNormalisationError = 1e-6f;
        EXPECT_NEAR(ranged->convertFrom0to1(ranged->getDefaultValue()), row.defaultValue, span * kNormalisationError)
            << row.id;
    }
    EXPECT_EQ(param(p, "od_mode").getNumSteps(), 4);
}

TEST(Parameters, DisplayTextsFollowTheUnitRules)
{
    struct Case
    {
        // The value is in the parameter's plain units; for a choice it is the index and for a
        // switch 0 or 1.
        const char* id;
        float value;
        const char* text;
    };
    // Many cases sit on an edge. The unit is chosen before rounding, so 999.6 reads "1000 Hz" but
    // 1000 reads "1.00 kHz", and 0.9996 s reads "1000 ms". Volumes are gains: 0.85 is 20 *
    // log10(0.85) = -1.4 dB, and they carry no plus sign, unlike master at 6. A master of 0.04
    // rounds to zero and loses its sign, and a pan of -0.004 rounds to the centre. For bc_crush,
    // 0.1 gives 24 - 21 * 0.1 = 21.9 bit. The bytes C2 B0 are the degree sign in UTF-8.
    const Case cases[] = {
        { "od_drive", 0.25f, "25 %" },       { "rb_duck", 1.0f, "100 %" },
        { "l3_tune", 3500, "3.50 kHz" },     { "l2_tune", 150, "150 Hz" },
        { "rb_lowpass", 999.6f, "1000 Hz" }, { "bc_rate", 1000, "1.00 kHz" },
        { "l1_penv", 24, "+24.0 st" },       { "l2_penv", 0, "+0.0 st" },
        { "cp_attack", 8, "8.0 ms" },        { "cp_release", 120, "120 ms" },
        { "cp_attack", 9.96f, "10.0 ms" },   { "st_time", 10, "10 ms" },
        { "l1_decay", 0.55f, "550 ms" },     { "l1_decay", 2.5f, "2.50 s" },
        { "l1_decay", 0.9996f, "1000 ms" },  { "l1_decay", 1.0f, "1.00 s" },
        { "l1_phase", 90, "90\xC2\xB0" },    { "l1_vol", 0.85f, "-1.4 dB" },
        { "l1_vol", 1.25f, "1.9 dB" },       { "l1_vol", 0, "-inf dB" },
        { "l2_vol", 1.0f, "0.0 dB" },        { "cp_makeup", 2, "+2.0 dB" },
        { "master", 0, "0.0 dB" },           { "master", 0.04f, "0.0 dB" },
        { "master", 6, "+6.0 dB" },          { "master", -24, "-24.0 dB" },
        { "lm_ceiling", -0.3f, "-0.3 dB" },  { "l1_pan", -0.5f, "L50" },
        { "l2_pan", 0.25f, "R25" },          { "l3_pan", -0.004f, "C" },
        { "bc_crush", 0, "OFF" },            { "bc_crush", 0.001f, "24.0 bit" },
        { "bc_crush", 0.1f, "21.9 bit" },    { "bc_crush", 1, "3.0 bit" },
        { "cp_ratio", 3, "3.0:1" },          { "od_mode", 2, "GERMANIUM" },
        { "od_clip", 1, "On" },              { "lm_softclip", 0, "Off" },
    };
    TalmoAudioProcessor p;
    for (const auto& c : cases)
    {
        auto& r = param(p, c.id);
        const auto* row = talmo::findParam(c.id);
        ASSERT_NE(row, nullptr);
        if (row->kind == talmo::ParamKind::Float)
        {
            EXPECT_EQ(talmo::formatParamValue(*row, c.value), c.text) << c.id << " " << c.value;
            // Hosts ask with a normalised value, which may not convert back to exactly the same plain value.
            const float normalised = r.convertTo0to1(c.value);
            // The expected text is made from the value after the round trip, so a case on a
            // rounding edge cannot fail through conversion error alone. fromUTF8 is needed for the
            // degree sign, as juce::String takes a plain char pointer to be ASCII.
            EXPECT_EQ(r.getText(normalised, 0),
                      juce::String::fromUTF8(talmo::formatParamValue(*row, r.convertFrom0to1(normalised)).c_str()));
        }
        else
        {
            // Indices and on/off states survive the round trip, so the text can be compared with
            // the table directly.
            EXPECT_EQ(r.getText(r.convertTo0to1(c.value), 0), juce::String::fromUTF8(c.text)) << c.id;
        }
    }
}

TEST(Parameters, TypedTextIsReadAsAPlainNumberAndLimitedToTheRange)
{
    TalmoAudioProcessor p;
    auto& tune = param(p, "l3_tune");
    // The unit is not interpreted: "3.5 kHz" is read as 3.5, which lies below the range and so
    // ends at its start, not at 3500.
    EXPECT_FLOAT_EQ(tune.convertFrom0to1(tune.getValueForText("3.5 kHz")), tune.getNormalisableRange().start);
    EXPECT_FLOAT_EQ(tune.convertFrom0to1(tune.getValueForText("4200")), 4200.0f);
}

TEST(Parameters, TheAudioSnapshotReadsEveryParameterFromItsOwnValue)
{
    TalmoAudioProcessor p;
    const auto& table = talmo::allParams();
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        // Distinct in every row, so a row read from another parameter's value shows.
        const float fraction = 0.1f + 0.8f * static_cast<float>(i) / static_cast<float>(table.size());
        // Float rows get a point from 10 % to just under 90 % of their range, clear of both ends
        // where limiting could hide an error; the row halfway down the table gets 0.1 + 0.8 * 0.5
        // = 0.5. Switches alternate between off and on, and choices get index 2.
        const float plain = row.kind == talmo::ParamKind::Float  ? row.minValue + (row.maxValue - row.minValue) * fraction
                            : row.kind == talmo::ParamKind::Bool ? static_cast<float>(i % 2)
                                                                 : 2.0f;
        setPlain(p, row.id, plain);
    }

    const talmo::Params snapshot = p.snapshot();
    // Each row's field is a byte offset into Params, so the struct is read through a byte pointer.
    // The type read must match the member there: float for Float, bool for Bool and int32_t for
    // Choice.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&snapshot);
    for (const auto& row : table)
    {
        auto& r = param(p, row.id);
        // The expected value is what the parameter holds now, not the plain value requested above,
        // so rounding on the way in does not count as an error.
        const float own = r.convertFrom0to1(r.getValue());
        switch (row.kind)
        {
            case talmo::ParamKind::Float:
                EXPECT_FLOAT_EQ(*reinterpret_cast<const float*>(bytes + row.field), own) << row.id;
                break;
            case talmo::ParamKind::Bool:
                EXPECT_EQ(*reinterpret_cast<const bool*>(bytes + row.field), own > 0.5f) << row.id;
                break;
            case talmo::ParamKind::Choice:
                // A choice's index comes back as a float, so it is rounded to the nearest integer
                // before comparing.
                EXPECT_EQ(*reinterpret_cast<const int32_t*>(bytes + row.field), std::lround(own)) << row.id;
                break;
        }
    }
}
