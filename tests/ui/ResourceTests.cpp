// The embedded resources, the picture lookup, the placement rows and the faces of the look-and-feel.
#include "ui/Fonts.h"
#include "ui/Images.h"
#include "ui/PanelLayout.h"
#include "ui/TalmoLookAndFeel.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <set>

namespace
{
using talmo::ui::layout::ImageKind;
using talmo::ui::Images;

// Ties each row of the picture table to its embedded bytes, its decoded size and its place on the
// panel. A new or resized picture needs its row changed with it, and the total of 55 changes with
// anything embedded, fonts included.
TEST(Resources, EveryPictureHasItsSizeKindAndAnEvenFrameGrid)
{
    EXPECT_EQ(BinaryData::namedResourceListSize, 55);
    for (const auto& row : talmo::ui::layout::images)
    {
        // Names the row in every failure below. The ASSERT lines leave the whole test, so rows
        // after a missing picture are not checked in that run.
        SCOPED_TRACE(row.baseName);
        const juce::String base(row.baseName);
        // The embedded name is the base name with its kind as a suffix, while Images::get takes
        // the base name alone.
        const auto name = base + (row.kind == ImageKind::jpeg ? "_jpg" : "_png");
        int size = 0;
        ASSERT_NE(talmo::ui::embeddedResource(name.toRawUTF8(), size), nullptr);

        const auto image = Images::get(base);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), row.width);
        EXPECT_EQ(image.getHeight(), row.height);
        // A JPEG has no alpha channel, so transparency marks the PNG rows.
        EXPECT_EQ(image.hasAlphaChannel(), row.kind == ImageKind::png);

        // Two picture pixels per panel pixel, in frames that divide the picture evenly.
        if (const auto* asset = Images::asset(base))
        {
            // Rounds up so that a partly filled last row counts: 72 frames in 18 columns give 89 /
            // 18 = 4 rows, and 6 frames in 4 columns give 9 / 4 = 2.
            const int rows = (asset->frames + asset->columns - 1) / asset->columns;
            // The two remainders must be zero for the whole-number divisions below to give the
            // true frame size.
            EXPECT_EQ(row.width % asset->columns, 0);
            EXPECT_EQ(row.height % rows, 0);
            EXPECT_FLOAT_EQ(static_cast<float>(row.width / asset->columns), asset->w * talmo::ui::layout::kImageScale);
            EXPECT_FLOAT_EQ(static_cast<float>(row.height / rows), asset->h * talmo::ui::layout::kImageScale);
        }
    }
}

TEST(Resources, EveryPlacedPictureIsInTheResourceTable)
{
    std::set<std::string> names;
    // A set drops repeats, so its size equals the table's count only if each name is there once.
    for (const auto& row : talmo::ui::layout::images)
        names.insert(row.baseName);
    EXPECT_EQ(names.size(), talmo::ui::layout::kImageCount); // no name twice
    for (const auto& asset : talmo::ui::layout::assets)
        EXPECT_EQ(names.count(asset.name), 1u) << asset.name;
}

// The size limit catches an entry that exists but is too small to be the whole font.
TEST(Resources, BothFacesAreEmbedded)
{
    for (const char* name : { "RobotoCondensedMedium_ttf", "RobotoCondensedBold_ttf" })
    {
        int size = 0;
        EXPECT_NE(talmo::ui::embeddedResource(name, size), nullptr) << name;
        EXPECT_GT(size, 100000) << name;
    }
}

// The generated lookup hashes with 31 x hash + character, so "Ro" gives 31 x 82 + 111 = 2653 and
// "SP" gives 31 x 83 + 80 = 2653. With the same letters after them the full hashes match as well,
// so embeddedResource has to compare the name itself.
TEST(Resources, LookupNeedsTheExactName)
{
    struct Case
    {
        const char* what;
        const char* name;
    };
    // "SP" and "Ro" hash alike in the generated lookup, which compares hashes only.
    const Case cases[] = {
        { "a null name", nullptr },
        { "an empty name", "" },
        { "a base name without its kind", "RobotoCondensedBold" },
        { "the name in lower case", "robotocondensedbold_ttf" },
        { "a different name with the same hash", "SPbotoCondensedBold_ttf" },
    };
    for (const auto& c : cases)
    {
        // Starts at a value other than zero, so the zero expected below must have been written by
        // the failed lookup.
        int size = 123;
        EXPECT_EQ(talmo::ui::embeddedResource(c.name, size), nullptr) << c.what;
        EXPECT_EQ(size, 0) << c.what;
    }
}

TEST(Images, FindsPicturesByBaseNameOnly)
{
    EXPECT_EQ(Images::get("background").getWidth(), 2688);
    EXPECT_EQ(Images::get("led_ring05").getWidth(), 128);
    EXPECT_FALSE(Images::get("glass_main_png").isValid()); // a full resource name is not a base name
    EXPECT_FALSE(Images::get("Background").isValid());
    // "ba" gives 31 x 98 + 97 = 3135 and "cB" gives 31 x 99 + 66 = 3135; the letters after them
    // are the same.
    EXPECT_FALSE(Images::get("cBckground").isValid()); // same hash as "background"
}

