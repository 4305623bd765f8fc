// Typed values read in each parameter's units: what is taken, what is refused and what the message says.
#include "ParamTable.h"
#include "ui/panel/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using talmo::panel::parseTypedValue;

namespace
{
// One row of the table: a text typed for a parameter and what must come of it. A row sets either
// plain or messageStart, since the loop below reads messageStart only when plain is empty; a
// refusal therefore needs a message start that is not null.
struct Case
{
    const char* paramId;
    // UTF-8 bytes, decoded with fromUTF8 before parsing; the degree sign is written as its two
    // bytes, C2 B0.
    const char* text;
    // In the parameter's own unit, which may differ from the one typed: "35 %" is 0.35, and "550
    // ms" is 0.55 for l1_decay while "250 ms" stays 250 for st_time.
    std::optional<float> plain; // none: refused
    const char* messageStart;   // of a refusal
};

// Allowed error, scaled by the expected value once that exceeds 1: 3500 may be off by 0.35, but
// 0.35 only by 0.0001.
constexpr float kClose = 1e-4f;

// clang-format off
const Case kCases[] = {
    // frequencies: Hz, kHz, bare numbers in Hz, case and spaces
    { "l1_tune",    "48 Hz",         48.0f,    nullptr },
    { "l1_tune",    "  60hz ",       60.0f,    nullptr },
    { "l1_tune",    "0.06 kHz",      60.0f,    nullptr },
    { "l1_tune",    "55",            55.0f,    nullptr },
    { "l3_tune",    "3.5 kHz",       3500.0f,  nullptr },
    { "l3_tune",    "3,5 kHz",       3500.0f,  nullptr },  // a comma is a decimal point
    { "l3_tune",    "3.5k",          3500.0f,  nullptr },
    { "l1_tune",    "120 Hz",        std::nullopt, "Out of range: 30 Hz to 90 Hz" },
    { "l1_tune",    "29.9",          std::nullopt, "Out of range" },
    { "l1_tune",    "1,200 Hz",      std::nullopt, "Out of range" },   // 1.2 Hz, not twelve hundred
    { "l1_tune",    "1.2.3",         std::nullopt, "Not a value" },
    { "l1_tune",    "1,2.3",         std::nullopt, "Not a value" },
    { "l1_tune",    "48 dB",         std::nullopt, "Not a value" },    // a unit of another kind
    { "l1_tune",    "abc",           std::nullopt, "Not a value: \"abc\"" },
    { "l1_tune",    "4-8",           std::nullopt, "Not a value" },
    { "l1_tune",    "1e2",           std::nullopt, "Not a value" },    // no exponents
    { "l1_tune",    "",              std::nullopt, "Type a value" },
    { "l1_tune",    "   ",           std::nullopt, "Type a value" },
    { "l1_tune",    "inf",           std::nullopt, "Not a value" },
    { "l1_tune",    "nan",           std::nullopt, "Not a value" },
    { "l1_tune",    "-inf",          std::nullopt, "Not a value" },
    { "l1_tune",    "99999999999999999999999999999999999999999999", std::nullopt, "Out of range" },
    // percent: 0-100 as shown
    { "od_drive",   "35 %",          0.35f,    nullptr },
    { "od_drive",   "35%",           0.35f,    nullptr },
    { "od_drive",   "100",           1.0f,     nullptr },
    { "od_drive",   "101 %",         std::nullopt, "Out of range: 0 % to 100 %" },
    { "od_drive",   "-0",            0.0f,     nullptr },
    // times: ms and s both ways; a bare number is in ms
    { "st_time",    "250 ms",        250.0f,   nullptr },
    { "st_time",    "0.25 s",        250.0f,   nullptr },
    { "st_time",    "0,25s",         250.0f,   nullptr },
    { "l1_decay",   "550 ms",        0.55f,    nullptr },
    { "l1_decay",   "1.5 s",         1.5f,     nullptr },
    { "l1_decay",   "550",           0.55f,    nullptr },
    { "l1_decay",   "2.5",           std::nullopt, "Out of range: 80 ms to 2.50 s" }, // 2.5 ms
    // decibels: gains, and the layer volumes as gain factors with -inf for silence
    { "master",     "-6 dB",         -6.0f,    nullptr },
    { "master",     "+3",            3.0f,     nullptr },
    { "master",     "-30 dB",        std::nullopt, "Out of range: -24.0 dB to +6.0 dB" },
    { "l1_vol",     "-6 dB",         0.501187f, nullptr },
    { "l1_vol",     "0",             1.0f,     nullptr },
    { "l1_vol",     "-inf dB",       0.0f,     nullptr },
    { "l1_vol",     "+1.9 dB",       1.244515f, nullptr },
    { "l1_vol",     "+1.94 dB",      1.25f,    nullptr },  // the top as shown, a hair above it
    { "l1_vol",     "+3 dB",         std::nullopt, "Out of range: -inf dB to 1.9 dB" },
    // other units
    { "l1_penv",    "+24.0 st",      24.0f,    nullptr },
    { "l1_phase",   "90\xC2\xB0",    90.0f,    nullptr },
    { "l1_phase",   "180 deg",       180.0f,   nullptr },
    { "l1_pan",     "C",             0.0f,     nullptr },
    { "l1_pan",     "L30",           -0.3f,    nullptr },
    { "l1_pan",     "r 100",         1.0f,     nullptr },
    { "l1_pan",     "-50",           -0.5f,    nullptr },
    { "l1_pan",     "L-30",          std::nullopt, "Not a value" },
    { "l1_pan",     "R101",          std::nullopt, "Out of range: L100 to R100" },
    { "bc_crush",   "OFF",           0.0f,     nullptr },
    { "bc_crush",   "12 bit",        12.0f / 21.0f, nullptr },
    { "bc_crush",   "2 bits",        std::nullopt, "Out of range" },
    { "cp_ratio",   "4:1",           4.0f,     nullptr },
    { "cp_ratio",   "4,5",           4.5f,     nullptr },
    // choices by name, switches as on/off
    { "od_mode",    "fuzz",          3.0f,     nullptr },
    { "od_mode",    "Germanium",     2.0f,     nullptr },
    { "od_mode",    "2",             std::nullopt, "Not a choice: TUBE DIODE GERMANIUM FUZZ" },
    { "lm_softclip", "off",          0.0f,     nullptr },
    { "lm_softclip", "ON",           1.0f,     nullptr },
    { "lm_softclip", "maybe",        std::nullopt, "Type on or off" },
};
// clang-format on
} // namespace

