#pragma once

// Every position of the front panel, as constant data in panel pixels (1344 × 714).
// The panel, the tests and the artwork export read this header; no layout number lives
// anywhere else. Plain C++ on purpose: it compiles without JUCE.

#include <cstddef>
#include <cstring>

namespace talmo::ui::layout
{

constexpr float kWidth = 1344.0f;
constexpr float kHeight = 714.0f;

/** The editor window shows the panel scaled as a whole, at the panel's own aspect ratio. */
struct EditorSizing
{
    float smallestScale = 0.5f;       // size limits: half ...
    float largestScale = 2.0f;        // ... and double the panel
    float smallestInitialScale = 0.5f;
    float largestInitialScale = 1.0f;
    int displayMarginX = 40;          // kept free of the display's user area when opening
    int displayMarginY = 120;
};

inline constexpr EditorSizing editor {};

/** Pictures are stored at twice their size on the panel. */
constexpr int kImageScale = 2;

/** A rectangle in panel pixels: top-left and size. */
struct Bounds
{
    float x, y, w, h;
};

/** The integer rectangle that covers a float rectangle. */
struct IntBounds
{
    int x, y, w, h;

    constexpr bool operator==(const IntBounds& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

namespace detail
{
constexpr int floorToInt(float v)
{
    const int i = static_cast<int>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}

constexpr int ceilToInt(float v)
{
    const int i = static_cast<int>(v);
    return static_cast<float>(i) < v ? i + 1 : i;
}
} // namespace detail

constexpr IntBounds integerCover(Bounds b)
{
    const int left = detail::floorToInt(b.x);
    const int top = detail::floorToInt(b.y);
    return { left, top, detail::ceilToInt(b.x + b.w) - left, detail::ceilToInt(b.y + b.h) - top };
}

//==============================================================================
// Placement of every picture: film-strip controls, lamps and glass plates.

struct PanelAsset
{
    const char* name;
    float x, y, w, h;
    int frames;  // equal cells of the strip image
    int columns; // frames per row of the strip image
    bool glass;  // turned into an overlay by the panel

    constexpr Bounds bounds() const { return { x, y, w, h }; }
};

// clang-format off
inline constexpr PanelAsset assets[] = {
    { "glass_main",   490,    48,    364, 221, 1, 1, true },
    { "glass_eq",     704,    537,   177, 92,  1, 1, true },
    { "glass_scope1", 63,     354,   105, 94,  1, 1, true },
    { "glass_scope2", 485,    354,   105, 94,  1, 1, true },
    { "glass_scope3", 909,    354,   105, 94,  1, 1, true },
    { "glass_preset", 68,     104,   352, 88,  1, 1, true },
    { "glass_vu1",    919,    43,    161, 86,  1, 1, true },
    { "glass_vu2",    1119,   43,    161, 86,  1, 1, true },
    { "mute1",        363,    410,   40,  42,  2, 2, false },
    { "solo1",        410,    410,   40,  42,  2, 2, false },
    { "mute2",        786,    410,   40,  42,  2, 2, false },
    { "solo2",        833,    410,   40,  42,  2, 2, false },
    { "mute3",        1209,   410,   40,  42,  2, 2, false },
    { "solo3",        1257,   410,   40,  42,  2, 2, false },
    { "odclip",       333,    539,   34,  50,  2, 2, false },
    { "dirtclip",     333,    635,   34,  50,  2, 2, false },
    { "limclip",      1241,   635,   34,  50,  2, 2, false },
    { "lever",        50,     208,   56,  92,  2, 2, false },
    { "mode",         68,     538,   50,  50,  4, 4, false },
    { "master",       920,    551,   110, 110, 72, 18, false },
    { "ab_a",         321,    205,   46,  26,  2, 2, false },
    { "ab_b",         373,    205,   46,  26,  2, 2, false },
    { "browser_face", 486,    44,    372, 229, 1, 1, false }, // the main screen and a margin of its bezel
    { "led_lamp",     845.5f, 153.5f, 187, 187, 1, 1, false },
    { "led_clip1",    394.5f, 334.5f, 71,  71,  1, 1, false },
    { "led_clip2",    817.5f, 334.5f, 71,  71,  1, 1, false },
    { "led_clip3",    1241.5f, 334.5f, 71, 71,  1, 1, false },
    { "led_odled",    318,    503,   64,  64,  1, 1, false },
    { "led_dirtled",  318,    599,   64,  64,  1, 1, false },
    { "led_limled",   1226,   599,   64,  64,  1, 1, false },
    { "led_ring00",   899,    618,   64,  64,  1, 1, false },
    { "led_ring01",   890,    606.5f, 64, 64,  1, 1, false },
    { "led_ring02",   884,    593,   64,  64,  1, 1, false },
    { "led_ring03",   881,    579,   64,  64,  1, 1, false },
    { "led_ring04",   881.5f, 564,   64,  64,  1, 1, false },
    { "led_ring05",   885.5f, 550,   64,  64,  1, 1, false },
    { "led_ring06",   892.5f, 537.5f, 64, 64,  1, 1, false },
    { "led_ring07",   902.5f, 526.5f, 64, 64,  1, 1, false },
    { "led_ring08",   914.5f, 518.5f, 64, 64,  1, 1, false },
    { "led_ring09",   928.5f, 513.5f, 64, 64,  1, 1, false },
    { "led_ring10",   943,    512,   64,  64,  1, 1, false },
    { "led_ring11",   957,    513.5f, 64, 64,  1, 1, false },
    { "led_ring12",   971,    518.5f, 64, 64,  1, 1, false },
    { "led_ring13",   983,    526.5f, 64, 64,  1, 1, false },
    { "led_ring14",   993,    537.5f, 64, 64,  1, 1, false },
    { "led_ring15",   1000,   550,   64,  64,  1, 1, false },
    { "led_ring16",   1004,   564,   64,  64,  1, 1, false },
    { "led_ring17",   1004.5f, 579,  64,  64,  1, 1, false },
    { "led_ring18",   1001.5f, 593,  64,  64,  1, 1, false },
    { "led_ring19",   995.5f, 606.5f, 64, 64,  1, 1, false },
    { "led_ring20",   986.5f, 618,   64,  64,  1, 1, false },
    { "led_summed",   1101,   249,   72,  72,  1, 1, false },
};
// clang-format on

constexpr std::size_t kAssetCount = sizeof(assets) / sizeof(assets[0]);
static_assert(kAssetCount == 52);

namespace detail
{
constexpr bool sameName(const char* a, const char* b)
{
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}
} // namespace detail

/** The rectangle of the row of that exact name; a name without a row does not compile where a constant is
    needed. */
constexpr Bounds boundsOf(const char* assetName)
{
    for (const auto& row : assets)
        if (detail::sameName(row.name, assetName))
            return row.bounds();
    throw "no asset of that name";
}

/** The row of that exact name (case-sensitive), or null. */
inline const PanelAsset* findAsset(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (const auto& row : assets)
        if (std::strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

//==============================================================================
// Embedded pictures: name, kind and pixel size (twice the panel size).

enum class ImageKind
{
    jpeg, // colour, no alpha
    png   // 8-bit RGBA
};

struct ImageResource
{
    const char* baseName;
    ImageKind kind;
    int width, height;
};

// clang-format off
inline constexpr ImageResource images[] = {
    { "ab_a",         ImageKind::jpeg, 184, 52 },
    { "ab_b",         ImageKind::jpeg, 184, 52 },
    { "background",   ImageKind::jpeg, 2688, 1428 },
    { "browser_face", ImageKind::jpeg, 744, 458 },
    { "dirtclip",     ImageKind::jpeg, 136, 100 },
    { "glass_eq",     ImageKind::png,  354, 184 },
    { "glass_main",   ImageKind::png,  728, 442 },
    { "glass_preset", ImageKind::png,  704, 176 },
    { "glass_scope1", ImageKind::png,  210, 188 },
    { "glass_scope2", ImageKind::png,  210, 188 },
    { "glass_scope3", ImageKind::png,  210, 188 },
    { "glass_vu1",    ImageKind::png,  322, 172 },
    { "glass_vu2",    ImageKind::png,  322, 172 },
    { "led_clip1",    ImageKind::png,  142, 142 },
    { "led_clip2",    ImageKind::png,  142, 142 },
    { "led_clip3",    ImageKind::png,  142, 142 },
    { "led_dirtled",  ImageKind::png,  128, 128 },
    { "led_lamp",     ImageKind::png,  374, 374 },
    { "led_limled",   ImageKind::png,  128, 128 },
    { "led_odled",    ImageKind::png,  128, 128 },
    { "led_ring00",   ImageKind::png,  128, 128 },
    { "led_ring01",   ImageKind::png,  128, 128 },
    { "led_ring02",   ImageKind::png,  128, 128 },
    { "led_ring03",   ImageKind::png,  128, 128 },
    { "led_ring04",   ImageKind::png,  128, 128 },
    { "led_ring05",   ImageKind::png,  128, 128 },
    { "led_ring06",   ImageKind::png,  128, 128 },
    { "led_ring07",   ImageKind::png,  128, 128 },
    { "led_ring08",   ImageKind::png,  128, 128 },
    { "led_ring09",   ImageKind::png,  128, 128 },
    { "led_ring10",   ImageKind::png,  128, 128 },
    { "led_ring11",   ImageKind::png,  128, 128 },
    { "led_ring12",   ImageKind::png,  128, 128 },
    { "led_ring13",   ImageKind::png,  128, 128 },
    { "led_ring14",   ImageKind::png,  128, 128 },
    { "led_ring15",   ImageKind::png,  128, 128 },
    { "led_ring16",   ImageKind::png,  128, 128 },
    { "led_ring17",   ImageKind::png,  128, 128 },
    { "led_ring18",   ImageKind::png,  128, 128 },
    { "led_ring19",   ImageKind::png,  128, 128 },
    { "led_ring20",   ImageKind::png,  128, 128 },
    { "led_summed",   ImageKind::png,  144, 144 },
    { "lever",        ImageKind::jpeg, 224, 184 },
    { "limclip",      ImageKind::jpeg, 136, 100 },
    { "master",       ImageKind::jpeg, 3960, 880 },
    { "mode",         ImageKind::jpeg, 400, 100 },
    { "mute1",        ImageKind::jpeg, 160, 84 },
    { "mute2",        ImageKind::jpeg, 160, 84 },
    { "mute3",        ImageKind::jpeg, 160, 84 },
    { "odclip",       ImageKind::jpeg, 136, 100 },
    { "solo1",        ImageKind::jpeg, 160, 84 },
    { "solo2",        ImageKind::jpeg, 160, 84 },
    { "solo3",        ImageKind::jpeg, 160, 84 },
};
// clang-format on

constexpr std::size_t kImageCount = sizeof(images) / sizeof(images[0]);
static_assert(kImageCount == 53); // with the two fonts, 55 embedded resources

//==============================================================================
// VU needles: the needle's bounds and its pivot, relative to those bounds.

struct VuGeometry
{
    const char* glass;    // the meter's glass plate, whose rectangle the needle takes
    float pivotX, pivotY; // just below the bottom edge, inside the printed pivot cap
    float length;         // the tip reaches across the scale's ticks, short of its numerals
    float scaleRadius;    // the printed scale arc around the pivot; ticks and numerals lie outside it
    float capRadius;      // the printed cap around the pivot, the part of it above the bottom edge showing

    constexpr Bounds bounds() const { return boundsOf(glass); }
};

inline constexpr VuGeometry vus[] = {
    { "glass_vu1", 80.5f, 92, 71, 66, 16 },
    { "glass_vu2", 80.5f, 92, 71, 66, 16 },
};

/** The VU scale's tick length outside its arc, and where its numerals start. */
constexpr float kVuTickLength = 7.0f;
constexpr float kVuNumeralRadiusOverScale = 13.0f; // the numerals' centres, out from the arc

//==============================================================================
// Controls, in creation order. Drawn knobs are placed by centre and radius; film-strip
// knobs and two-state buttons take their rectangle from the asset of that name.

enum class ControlKind
{
    knob,        // drawn pointer over the photographed knob body
    stripKnob,   // film-strip knob
    stateButton, // two-state image button
};

struct ControlPlacement
{
    ControlKind kind;
    const char* paramId;
    float cx, cy, radius; // drawn knobs only
    const char* asset;    // film-strip knobs and buttons only
    bool inverted;        // buttons: shows frame (state XOR inverted)
};

namespace detail
{
constexpr ControlPlacement knob(const char* id, float cx, float cy, float r)
{
    return { ControlKind::knob, id, cx, cy, r, nullptr, false };
}

constexpr ControlPlacement strip(const char* id, const char* asset)
{
    return { ControlKind::stripKnob, id, 0, 0, 0, asset, false };
}

constexpr ControlPlacement button(const char* id, const char* asset, bool inverted = false)
{
    return { ControlKind::stateButton, id, 0, 0, 0, asset, inverted };
}
} // namespace detail

// clang-format off
inline constexpr ControlPlacement controls[] = {
    // layer 1
    detail::knob("l1_tune",  210, 410, 19), detail::knob("l1_penv", 267, 410, 19),
    detail::knob("l1_decay", 324, 410, 19), detail::knob("l1_drive", 383, 410, 19),
    detail::knob("l1_phase", 210, 473, 19), detail::knob("l1_vol",  267, 473, 19),
    detail::knob("l1_pan",   324, 473, 19),
    detail::button("l1_mute", "mute1"), detail::button("l1_solo", "solo1"),
    // layer 2
    detail::knob("l2_tune",  633, 410, 19), detail::knob("l2_penv", 690, 410, 19),
    detail::knob("l2_decay", 747, 410, 19), detail::knob("l2_drive", 806, 410, 19),
    detail::knob("l2_phase", 633, 473, 19), detail::knob("l2_vol",  690, 473, 19),
    detail::knob("l2_pan",   747, 473, 19),
    detail::button("l2_mute", "mute2"), detail::button("l2_solo", "solo2"),
    // layer 3
    detail::knob("l3_tune",  1057, 410, 19), detail::knob("l3_decay", 1113, 410, 19),
    detail::knob("l3_color", 1171, 410, 19), detail::knob("l3_drive", 1229, 410, 19),
    detail::knob("l3_phase", 1057, 473, 19), detail::knob("l3_vol",   1113, 473, 19),
    detail::knob("l3_pan",   1171, 473, 19),
    detail::button("l3_mute", "mute3"), detail::button("l3_solo", "solo3"),
    // overdrive
    detail::strip("od_mode", "mode"),
    detail::knob("od_drive", 168, 604, 20.5f), detail::knob("od_tone", 231, 604, 20.5f),
    detail::knob("od_mix",   294, 604, 20.5f),
    // rumble
    detail::knob("rb_decay",  425, 604, 20.5f), detail::knob("rb_lowpass", 488, 604, 20.5f),
    detail::knob("rb_duck",   551, 604, 20.5f), detail::knob("rb_amount",  614, 604, 20.5f),
    // dirt
    detail::knob("bc_crush",  91,  700, 20.5f), detail::knob("bc_rate", 155, 700, 20.5f),
    detail::knob("bc_cutoff", 218, 700, 20.5f), detail::knob("bc_reso", 282, 700, 20.5f),
    // stereo
    detail::knob("st_width", 425, 700, 20.5f), detail::knob("st_time", 488, 700, 20.5f),
    detail::knob("st_feedback", 551, 700, 20.5f), detail::knob("st_wet", 614, 700, 20.5f),
    // clip switches of overdrive and dirt
    detail::button("od_clip", "odclip"),
    detail::button("bc_softclip", "dirtclip"),
    // EQ
    detail::knob("eq_low",     721, 703, 15.5f), detail::knob("eq_lowmid", 768, 703, 15.5f),
    detail::knob("eq_highmid", 815, 703, 15.5f), detail::knob("eq_high",   862, 703, 15.5f),
    // compressor
    detail::knob("cp_thresh", 1087, 609, 14.5f), detail::knob("cp_ratio",   1124, 609, 14.5f),
    detail::knob("cp_attack", 1161, 609, 14.5f), detail::knob("cp_release", 1198, 609, 14.5f),
    detail::knob("cp_makeup", 1253, 617, 7.5f),
    // limiter
    detail::knob("lm_ceiling", 1091, 700, 15.5f), detail::knob("lm_release", 1145, 700, 15.5f),
    detail::knob("lm_drive",   1201, 700, 20.5f),
    detail::button("lm_softclip", "limclip"),
    // master and global
    detail::strip("master", "master"),
    detail::button("fixed_note", "lever", true),
};
// clang-format on

constexpr std::size_t kControlCount = sizeof(controls) / sizeof(controls[0]);
static_assert(kControlCount == 60);

/** A drawn knob's component is a square of this many radii... */
constexpr float kKnobSideInRadii = 2.6f;
/** ...placed this far above the centre written in the table. */
constexpr float kKnobLift = 42.0f;
/** A film-strip knob's radius, as a share of its asset's width. */
constexpr float kStripKnobRadiusOfWidth = 0.42f;
/** A film-strip knob without an asset row. */
constexpr float kStripKnobFallbackRadius = 20.0f;

/** The component rectangle of a drawn knob. */
constexpr Bounds knobBounds(float cx, float cy, float radius)
{
    const float side = radius * kKnobSideInRadii;
    return { cx - side / 2, cy - side / 2 - kKnobLift, side, side };
}

//==============================================================================
// Screens, read-outs and hot-spots. A screen lies under its glass plate and takes its rectangle.

inline constexpr Bounds mainDisplay = boundsOf("glass_main");
inline constexpr Bounds scopes[] = { boundsOf("glass_scope1"), boundsOf("glass_scope2"), boundsOf("glass_scope3") };
inline constexpr Bounds eqDisplay = boundsOf("glass_eq");
inline constexpr Bounds presetDisplay = boundsOf("glass_preset");
inline constexpr Bounds abSwitch { 321, 205, 98, 26 }; // the A/B pair (keys ab_a and ab_b), under SAVE and LOAD
inline constexpr Bounds loadReadout { 974, 250, 150, 25 };

enum class HotSpotRole
{
    preset,   // opens the browser; the wheel steps presets
    previous, // one preset back
    next,     // one preset on
    factory,  // the factory presets menu
    user,     // the user banks menu
    save,     // the save dialog
    load,     // the file menu
};

struct HotSpotPlacement
{
    HotSpotRole role;
    Bounds bounds; // where it takes the pointer
    Bounds legend; // where its legend is printed: the arrows take a larger area than their marks
};

// In creation order.
inline constexpr HotSpotPlacement hotSpots[] = {
    { HotSpotRole::preset, { 68, 104, 304, 47 }, { 68, 104, 304, 47 } },
    { HotSpotRole::previous, { 372, 104, 26, 30 }, { 380, 109, 18, 17 } },
    { HotSpotRole::next, { 398, 104, 22, 30 }, { 399, 109, 17, 17 } },
    { HotSpotRole::factory, { 73, 168, 133, 22 }, { 73, 168, 133, 22 } },
    { HotSpotRole::user, { 213, 168, 77, 22 }, { 213, 168, 77, 22 } },
    { HotSpotRole::save, { 321, 167, 46, 24 }, { 321, 167, 46, 24 } },
    { HotSpotRole::load, { 373, 167, 46, 24 }, { 373, 167, 46, 24 } },
};

constexpr std::size_t kHotSpotCount = sizeof(hotSpots) / sizeof(hotSpots[0]);
static_assert(kHotSpotCount == 7);

/** The overdrive mode selector's printed position captions (TUBE, DIODE, GERMANIUM, FUZZ), in position
    order: a click on one selects its position. */
inline constexpr Bounds modeCaptions[] = {
    { 46, 550, 22, 10 },
    { 58, 530, 25, 10 },
    { 103, 530, 46, 10 },
    { 118, 550, 22, 10 },
};

/** The mode selector's parameter, and the top of its captions, which its value pop-up stays above. */
constexpr const char* kModeParam = "od_mode";
constexpr int kModeCaptionTop = 530;

/** The top of what a control shows: its bounds, or for the mode selector its captions above them. */
inline int shownTop(const char* paramId, int boundsTop)
{
    const bool selector = paramId != nullptr && std::strcmp(paramId, kModeParam) == 0;
    return selector && kModeCaptionTop < boundsTop ? kModeCaptionTop : boundsTop;
}

//==============================================================================
// The screws in the panel's corners, which the resize grip keeps clear of.

struct CornerScrews
{
    float inset = 14.0f; // the screw's centre from both edges
    float radius = 5.2f;
    float clearance = 3.0f; // its shadow and a margin: what is drawn over the corner stays this much further
};

inline constexpr CornerScrews cornerScrews {};

//==============================================================================
// Lamps, in creation order, by the reading each shows: the image of each is "led_" + suffix.

enum class LampRole
{
    layerClip,       // a layer's clip lamp; index: the layer
    load,            // the limiter's load
    overdriveClip,   // overdrive's clip switch is on
    dirtSoftClip,    // dirt's soft clip is on
    limiterSoftClip, // the limiter's soft clip is on
    summed,          // every layer is audible
    ring,            // the master knob's LED ring; index: the LED, from the quietest level up
};

struct LampPlacement
{
    LampRole role;
    int index; // among the lamps of its role
    const char* suffix;
};

constexpr int kLayerClipLampCount = 3;
constexpr int kRingLedCount = 21;

// clang-format off
inline constexpr LampPlacement lamps[] = {
    { LampRole::layerClip, 0, "clip1" },
    { LampRole::layerClip, 1, "clip2" },
    { LampRole::layerClip, 2, "clip3" },
    { LampRole::load, 0, "lamp" },
    { LampRole::overdriveClip, 0, "odled" },
    { LampRole::dirtSoftClip, 0, "dirtled" },
    { LampRole::limiterSoftClip, 0, "limled" },
    { LampRole::summed, 0, "summed" },
    { LampRole::ring, 0, "ring00" },
    { LampRole::ring, 1, "ring01" },
    { LampRole::ring, 2, "ring02" },
    { LampRole::ring, 3, "ring03" },
    { LampRole::ring, 4, "ring04" },
    { LampRole::ring, 5, "ring05" },
    { LampRole::ring, 6, "ring06" },
    { LampRole::ring, 7, "ring07" },
    { LampRole::ring, 8, "ring08" },
    { LampRole::ring, 9, "ring09" },
    { LampRole::ring, 10, "ring10" },
    { LampRole::ring, 11, "ring11" },
    { LampRole::ring, 12, "ring12" },
    { LampRole::ring, 13, "ring13" },
    { LampRole::ring, 14, "ring14" },
    { LampRole::ring, 15, "ring15" },
    { LampRole::ring, 16, "ring16" },
    { LampRole::ring, 17, "ring17" },
    { LampRole::ring, 18, "ring18" },
    { LampRole::ring, 19, "ring19" },
    { LampRole::ring, 20, "ring20" },
};
// clang-format on

/** True when the lamps of each role are numbered 0, 1, 2 ... in table order and there are `count` of them. */
constexpr bool lampsNumbered(LampRole role, int count)
{
    int next = 0;
    for (const auto& lamp : lamps)
        if (lamp.role == role && lamp.index != next++)
            return false;
    return next == count;
}

static_assert(lampsNumbered(LampRole::layerClip, kLayerClipLampCount));
static_assert(lampsNumbered(LampRole::load, 1) && lampsNumbered(LampRole::overdriveClip, 1)
              && lampsNumbered(LampRole::dirtSoftClip, 1) && lampsNumbered(LampRole::limiterSoftClip, 1)
              && lampsNumbered(LampRole::summed, 1));
static_assert(lampsNumbered(LampRole::ring, kRingLedCount));

//==============================================================================
// Value pop-up placement, from the hovered control's bounds (bx, by, bw, bh).

struct PopupPlacement
{
    int width = 118;
    int height = 36;
    int leftMargin = 2;       // x when the control's centre lies left of minCentreX
    int minCentreX = 61;
    int offsetFromCentre = 59; // x = cx − offset
    int rightReserve = 120;   // x never passes panel width − rightReserve
    int minTop = 40;          // y = max(by, minTop) − rise
    int rise = 38;
};

inline constexpr PopupPlacement popup {};

/** Top-left of the pop-up for a control with these integer bounds. */
constexpr IntBounds popupBounds(int bx, int by, int bw, int /*bh*/)
{
    const int cx = bx + bw / 2;
    const int maxX = static_cast<int>(kWidth) - popup.rightReserve;
    const int x = cx < popup.minCentreX ? popup.leftMargin
                                        : (cx - popup.offsetFromCentre < maxX ? cx - popup.offsetFromCentre : maxX);
    const int y = (by > popup.minTop ? by : popup.minTop) - popup.rise;
    return { x, y, popup.width, popup.height };
}

//==============================================================================
// Checks on the tables themselves.

static_assert(integerCover({ 845.5f, 153.5f, 187, 187 }) == IntBounds { 845, 153, 188, 188 });
static_assert(integerCover(knobBounds(210, 410, 19)) == IntBounds { 185, 343, 50, 50 });
static_assert(integerCover(knobBounds(1253, 617, 7.5f)) == IntBounds { 1243, 565, 20, 20 });

} // namespace talmo::ui::layout
