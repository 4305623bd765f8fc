// The committed panel pictures against the layout: sizes, kinds, frame grids, alignment with the
// background, and the layout they were rendered from. Reads files only; renders nothing.

#include "LayoutJson.h"
#include "ui/PanelLayout.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace
{

using talmo::ui::layout::ImageKind;

const juce::File& imagesDir()
{
    static const juce::File dir = juce::File(TALMO_SOURCE_DIR).getChildFile("resources/images");
    return dir;
}

juce::File pictureFile(const talmo::ui::layout::ImageResource& r)
{
    return imagesDir().getChildFile(juce::String(r.baseName) + (r.kind == ImageKind::jpeg ? ".jpg" : ".png"));
}

/** Each picture decoded once for the whole binary. */
juce::Image picture(const char* baseName)
{
    static std::map<std::string, juce::Image> cache;
    auto found = cache.find(baseName);
    if (found != cache.end())
        return found->second;
    for (const auto& r : talmo::ui::layout::images)
        if (std::string(r.baseName) == baseName)
            return cache[baseName] = juce::ImageFileFormat::loadFrom(pictureFile(r));
    return {};
}

const talmo::ui::layout::ImageResource* resource(const char* baseName)
{
    for (const auto& r : talmo::ui::layout::images)
        if (std::string(r.baseName) == baseName)
            return &r;
    return nullptr;
}

/** The PNG header's bit depth and colour type (6 = RGBA), or -1s for anything else. */
std::pair<int, int> pngFormat(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes) || bytes.getSize() < 26)
        return { -1, -1 };
    const auto* b = static_cast<const unsigned char*>(bytes.getData());
    static const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    if (std::memcmp(b, signature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return { -1, -1 };
    return { b[24], b[25] };
}

/** The number of colour components of a JPEG's frame header (3 for colour), or -1. */
int jpegComponents(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes) || bytes.getSize() < 4)
        return -1;
    const auto* b = static_cast<const unsigned char*>(bytes.getData());
    const size_t size = bytes.getSize();
    if (b[0] != 0xff || b[1] != 0xd8)
        return -1;
    // Walk the marker segments up to the first start-of-frame (baseline or progressive).
    for (size_t i = 2; i + 9 < size && b[i] == 0xff;)
    {
        const int marker = b[i + 1];
        const size_t length = (static_cast<size_t>(b[i + 2]) << 8) | b[i + 3];
        if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2)
            return b[i + 9];
        i += 2 + length;
    }
    return -1;
}

//==============================================================================

TEST(ArtPictures, EveryPictureOfTheTableExistsAtItsSizeKindAndChannels)
{
    for (const auto& r : talmo::ui::layout::images)
    {
        SCOPED_TRACE(r.baseName);
        const auto file = pictureFile(r);
        ASSERT_TRUE(file.existsAsFile()) << file.getFullPathName();
        const auto image = picture(r.baseName);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), r.width);
        EXPECT_EQ(image.getHeight(), r.height);
        if (r.kind == ImageKind::jpeg)
        {
            EXPECT_EQ(jpegComponents(file), 3) << "colour JPEG";
            EXPECT_FALSE(image.hasAlphaChannel());
        }
        else
        {
            EXPECT_EQ(pngFormat(file), std::make_pair(8, 6)) << "8-bit RGBA";
            EXPECT_TRUE(image.hasAlphaChannel());
        }
    }
}

TEST(ArtPictures, TheFolderHoldsNoPictureOutsideTheTable)
{
    // Every file there is embedded, so a stray one would become a resource nobody asked for.
    for (const auto& file : imagesDir().findChildFiles(juce::File::findFiles, false))
    {
        const auto* r = resource(file.getFileNameWithoutExtension().toRawUTF8());
        ASSERT_NE(r, nullptr) << file.getFileName();
        EXPECT_EQ(file, pictureFile(*r));
    }
}

TEST(ArtPictures, FrameGridsDivideEvenlyIntoCellsOfTwiceThePlacement)
{
    for (const auto& a : talmo::ui::layout::assets)
    {
        SCOPED_TRACE(a.name);
        const auto* r = resource(a.name);
        ASSERT_NE(r, nullptr);
        const int rows = (a.frames + a.columns - 1) / a.columns;
        EXPECT_EQ(r->width % a.columns, 0);
        EXPECT_EQ(r->height % rows, 0);
        EXPECT_FLOAT_EQ(static_cast<float>(r->width / a.columns), a.w * talmo::ui::layout::kImageScale);
        EXPECT_FLOAT_EQ(static_cast<float>(r->height / rows), a.h * talmo::ui::layout::kImageScale);
    }
}

//==============================================================================
// Alignment with the background: a picture's outer ring of pixels is the background's own.

constexpr int kRing = 3;              // image pixels along each edge that are compared
constexpr double kMeanTolerance = 2.5; // mean absolute difference per channel, 8-bit
constexpr int kLitAlphaFloor = 160;    // a lit lamp covers some of its middle at least this much

struct Difference
{
    double mean = 0;
    int worstAlpha = 0;
};

/** Compares `image`'s cell at (cellX, cellY) of size w × h, composited over the background,
    with the background at (bx, by), along the cell's outer ring. */
