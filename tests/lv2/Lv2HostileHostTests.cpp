// What a host may hand the plug-in that it cannot use: values that are not numbers, saved states whose size
// field cannot be right, block lengths no buffer can be sized for.
#include "Lv2Host.h"
#include "ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <regex>
#include <string>
#include <vector>

using talmo::test::Lv2Host;

namespace
{
constexpr int kBlock = 512;
constexpr int kKickBlocks = 24;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string propertyUri(const char* id)
{
    return std::string(TALMO_LV2_URI) + ":" + id;
}

/** One kick from a note at the next run, both channels in turn. */
std::vector<float> kick(Lv2Host& host)
{
    std::vector<float> out;
    host.noteOn(0, 36);
    for (int b = 0; b < kKickBlocks; ++b)
    {
        host.run(kBlock);
        out.insert(out.end(), host.left().begin(), host.left().begin() + kBlock);
        out.insert(out.end(), host.right().begin(), host.right().begin() + kBlock);
    }
    return out;
}

/** Every value the plug-in has reported is a finite number. */
bool reportsOnlyFiniteValues(const Lv2Host& host)
{
    for (const auto& [uri, value] : host.reportedValues())
        if (!std::isfinite(value))
            return false;
    return true;
}
} // namespace

TEST(Lv2HostileHost, APatchSetOfNanOrInfinityLeavesEveryParameterAndTheSoundAsTheyWere)
{
    // Two instances through the same runs (free-running states move with every run), one of them sent the values.
    Lv2Host untouched(TALMO_LV2_BUNDLE, TALMO_LV2_URI), host(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
    for (auto* h : { &untouched, &host })
    {
        ASSERT_TRUE(h->instantiate(48000, kBlock));
        h->run(kBlock);
    }
    for (const float bad : { kNan, kInf, -kInf })
        for (const auto& row : talmo::allParams())
            host.setValue(propertyUri(row.id), bad);
    for (auto* h : { &untouched, &host })
    {
        h->run(kBlock);
        h->requestValue();
        h->run(kBlock);
    }
    EXPECT_TRUE(reportsOnlyFiniteValues(host));
    EXPECT_EQ(host.reportedValues(), untouched.reportedValues());
    EXPECT_EQ(kick(host), kick(untouched));
}

TEST(Lv2HostileHost, AStateWhoseSizeFieldCannotBeRightIsRefusedAndTheSoundStays)
{
    // The twin restores the good state wherever the host is handed a hostile one: both must stay alike.
    Lv2Host host(TALMO_LV2_BUNDLE, TALMO_LV2_URI), twin(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
    for (auto* h : { &host, &twin })
    {
        ASSERT_TRUE(h->instantiate(48000, kBlock));
        h->setValue(propertyUri("l1_tune"), 61.25f);
        h->run(kBlock);
    }
    LilvState* good = host.saveState();
    ASSERT_NE(good, nullptr);
    const std::string text = host.stateText(good);
    const std::regex stateString("(StateString> \")[^\"]*\"");
    ASSERT_TRUE(std::regex_search(text, stateString)) << text;

    struct Case
    {
        const char* what;
        const char* stateString;
    };
    const Case cases[] = {
        { "a negative size", "-1.AAAA" },
        { "a size beyond any integer", "99999999999999999999." },
        { "a size beyond 64 bits with characters", "184467440737095516160.AAAAAAAA" },
        { "a size beyond the state limit", "1048577.AAAA" },
        { "more bytes than the characters carry", "600.AAAA" },
        { "no size", ".AAAA" },
        { "no dot", "1234" },
        { "nothing", "" },
    };
    for (const auto& c : cases)
    {
        // "$01": a case's leading digits would make "$1" a reference to a later group.
        const auto hostile = std::regex_replace(text, stateString, std::string("$01") + c.stateString + "\"");
        ASSERT_NE(hostile.find(std::string("StateString> \"") + c.stateString + "\""), std::string::npos) << c.what;
        LilvState* state = host.stateFromText(hostile);
        ASSERT_NE(state, nullptr) << c.what;
        host.restoreState(state);
        twin.restoreState(good);
        lilv_state_free(state);
        for (auto* h : { &host, &twin })
        {
            h->forgetReportedValues();
            h->requestValue();
            h->run(kBlock);
        }
        EXPECT_FLOAT_EQ(host.reportedValues().at(propertyUri("l1_tune")), 61.25f) << c.what;
        EXPECT_EQ(host.reportedValues(), twin.reportedValues()) << c.what;
        EXPECT_EQ(kick(host), kick(twin)) << c.what;
    }
    lilv_state_free(good);
}

TEST(Lv2HostileHost, AMaximumBlockLengthNoBufferCanBeSizedForRefusesTheInstanceAndAUsableOnePlays)
{
    struct Case
    {
        int32_t maxBlock;
        bool plays;
    };
    const Case cases[] = {
        { -5, false }, { 0, false }, { std::numeric_limits<int32_t>::min(), false },
        { std::numeric_limits<int32_t>::max(), false }, { 1, true }, { 4096, true },
    };
    for (const auto& c : cases)
    {
        Lv2Host host(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
        ASSERT_TRUE(host.found());
        EXPECT_EQ(host.instantiate(48000, c.maxBlock), c.plays) << c.maxBlock;
        if (!c.plays)
            continue;
        host.noteOn(0, 36);
        float peak = 0;
        for (int b = 0; b < 2400 / c.maxBlock + 1; ++b)
        {
            host.run(c.maxBlock);
            for (int i = 0; i < c.maxBlock; ++i)
                peak = std::max(peak, std::fabs(host.left()[static_cast<size_t>(i)]));
        }
        EXPECT_GT(peak, 0.0f) << c.maxBlock;
    }
}
