/*
 * Builds one JSON document by appending to a single string in a fixed order, which together with
 * the number format keeps the output identical for an unchanged layout. layoutJson walks the
 * layout's tables and hands each row to Writer, whose nested Object places the commas and braces
 * within a row, while list places those between rows. The commas between sections are written by
 * layoutJson itself, so a new section needs its own.
 */
#include "LayoutJson.h"

#include "ui/PanelLayout.h"

#include <charconv>
#include <utility>

namespace talmo::ui::layout
{
namespace
{

/** Appends JSON text; numbers in their shortest exact form so the output is stable. */
class Writer
{
public:
    std::string text;

    // Without a precision, to_chars gives the fewest digits that read back as the same float: 0.1f
    // becomes 0.1, not 0.100000001. It ignores the locale and adds no terminating zero, hence the
    // append up to result.ptr. Values must be finite, as JSON has no NaN or infinity.
    void value(float v)
    {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
        text.append(buffer, result.ptr);
    }

    void value(int v) { text += std::to_string(v); }
    void value(bool v) { text += v ? "true" : "false"; }
    // Without this overload a string would convert to bool and come out as true. The text is not
    // escaped, so names and legends must hold no quotes, backslashes or control characters.
    void value(const char* s) { (text += '"').append(s) += '"'; }
    // The temporary object lives to the end of the statement, which is when its brace closes:
    // {"x": 1, "y": 2, "w": 3, "h": 4}.
    void value(Bounds b) { object().field("x", b.x).field("y", b.y).field("w", b.w).field("h", b.h); }

    void key(const char* k)
    {
        value(k);
        text += ": ";
    }

    /** One object on one line, `{"a": 1, "b": 2}`: fields are appended in order, the brace closes with it. */
    class Object
    {
    public:
        explicit Object(Writer& writer) : w(writer) { w.text += '{'; }
        ~Object() { w.text += '}'; }
        // A copy would write a second closing brace from its own destructor.
        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

        // Value is deduced, so a literal arrives as const char* and the matching value() overload
        // is chosen at compile time.
        template <typename Value>
        Object& field(const char* name, Value v)
        {
            if (!first)
                w.text += ", ";
            first = false;
            w.key(name);
            w.value(v);
            return *this;
        }

    private:
        Writer& w;
        bool first = true;
    };

    // Returned without a copy or move, which C++17 guarantees for a temporary; Object permits
    // neither.
    Object object() { return Object(*this); }

    /** Writes `"name": [ item(0), item(1), … ]`, one item per line. */
    template <typename Range, typename Item>
    void list(const char* name, const Range& range, Item&& item)
    {
        text += "  ";
        key(name);
        text += "[\n";
        bool first = true;
        for (const auto& row : range)
        {
            // The comma goes before each row but the first, so none trails the last. An empty
            // range still gives a valid empty array.
            text += first ? "    " : ",\n    ";
            first = false;
            item(row);
        }
        text += "\n  ]";
    }
};

const char* kindName(ImageKind kind) { return kind == ImageKind::jpeg ? "jpeg" : "png"; }

const char* kindName(ControlKind kind)
{
    // With no default case, compilers can warn when a new kind lacks a name; the return below
    // serves values outside the enumeration.
    switch (kind)
    {
        case ControlKind::knob: return "knob";
        case ControlKind::stripKnob: return "stripKnob";
        case ControlKind::stateButton: return "stateButton";
    }
    return "";
}

const char* roleName(HotSpotRole role)
{
    switch (role)
    {
        case HotSpotRole::preset: return "preset";
        case HotSpotRole::previous: return "previous";
        case HotSpotRole::next: return "next";
        case HotSpotRole::factory: return "factory";
        case HotSpotRole::user: return "user";
        case HotSpotRole::save: return "save";
        case HotSpotRole::load: return "load";
    }
    return "";
}

} // namespace

std::string layoutJson()
{
    Writer w;
    // The panel is a single object, not a list, so its indentation is written by hand.
    w.text += "{\n  ";
    w.key("panel");
    w.object()
        .field("width", kWidth)
        .field("height", kHeight)
        .field("imageScale", kImageScale)
        .field("knobLift", kKnobLift)
        .field("knobSideInRadii", kKnobSideInRadii)
        .field("stripKnobRadiusOfWidth", kStripKnobRadiusOfWidth)
        .field("cornerScrewInset", cornerScrews.inset)
        .field("cornerScrewRadius", cornerScrews.radius);
    w.text += ",\n";

    w.list("assets", assets, [&](const PanelAsset& a) {
        w.object()
            .field("name", a.name)
            .field("bounds", a.bounds())
            .field("frames", a.frames)
            .field("columns", a.columns)
            .field("glass", a.glass);
    });
    w.text += ",\n";

    w.list("images", images, [&](const ImageResource& i) {
        w.object()
            .field("name", i.baseName)
            .field("kind", kindName(i.kind))
            .field("width", i.width)
            .field("height", i.height);
    });
    w.text += ",\n";

    w.list("vus", vus, [&](const VuGeometry& v) {
        w.object()
            .field("bounds", v.bounds())
            .field("pivotX", v.pivotX)
            .field("pivotY", v.pivotY)
            .field("length", v.length)
            .field("scaleRadius", v.scaleRadius)
            .field("capRadius", v.capRadius)
            .field("tickLength", kVuTickLength)
            .field("numeralRadiusOverScale", kVuNumeralRadiusOverScale);
    });
    w.text += ",\n";

    w.list("controls", controls, [&](const ControlPlacement& c) {
        // The object is named so that it stays open across the branch below; its brace is written
        // when the lambda returns. A temporary would close after the first statement.
        auto o = w.object();
        o.field("kind", kindName(c.kind)).field("param", c.paramId);
        // A knob carries its own centre and radius, and its bounds are derived from them. The
        // other kinds name an asset instead.
        if (c.kind == ControlKind::knob)
            o.field("cx", c.cx).field("cy", c.cy).field("radius", c.radius).field("bounds", knobBounds(c.cx, c.cy, c.radius));
        else
            o.field("asset", c.asset).field("inverted", c.inverted);
    });
    w.text += ",\n";

    // These displays are separate constants in the layout, so they are gathered here under the
    // names the output uses. A new display appears in the JSON only once it has a row here.
    const std::pair<const char*, Bounds> screens[] = {
        { "main", mainDisplay }, { "scope1", scopes[0] }, { "scope2", scopes[1] },   { "scope3", scopes[2] },
        { "eq", eqDisplay },     { "preset", presetDisplay }, { "loadReadout", loadReadout },
    };
    w.list("screens", screens, [&](const std::pair<const char*, Bounds>& s) {
        w.object().field("name", s.first).field("bounds", s.second);
    });
    w.text += ",\n";

    w.list("hotSpots", hotSpots, [&](const HotSpotPlacement& h) {
        w.object().field("role", roleName(h.role)).field("bounds", h.bounds).field("legend", h.legend);
    });
    w.text += ",\n";

    // Rows here are bare bounds and, below, bare strings: list leaves the form of an item to its
    // callback.
    w.list("modeCaptions", modeCaptions, [&](const Bounds& b) { w.value(b); });
    w.text += ",\n";

    w.list("leds", lamps, [&](const LampPlacement& l) { w.value(l.suffix); });
    w.text += "\n}\n";
    return w.text;
}

} // namespace talmo::ui::layout