// Checks that a text gives a value without a message, or a message without a value. A failed
// EXPECT lets the remaining rows run; a failed ASSERT ends the test at that row.
TEST(ValueText, TypedTextsGiveTheirValueOrAOneLineReason)
{
    for (const auto& c : kCases)
    {
        const auto* row = talmo::findParam(c.paramId);
        // The pointer is dereferenced next, so an unknown id has to end the test here.
        ASSERT_NE(row, nullptr) << c.paramId;
        const auto typed = parseTypedValue(*row, juce::String::fromUTF8(c.text));
        const auto where = juce::String(c.paramId) + " \"" + juce::String::fromUTF8(c.text) + "\"";
        if (c.plain)
        {
            ASSERT_TRUE(typed.plain.has_value()) << where << ": " << typed.message;
            // The tolerance is tight enough to show that the top is a limit: +1.94 dB is a factor
            // of about 1.25026, and that row allows only 0.000125 around 1.25, so the result must
            // be brought back to the maximum.
            EXPECT_NEAR(*typed.plain, *c.plain, kClose * std::max(1.0f, std::abs(*c.plain))) << where;
            EXPECT_TRUE(typed.message.isEmpty()) << where;
        }
        else
        {
            EXPECT_FALSE(typed.plain.has_value()) << where << " gave " << typed.plain.value_or(0.0f);
            // Only the start is compared, so a row can pin the whole range, as "Out of range: 30
            // Hz to 90 Hz" does, or just the kind of refusal.
            EXPECT_TRUE(typed.message.startsWith(c.messageStart)) << where << ": " << typed.message;
            EXPECT_FALSE(typed.message.containsAnyOf("\r\n")) << where;
        }
    }
}

// Ties formatParamValue and parseTypedValue together: a change of unit, rounding or sign in one
// that the other does not follow fails here, for each Float parameter in the table.
TEST(ValueText, EveryValueAsThePopUpShowsItReadsBackToTheSameText)
{
    // What the pop-up shows can be typed back: the read value is shown as the same text.
    for (const auto& row : talmo::allParams())
    {
        if (row.kind != talmo::ParamKind::Float)
            continue;
        // Shares of the range; from 30 to 90, 0.13 gives 37.8. The ends 0 and 1 matter because
        // rounding for display can carry a shown bound past the real one, and that text must still
        // be accepted.
        for (const float share : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            const float plain = row.minValue + share * (row.maxValue - row.minValue);
            const auto shown = juce::String::fromUTF8(talmo::formatParamValue(row, plain).c_str());
            const auto typed = parseTypedValue(row, shown);
            ASSERT_TRUE(typed.plain.has_value()) << row.id << " \"" << shown << "\": " << typed.message;
            // Texts are compared, not numbers, because display rounding loses digits: a gain
            // factor of 1.25 is shown as 1.9 dB, which reads back as about 1.2445 and is shown as
            // 1.9 dB again.
            EXPECT_EQ(talmo::formatParamValue(row, *typed.plain), shown.toStdString()) << row.id;
        }
    }
}

// Tests the number reader alone, without units or ranges. Digits on one side of the point are
// enough, so ".5" and "5." are read, but a lone point, a second sign or point, an inner space, hex
// and exponents give no value.
TEST(ValueText, DecimalsAreDigitsWithOneSignAndOnePoint)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        { "12", 12.0 },     { "-1.5", -1.5 }, { "+0,25", 0.25 }, { ".5", 0.5 },    { "5.", 5.0 },
        { "", std::nullopt }, { ".", std::nullopt }, { "--1", std::nullopt }, { "1-", std::nullopt },
        { "1 2", std::nullopt }, { "0x10", std::nullopt }, { "1.5.", std::nullopt },
        { "1e3", std::nullopt },
    };
    // Compares optionals exactly, without a tolerance: two empty ones are equal, and the expected
    // fractions, such as 0.25 and 1.5, have exact binary forms.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(talmo::panel::parseDecimal(text), expected) << '"' << text << '"';
}