Difference ringDifference(const juce::Image& image, int cellX, int cellY, int w, int h, int bx, int by)
{
    const auto background = picture("background");
    Difference d;
    long count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (x >= kRing && x < w - kRing && y >= kRing && y < h - kRing)
                continue;
            const auto p = image.getPixelAt(cellX + x, cellY + y);
            const auto b = background.getPixelAt(bx + x, by + y);
            const float a = p.getFloatAlpha();
            const float over[] = { p.getFloatRed() * a + b.getFloatRed() * (1 - a),
                                   p.getFloatGreen() * a + b.getFloatGreen() * (1 - a),
                                   p.getFloatBlue() * a + b.getFloatBlue() * (1 - a) };
            const float under[] = { b.getFloatRed(), b.getFloatGreen(), b.getFloatBlue() };
            for (int c = 0; c < 3; ++c)
                d.mean += std::abs(over[c] - under[c]) * 255.0;
            count += 3;
            d.worstAlpha = std::max(d.worstAlpha, static_cast<int>(p.getAlpha()));
        }
    d.mean /= static_cast<double>(count);
    return d;
}

int imageX(float panelX) { return static_cast<int>(std::lround(panelX * talmo::ui::layout::kImageScale)); }

TEST(ArtAlignment, EveryLampPictureIsTheBackgroundAlongItsBorderAndLitInside)
{
    for (const auto& a : talmo::ui::layout::assets)
    {
        if (std::strncmp(a.name, "led_", 4) != 0)
            continue;
        SCOPED_TRACE(a.name);
        const auto image = picture(a.name);
        ASSERT_TRUE(image.isValid());
        const auto d = ringDifference(image, 0, 0, image.getWidth(), image.getHeight(), imageX(a.x), imageX(a.y));
        EXPECT_LT(d.mean, kMeanTolerance);
        EXPECT_LE(d.worstAlpha, 8) << "the glow reaches the edge";
        // The lens may hold a highlight as bright as the lit lamp, so the strongest cover counts.
        int strongest = 0;
        for (int y = image.getHeight() / 3; y < image.getHeight() * 2 / 3; ++y)
            for (int x = image.getWidth() / 3; x < image.getWidth() * 2 / 3; ++x)
                strongest = std::max(strongest, static_cast<int>(image.getPixelAt(x, y).getAlpha()));
        EXPECT_GE(strongest, kLitAlphaFloor) << "the lamp is not lit";
    }
}

TEST(ArtAlignment, EveryFilmStripFrameIsTheBackgroundAlongItsBorder)
{
    for (const auto& a : talmo::ui::layout::assets)
    {
        const auto* r = resource(a.name);
        if (r == nullptr || r->kind != ImageKind::jpeg)
            continue;
        const auto image = picture(a.name);
        ASSERT_TRUE(image.isValid()) << a.name;
        const int w = r->width / a.columns, h = r->height / ((a.frames + a.columns - 1) / a.columns);
        for (int f = 0; f < a.frames; ++f)
        {
            SCOPED_TRACE(std::string(a.name) + " frame " + std::to_string(f));
            const int cx = (f % a.columns) * w, cy = (f / a.columns) * h;
            const auto d = ringDifference(image, cx, cy, w, h, imageX(a.x), imageX(a.y));
            EXPECT_LT(d.mean, kMeanTolerance);
            // One panel pixel off in any direction matches worse: the ring is the background's
            // own texture, not merely something like it.
            constexpr int s = talmo::ui::layout::kImageScale;
            for (auto [dx, dy] : { std::pair { s, 0 }, { -s, 0 }, { 0, s }, { 0, -s } })
                EXPECT_LT(d.mean, ringDifference(image, cx, cy, w, h, imageX(a.x) + dx, imageX(a.y) + dy).mean)
                    << "offset " << dx << ", " << dy;
        }
    }
}

TEST(ArtAlignment, FramesOfAStripShowDifferentStates)
{
    // First against last frame, inside the border: a strip of copies would pass the ring test. A single
    // frame is compared with the background under it, which it exists to change.
    const auto background = picture("background");
    for (const auto& a : talmo::ui::layout::assets)
    {
        const auto* r = resource(a.name);
        if (r == nullptr || r->kind != ImageKind::jpeg)
            continue;
        SCOPED_TRACE(a.name);
        const auto image = picture(a.name);
        const int w = r->width / a.columns, h = r->height / ((a.frames + a.columns - 1) / a.columns);
        const int last = a.frames - 1;
        const auto other = [&](int x, int y) {
            return a.frames > 1 ? image.getPixelAt((last % a.columns) * w + x, (last / a.columns) * h + y)
                                : background.getPixelAt(imageX(a.x) + x, imageX(a.y) + y);
        };
        double sum = 0;
        for (int y = h / 4; y < h * 3 / 4; ++y)
            for (int x = w / 4; x < w * 3 / 4; ++x)
                sum += std::abs(image.getPixelAt(x, y).getBrightness() - other(x, y).getBrightness());
        EXPECT_GT(sum / (w * h / 4.0) * 255.0, 3.0);
    }
}

//==============================================================================

TEST(ArtLayout, ThePicturesWereRenderedFromTheCurrentLayout)
{
    const auto json = talmo::ui::layout::layoutJson();
    const auto hash = juce::SHA256(json.data(), json.size()).toHexString();
    const auto recorded =
        juce::File(TALMO_SOURCE_DIR).getChildFile("resources/art/layout.sha256").loadFileAsString().trim();
    EXPECT_EQ(hash, recorded) << "The panel layout changed since the pictures in resources/images were rendered: "
                                 "run scripts/talmo art";
}

} // namespace
