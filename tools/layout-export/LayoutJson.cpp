#include "LayoutJson.h"

#include "ui/PanelLayout.h"

#include <charconv>
#include <initializer_list>
#include <utility>

namespace talmo::panel
{
namespace
{

/** Appends JSON text; numbers in their shortest exact form so the output is stable. */
class Writer
{
public:
    std::string text;

    void number(float v)
    {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v);
        text.append(buffer, result.ptr);
    }

    void number(int v) { text += std::to_string(v); }
    void boolean(bool v) { text += v ? "true" : "false"; }
    void string(const char* s) { (text += '"').append(s) += '"'; }
    void key(const char* k)
    {
        string(k);
        text += ": ";
    }

    void bounds(Bounds b)
    {
        text += '{';
        for (auto [k, v] : { std::pair { "x", b.x }, { "y", b.y }, { "w", b.w }, { "h", b.h } })
        {
            if (k[0] != 'x')
                text += ", ";
            key(k);
            number(v);
        }
        text += '}';
    }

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
    w.text += "{\n  ";
    w.key("panel");
    w.text += "{";
    w.key("width");
    w.number(kWidth);
    w.text += ", ";
    w.key("height");
    w.number(kHeight);
    w.text += ", ";
    w.key("imageScale");
    w.number(kImageScale);
    w.text += ", ";
    w.key("knobLift");
    w.number(kKnobLift);
    w.text += ", ";
    w.key("knobSideInRadii");
    w.number(kKnobSideInRadii);
    w.text += ", ";
    w.key("stripKnobRadiusOfWidth");
    w.number(kStripKnobRadiusOfWidth);
    w.text += "},\n";

    w.list("assets", assets, [&](const PanelAsset& a) {
        w.text += '{';
        w.key("name");
        w.string(a.name);
        w.text += ", ";
        w.key("bounds");
        w.bounds(a.bounds());
        w.text += ", ";
        w.key("frames");
        w.number(a.frames);
        w.text += ", ";
        w.key("columns");
        w.number(a.columns);
        w.text += ", ";
        w.key("glass");
        w.boolean(a.glass);
        w.text += '}';
    });
    w.text += ",\n";

    w.list("images", images, [&](const ImageResource& i) {
        w.text += '{';
        w.key("name");
        w.string(i.baseName);
        w.text += ", ";
        w.key("kind");
        w.string(kindName(i.kind));
        w.text += ", ";
        w.key("width");
        w.number(i.width);
        w.text += ", ";
        w.key("height");
        w.number(i.height);
        w.text += '}';
    });
    w.text += ",\n";

    w.list("vus", vus, [&](const VuGeometry& v) {
        w.text += '{';
        w.key("bounds");
        w.bounds(v.bounds());
        w.text += ", ";
        w.key("pivotX");
        w.number(v.pivotX);
        w.text += ", ";
        w.key("pivotY");
        w.number(v.pivotY);
        w.text += ", ";
        w.key("length");
        w.number(v.length);
        w.text += '}';
    });
    w.text += ",\n";

    w.list("controls", controls, [&](const ControlPlacement& c) {
        w.text += '{';
        w.key("kind");
        w.string(kindName(c.kind));
        w.text += ", ";
        w.key("param");
        w.string(c.paramId);
        if (c.kind == ControlKind::knob)
        {
            w.text += ", ";
            w.key("cx");
            w.number(c.cx);
            w.text += ", ";
            w.key("cy");
            w.number(c.cy);
            w.text += ", ";
            w.key("radius");
            w.number(c.radius);
            w.text += ", ";
            w.key("bounds");
            w.bounds(knobBounds(c.cx, c.cy, c.radius));
        }
        else
        {
            w.text += ", ";
            w.key("asset");
            w.string(c.asset);
            w.text += ", ";
            w.key("inverted");
            w.boolean(c.inverted);
        }
        w.text += '}';
    });
    w.text += ",\n";

    const std::pair<const char*, Bounds> screens[] = {
        { "main", mainDisplay }, { "scope1", scopes[0] }, { "scope2", scopes[1] },   { "scope3", scopes[2] },
        { "eq", eqDisplay },     { "preset", presetDisplay }, { "loadReadout", loadReadout },
    };
    w.list("screens", screens, [&](const std::pair<const char*, Bounds>& s) {
        w.text += '{';
        w.key("name");
        w.string(s.first);
        w.text += ", ";
        w.key("bounds");
        w.bounds(s.second);
        w.text += '}';
    });
    w.text += ",\n";

    w.list("hotSpots", hotSpots, [&](const HotSpotPlacement& h) {
        w.text += '{';
        w.key("role");
        w.string(roleName(h.role));
        w.text += ", ";
        w.key("bounds");
        w.bounds(h.bounds);
        w.text += '}';
    });
    w.text += ",\n";

    w.list("leds", ledSuffixes, [&](const char* suffix) { w.string(suffix); });
    w.text += "\n}\n";
    return w.text;
}

} // namespace talmo::panel