TEST(Images, AnUnknownPictureIsNull)
{
    EXPECT_FALSE(Images::get("").isValid());
    EXPECT_FALSE(Images::get("no_such_picture").isValid());
}

// A juce::Image is a counted handle to its pixels, and == asks whether two handles share them.
// Since callers get the same pixels, drawing into a returned picture would change it for everyone.
TEST(Images, TheSamePictureIsDecodedOnceAndShared)
{
    const auto first = Images::get("master");
    const auto second = Images::get("master");
    // Checked first because two null images also compare equal.
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first, second); // the same pixel data, not a copy
}

// Compares addresses, so asset must return a pointer into the table and not to a copy. The row
// numbers are fixed here: moving "glass_main", "master" or "led_summed" in the table means
// changing these cases.
TEST(Images, AssetRowsAreFoundByExactName)
{
    struct Case
    {
        const char* name;
        const talmo::ui::layout::PanelAsset* row;
    };
    const auto& assets = talmo::ui::layout::assets;
    const Case cases[] = {
        { "glass_main", &assets[0] },
        { "master", &assets[19] },
        { "led_summed", &assets[talmo::ui::layout::kAssetCount - 1] }, // the last row
        { "background", nullptr },                                // a picture without a place
        { "Master", nullptr },                                    // case counts
        { "maste", nullptr },
        { "master ", nullptr },
        { "", nullptr },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Images::asset(c.name), c.row) << '"' << c.name << '"';
}

TEST(Images, TheAbSwitchSpansItsTwoKeysAndNothingMore)
{
    // The switch takes the clicks of both keys and draws each key's picture at its own row.
    const auto* a = Images::asset("ab_a");
    const auto* b = Images::asset("ab_b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const auto& ab = talmo::ui::layout::abSwitch;
    // The left key starts where the switch starts and the right key ends where it ends, so the
    // switch's width is both keys plus the gap between them.
    EXPECT_FLOAT_EQ(a->x, ab.x);
    EXPECT_FLOAT_EQ(b->x + b->w, ab.x + ab.w);
    EXPECT_LT(a->x + a->w, b->x) << "side by side, apart";
    for (const auto* key : { a, b })
    {
        EXPECT_FLOAT_EQ(key->y, ab.y);
        EXPECT_FLOAT_EQ(key->h, ab.h);
        EXPECT_EQ(key->frames, 2) << "unlit and lit";
    }
}

TEST(Fonts, LabelAndTitleUseTheEmbeddedFaces)
{
    auto& fonts = talmo::ui::Fonts::get();
    // Both faces must exist before the lines below look inside them.
    ASSERT_NE(fonts.medium, nullptr);
    ASSERT_NE(fonts.bold, nullptr);
    EXPECT_EQ(fonts.medium->getName(), "Roboto Condensed");
    EXPECT_EQ(fonts.medium->getStyle(), "Medium");
    EXPECT_EQ(fonts.bold->getStyle(), "Bold");

    const auto label = talmo::ui::Fonts::label(12.5f);
    // Comparing the typeface pointer, not the name, rules out an installed font that happens to be
    // called the same.
    EXPECT_EQ(label.getTypefacePtr(), fonts.medium);
    EXPECT_FLOAT_EQ(label.getHeight(), 12.5f);
    EXPECT_FLOAT_EQ(label.getHorizontalScale(), 1.0f);
    EXPECT_FLOAT_EQ(label.getExtraKerningFactor(), 0.0f);
    EXPECT_EQ(talmo::ui::Fonts::title(16).getTypefacePtr(), fonts.bold);
    EXPECT_GT(label.getStringWidthFloat("MASTER OUTPUT"), 0.0f);
}

// A button's font is 0.6 of its height, up to 17: 24 gives 14.4, 28 gives 16.8, and 40 would give
// 24 and stops at 17.
TEST(LookAndFeel, FontSizes)
{
    talmo::ui::TalmoLookAndFeel lf;
    juce::TextButton button;
    struct Case
    {
        int buttonHeight;
        float fontHeight;
    };
    for (const auto c : { Case { 24, 14.4f }, Case { 28, 16.8f }, Case { 40, 17.0f } })
        EXPECT_FLOAT_EQ(lf.getTextButtonFont(button, c.buttonHeight).getHeight(), c.fontHeight) << c.buttonHeight;
    EXPECT_FLOAT_EQ(lf.getPopupMenuFont().getHeight(), 17.0f);
    EXPECT_FLOAT_EQ(lf.getAlertWindowMessageFont().getHeight(), 17.0f);
    EXPECT_FLOAT_EQ(lf.getAlertWindowTitleFont().getHeight(), 20.0f);
    EXPECT_EQ(lf.getAlertWindowTitleFont().getTypefacePtr(), talmo::ui::Fonts::get().bold);
}

} // namespace
