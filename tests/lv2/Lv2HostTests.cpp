/*
 * Checks the built bundle from the host's side: sound from MIDI, preset names, reported latency,
 * state round trips and maintainer data. Each test makes its own Lv2Host, and those that render
 * instantiate it with kBlock, so the buffers hold exactly one block. Rendering tests send note 36
 * and compare samples exactly where two renders should agree, which requires the instances to have
 * run the same blocks beforehand.
 */
#include "FactoryPresets.h"
#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using talmo::test::Lv2Host;

namespace
{
constexpr int kBlock = 512;
// About -40 dB relative to full scale.
constexpr float kAudible = 0.01f;

// Largest magnitude in the first n samples, 0 when n is 0; n must not exceed the vector's size. A
// NaN is passed over, because std::max keeps p when the comparison is false.
float peakOf(const std::vector<float>& x, int n)
{
    float p = 0;
    for (int i = 0; i < n; ++i)
        p = std::max(p, std::fabs(x[static_cast<size_t>(i)]));
    return p;
}
} // namespace

TEST(Lv2Bundle, LoadsUnderOurUriAndPlaysAKickFromMidi)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        Lv2Host host(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
        ASSERT_TRUE(host.found()) << "no plug-in " << TALMO_LV2_URI << " in " << TALMO_LV2_BUNDLE;
        ASSERT_TRUE(host.instantiate(rate, kBlock)) << rate;

        // One block without a note must be exactly zero, so the peak measured later comes from the
        // kick.
        host.run(kBlock);
        EXPECT_EQ(peakOf(host.left(), kBlock), 0.0f) << "silent before a note";

        host.noteOn(0, 36);
        float peak = 0;
        // Whole blocks in a quarter of a second: at 44100 Hz, 11025 / 512 gives 21.
        const int blocks = static_cast<int>(rate * 0.25) / kBlock;
        for (int b = 0; b < blocks; ++b)
        {
            host.run(kBlock);
            peak = std::max({ peak, peakOf(host.left(), kBlock), peakOf(host.right(), kBlock) });
            // Checked separately because peakOf would not show a NaN.
            ASSERT_TRUE(std::all_of(host.left().begin(), host.left().end(), [](float v) { return std::isfinite(v); }));
        }
        EXPECT_GT(peak, kAudible) << rate;
        // A new instance plays factory program 0: never above its ceiling times its master gain.
        const auto factory = talmo::buildFactoryPresets();
        const auto& first = factory.front().values;
        // Decibels add where gains multiply: a ceiling of -1 and a master of -6 would give
        // 10^(-7/20), about 0.447.
        const float limit = std::pow(10.0f, (first.at("lm_ceiling") + first.at("master")) / 20.0f);
        EXPECT_LE(peak, limit) << rate;
        // The host's latency value starts at -1, so a positive one also shows that the port was
        // connected and written.
        EXPECT_GT(host.latency(), 0.0f) << "the latency port reports the limiter look-ahead";
    }
}

namespace
{
/** Renders one kick from a fresh note and returns the left channel. */
std::vector<float> kick(Lv2Host& host, int blocks)
{
    // Collects blocks * kBlock samples; each block is copied out because the next run overwrites
    // the host's buffer.
    std::vector<float> out;
    host.noteOn(0, 36);
    for (int b = 0; b < blocks; ++b)
    {
        host.run(kBlock);
        out.insert(out.end(), host.left().begin(), host.left().begin() + kBlock);
    }
    return out;
}
} // namespace

// Presets can be listed without an instance, so the host is only constructed. The size check must
// stop the test on a mismatch, as the loop indexes both lists by the factory count.
TEST(Lv2Bundle, ThePresetsAreTheFactoryProgramsInProgramOrderWithTheirDisplayNames)
{
    Lv2Host host(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
    ASSERT_TRUE(host.found());
    const auto presets = host.presets();
    const auto factory = talmo::buildFactoryPresets();
    ASSERT_EQ(presets.size(), factory.size()) << "the user slots, unknown when the bundle is written, are not listed";
    for (size_t i = 0; i < factory.size(); ++i)
        EXPECT_EQ(presets[i].second, factory[i].displayName()) << presets[i].first;
}

// The note sits at frame 0 of a fresh instance, so the index of the first non-zero sample is the
// delay in frames.
TEST(Lv2Bundle, TheLatencyPortIsTheTrueDelayOfTheOutput)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        Lv2Host host(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
        ASSERT_TRUE(host.instantiate(rate, kBlock));
        // Two blocks give 1024 samples, so the sound has to begin within them to be found.
        const auto out = kick(host, 2);
        const auto first = std::find_if(out.begin(), out.end(), [](float v) { return v != 0.0f; });
        ASSERT_NE(first, out.end());
        EXPECT_EQ(static_cast<float>(first - out.begin()), host.latency()) << rate;
    }
}

// A preset goes into a, a's saved state goes into b, and fresh stays at its starting sound.
// Agreement of a and b shows the state is complete; the difference from fresh shows that it
// carried something.
TEST(Lv2Bundle, StateSavedThroughTheStateInterfaceRestoresTheSound)
{
    // An index into the sorted presets, so the 38th entry.
    constexpr size_t kProgram = 37;
    constexpr int kBlocks = 40;
    Lv2Host a(TALMO_LV2_BUNDLE, TALMO_LV2_URI), b(TALMO_LV2_BUNDLE, TALMO_LV2_URI), fresh(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
    for (auto* h : { &a, &b, &fresh })
        ASSERT_TRUE(h->instantiate(48000, kBlock));

    // The presets() call also loads the preset's data, which loadPreset needs.
    LilvState* preset = a.loadPreset(a.presets()[kProgram].first);
    ASSERT_NE(preset, nullptr);
    a.restoreState(preset);
    LilvState* saved = a.saveState();
    ASSERT_NE(saved, nullptr);
    b.restoreState(saved);
    LilvState* again = b.saveState();
    LilvState* untouched = fresh.saveState();
    // Each host has its own URID map, so states are compared as text.
    EXPECT_EQ(a.stateText(saved), b.stateText(again));
    EXPECT_NE(a.stateText(saved), fresh.stateText(untouched)) << "the preset changed the sound";

    // All three render their first 40 blocks here, 20480 frames, so no earlier run can make them
    // differ.
    const auto fromA = kick(a, kBlocks), fromB = kick(b, kBlocks), fromFresh = kick(fresh, kBlocks);
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromFresh);
    for (auto* s : { preset, saved, again, untouched })
        lilv_state_free(s);
}

TEST(Lv2Bundle, TheMaintainerHasANameAndAHomepageAndNoEmptyAddress)
{
    Lv2Host host(TALMO_LV2_BUNDLE, TALMO_LV2_URI);
    ASSERT_TRUE(host.found());
    // Takes ownership of the node and frees it after copying the text; a missing node reads as an
    // empty string.
    const auto text = [](LilvNode* node) {
        std::string s = node != nullptr ? lilv_node_as_string(node) : "";
        lilv_node_free(node);
        return s;
    };
    EXPECT_EQ(text(lilv_plugin_get_author_name(host.lilvPlugin())), "QuenvoAudio");
    EXPECT_EQ(text(lilv_plugin_get_author_homepage(host.lilvPlugin())), "https://quenvoaudio.net");
    // An empty address would resolve to the bundle's own file.
    EXPECT_EQ(text(lilv_plugin_get_author_email(host.lilvPlugin())), "");
}
