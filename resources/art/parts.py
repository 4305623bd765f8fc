"""One function per kind of part on the unit. Positions are panel pixels (centre or bounds
from the layout); heights are in the same unit, so shadows have believable lengths."""

import math

import bpy

from geometry import box, lathe, link, loft, plate, superellipse, world
from rig import LAMPS

SECTION_PLATE_HEIGHT = 1.6
NAME_PLATE_HEIGHT = 2.2


def _empty(name, x, y, z=0.0):
    e = bpy.data.objects.new(name, None)
    e.location = world(x, y, z)
    return link(e)


def _parent(child, parent):
    child.parent = parent
    child.matrix_parent_inverse = parent.matrix_world.inverted()


def faceplate(panel, mats):
    w, h = panel["width"], panel["height"]
    obj = plate("faceplate", -2.0, -2.0, w + 4.0, h + 4.0, 8.0, [mats.faceplate], corner=8.0, bevel=3.5, z0=-8.0)
    return obj


def section_plate(name, rect, mats):
    """An inset plate of darker anodising, raised a little and chamfered."""
    x0, y0, x1, y1 = rect
    return plate(name, x0, y0, x1 - x0, y1 - y0, SECTION_PLATE_HEIGHT, [mats.section], corner=3.0, bevel=0.9)


def name_plate(rect, mats):
    x0, y0, x1, y1 = rect
    return plate("name_plate", x0, y0, x1 - x0, y1 - y0, NAME_PLATE_HEIGHT, [mats.name_plate], corner=3.0, bevel=1.0)


def screw(x, y, r, mats, angle, z=0.0):
    """Pan-head screw with a cross recess, turned to a random angle as assembled."""
    pivot = _empty(f"screw_{x:.0f}_{y:.0f}", x, y, z)
    head = lathe(pivot.name + "_head", [(r * 1.05, 0.0), (r, 0.5), (r * 0.92, 1.4), (r * 0.7, 2.0), (r * 0.35, 2.25),
                                        (0.0, 2.3)], [mats.screw], segments=48, location=(0, 0, 0))
    _parent(head, pivot)
    head.location = (0, 0, 0)
    for i in range(2):
        slot = box(pivot.name + f"_slot{i}", -r * 0.62, -r * 0.14, r * 1.24, r * 0.28, 1.2, 2.5, mats.recess)
        slot.rotation_euler = (0, 0, i * math.pi / 2)
        _parent(slot, pivot)
        slot.location = (0, 0, 0)
    pivot.rotation_euler = (0, 0, angle)
    return pivot


def drawn_knob(knob, mats):
    """The body of a knob whose pointer the panel draws: black knurled skirt, a thin bright
    ring at the cap edge and a flat, matte dark top so the light pointer reads on it."""
    r, s = knob["r"], knob["skirt"]
    profile = [(s, 0.0), (s, 0.10 * r), (s * 0.985, 0.34 * r), (r * 1.02, 0.40 * r),  # skirt, flank
               (r * 0.99, 0.42 * r), (r * 0.97, 0.88 * r),                            # cap side
               (r * 0.95, 0.94 * r), (r * 0.90, 0.97 * r),                            # bright edge ring
               (r * 0.86, 0.975 * r), (r * 0.45, 0.965 * r), (0.0, 0.962 * r)]         # matte, slightly dished top
    bands = [0, 0, 0, 1, 1, 2, 2, 3, 3, 3]
    obj = lathe("knob_" + knob["param"], profile, [mats.knob_skirt, mats.knob_side, mats.knob_ring, mats.knob_top],
                bands, segments=96, location=world(knob["x"], knob["y"]))
    return obj


def master_knob(bounds, radius, mats):
    """Machined aluminium knob on a black knurled skirt with a black engraved pointer line; the
    returned pivot turns it (z rotation, clockwise negative)."""
    cx, cy = bounds["x"] + bounds["w"] / 2, bounds["y"] + bounds["h"] / 2
    pivot = _empty("master_pivot", cx, cy)
    R = radius * 0.98
    profile = [(R, 0.0), (R, 4.0), (R * 0.98, 12.0), (R * 0.9, 13.0),        # knurled skirt
               (R * 0.86, 13.4), (R * 0.85, 24.0), (R * 0.83, 25.6), (R * 0.79, 26.4),  # aluminium cap
               (R * 0.2, 26.6), (0.0, 26.3)]
    body = lathe("master_body", profile, [mats.master_skirt, mats.master_side, mats.master_face],
                 [0, 0, 0, 1, 1, 1, 2, 2, 2], segments=160, location=(0, 0, 0))
    _parent(body, pivot)
    line = box("master_pointer", -1.1, -R * 0.76, 2.2, R * 0.5, 26.2, 26.75, mats.recess)  # engraved, filled black
    _parent(line, pivot)
    line.location = (0, 0, 0)
    body.location = (0, 0, 0)
    notch = box("master_notch", -1.3, -R * 1.0, 2.6, 5.5, 12.0, 13.3, mats.pointer_paint)
    _parent(notch, pivot)
    notch.location = (0, 0, 0)
    return pivot


def mode_knob(bounds, radius, mats):
    """The overdrive mode selector: a black skirted knob with a white index line."""
    cx, cy = bounds["x"] + bounds["w"] / 2, bounds["y"] + bounds["h"] / 2
    pivot = _empty("mode_pivot", cx, cy)
    r = radius * 0.88
    profile = [(r * 1.1, 0.0), (r * 1.1, 2.5), (r * 1.05, 6.0), (r * 0.92, 7.0), (r * 0.9, 16.0),
               (r * 0.86, 17.2), (r * 0.8, 17.6), (0.0, 17.4)]
    body = lathe("mode_body", profile, [mats.knob_skirt, mats.knob_side, mats.knob_top],
                 [0, 0, 0, 1, 1, 2, 2], segments=96, location=(0, 0, 0))
    _parent(body, pivot)
    body.location = (0, 0, 0)
    line = box("mode_index", -1.0, -r * 0.95, 2.0, r * 0.7, 17.0, 17.9, mats.pointer_paint)
    _parent(line, pivot)
    line.location = (0, 0, 0)
    mark = box("mode_skirt_mark", -0.9, -r * 1.12, 1.8, 4.0, 5.0, 6.3, mats.pointer_paint)
    _parent(mark, pivot)
    mark.location = (0, 0, 0)
    return pivot


def toggle_switch(bounds, mats):
    """Bat-handle toggle switch on a hex nut; returns the bat's pivot. Tilt about x: positive
    leans the bat towards the bottom of the panel."""
    cx, cy = bounds["x"] + bounds["w"] / 2, bounds["y"] + bounds["h"] / 2 + 1.0
    washer = lathe(f"toggle_washer_{cx:.0f}_{cy:.0f}", [(8.6, 0.0), (8.6, 0.7), (8.1, 0.9), (0.0, 0.9)],
                   [mats.nickel], segments=64, location=world(cx, cy))
    nut = lathe(washer.name + "_nut", [(7.0, 0.9), (7.0, 3.6), (6.4, 4.2), (4.2, 4.2), (4.0, 8.0), (3.5, 8.6),
                                       (0.0, 8.6)], [mats.nickel], segments=6, phase=math.pi / 6,
                location=world(cx, cy))
    nut.data.polygons.foreach_set("use_smooth", [False] * len(nut.data.polygons))
    pivot = _empty(washer.name + "_pivot", cx, cy, 7.5)
    bat = lathe(washer.name + "_bat", [(2.1, 0.0), (1.9, 6.0), (1.5, 17.0), (2.2, 18.6), (2.5, 20.4), (2.1, 22.0),
                                       (1.2, 22.8), (0.0, 23.0)], [mats.chrome], segments=32, location=(0, 0, 0))
    _parent(bat, pivot)
    bat.location = (0, 0, 0)
    return pivot


def lever(bounds, mats):
    """The fixed-note lever: a chrome stem with a black paddle, in a slotted black escutcheon.
    Returns the lever's pivot (tilt about x, positive towards the bottom of the panel)."""
    cx, cy = bounds["x"] + bounds["w"] / 2, bounds["y"] + bounds["h"] / 2
    x0, y0 = bounds["x"] + 8.0, bounds["y"] + 9.0
    plate("lever_escutcheon", x0, y0, bounds["w"] - 16.0, bounds["h"] - 18.0, 2.0, [mats.escutcheon],
          corner=5.0, bevel=0.8)
    box("lever_slot", cx - 3.2, bounds["y"] + 20.0, 6.4, bounds["h"] - 40.0, 1.5, 2.05, mats.recess)
    pivot = _empty("lever_pivot", cx, cy, 1.0)
    stem = lathe("lever_stem", [(2.8, 0.0), (2.4, 12.0), (2.0, 26.0), (0.0, 26.2)], [mats.chrome], segments=32,
                 location=(0, 0, 0))
    _parent(stem, pivot)
    stem.location = (0, 0, 0)
    paddle = plate("lever_paddle", -8.0, -5.5, 16.0, 11.0, 6.0, [mats.knob_side], corner=4.0, bevel=2.0, z0=24.0)
    _parent(paddle, pivot)
    paddle.location = (0, 0, 0)
    index = box("lever_index", -5.5, -0.7, 11.0, 1.4, 29.9, 30.3, mats.pointer_paint)
    _parent(index, pivot)
    index.location = (0, 0, 0)
    return pivot


def push_button(bounds, mats, cap_material, lit_material, square=True):
    """A push button: dark bezel, translucent cap, square or filling its bounds. Returns the dark
    and the lit cap; the one not shown waits below the faceplate."""
    x, y, w, h = bounds["x"], bounds["y"], bounds["w"], bounds["h"]
    sw, sh = (min(w, h) - 8.0,) * 2 if square else (w - 8.0, h - 8.0)
    bx, by = x + (w - sw) / 2, y + (h - sh) / 2
    plate(f"button_bezel_{x:.0f}", bx - 2.5, by - 2.5, sw + 5.0, sh + 5.0, 2.2, [mats.escutcheon], corner=4.0,
          bevel=0.9)
    caps = []
    for tag, material in (("dark", cap_material), ("lit", lit_material)):
        caps.append(plate(f"button_cap_{tag}_{x:.0f}", bx + 1.0, by + 1.0, sw - 2.0, sh - 2.0, 5.5, [material],
                          corner=3.0, bevel=1.6, z0=0.5))
    return caps


def lamp(l, mats, lens_material):
    """A panel lamp: chrome bezel, domed lens and a small light above it that lights the
    panel around. Lens and light belong to the lamp's own light group."""
    r, rb = l["lens"], l["bezel"]
    loc = world(l["x"], l["y"])
    big = r > 8.0
    # Small lamps sit in black holders, the big one in a nickel bezel.
    lathe("bezel_" + l["suffix"], [(rb, 0.0), (rb, 0.6 if not big else 1.5), (rb * 0.96, 1.2 if not big else 3.5),
                                           (r * 1.05, 1.3 if not big else 3.8), (r * 1.02, 0.5), (0.0, 0.5)],
                  [mats.nickel if big else mats.escutcheon], segments=64, location=loc)
    height = r * (0.45 if big else 0.8)
    dome = [(r * math.cos(t), 0.4 + height * math.sin(t)) for t in [math.pi / 2 * i / 10 for i in range(11)]]
    segments = 12 if big else 48  # the big lamp is a faceted jewel
    lens = lathe("lens_" + l["suffix"], dome, [lens_material], segments=segments, location=loc,
                 smooth=not big)
    lens.lightgroup = LAMPS
    data = bpy.data.lights.new("light_" + l["suffix"], "POINT")
    data.energy = 0.0
    data.shadow_soft_size = r * 0.8
    data.color = l["colour"]
    light = bpy.data.objects.new("light_" + l["suffix"], data)
    light.location = (loc[0], loc[1], r * 1.6 + 2.0)
    link(light)
    light.lightgroup = LAMPS
    return lens, light


def screen(name, bounds, mats, face_material, pad=7.0):
    """A glass screen: dark bezel whose opening is the screen's superellipse outline, the
    face just below it. The face is UV-mapped onto the screen rectangle."""
    x, y, w, h = bounds["x"], bounds["y"], bounds["w"], bounds["h"]
    cx, cy, a, b = x + w / 2, y + h / 2, w / 2, h / 2
    loops = [superellipse(cx, cy, a + pad + 1.0, b + pad + 1.0, 14, 0.0),
             superellipse(cx, cy, a + pad, b + pad, 14, 2.6),
             superellipse(cx, cy, a + pad - 1.6, b + pad - 1.6, 12, 3.6),
             superellipse(cx, cy, a + 1.2, b + 1.2, 7, 3.2),
             superellipse(cx, cy, a, b, 6, 2.2),
             superellipse(cx, cy, a, b, 6, 0.6)]
    loft(name + "_bezel", loops, [mats.bezel], [0, 0, 0, 0, 0], cap=False)
    return screen_face(name + "_face", bounds, face_material)


def screen_face(name, bounds, face_material):
    """The face inside a screen's bezel opening, UV-mapped onto the screen rectangle."""
    x, y, w, h = bounds["x"], bounds["y"], bounds["w"], bounds["h"]
    face_loop = superellipse(x + w / 2, y + h / 2, w / 2, h / 2, 6, 0.8)

    def uv(v):
        return ((v[0] - x) / w, 1.0 - (-v[1] - y) / h)

    return loft(name, [face_loop], [face_material], [], cap=True, uvs_for_cap=uv, smooth=False)


def vu_meter(name, bounds, mats, face_material):
    """Meter window: a black housing with a chrome trim around the face rectangle."""
    x, y, w, h = bounds["x"], bounds["y"], bounds["w"], bounds["h"]
    plate(name + "_housing", x - 9.0, y - 9.0, w + 18.0, h + 18.0, 2.5, [mats.escutcheon], corner=6.0, bevel=1.0)
    cx, cy = x + w / 2, y + h / 2
    loops = [superellipse(cx, cy, w / 2 + 4.5, h / 2 + 4.5, 16, 2.5),
             superellipse(cx, cy, w / 2 + 3.6, h / 2 + 3.6, 16, 3.6),
             superellipse(cx, cy, w / 2 + 1.0, h / 2 + 1.0, 16, 3.3),
             superellipse(cx, cy, w / 2, h / 2, 16, 3.0),
             superellipse(cx, cy, w / 2, h / 2, 16, 2.6)]
    loft(name + "_trim", loops, [mats.chrome], [0, 0, 0, 0], cap=False)
    face_loop = superellipse(cx, cy, w / 2, h / 2, 16, 2.7)

    def uv(v):
        return ((v[0] - x) / w, 1.0 - (-v[1] - y) / h)

    return loft(name + "_face", [face_loop], [face_material], [], cap=True, uvs_for_cap=uv, smooth=False)


def window(name, bounds, mats, material, margin=(6.0, 2.0)):
    """A plain recessed window (the limiter-load read-out): bezel and dark glass."""
    x, y, w, h = bounds["x"] - margin[0], bounds["y"] - margin[1], bounds["w"] + 2 * margin[0], bounds["h"] + 2 * margin[1]
    plate(name + "_frame", x - 3.0, y - 3.0, w + 6.0, h + 6.0, 1.8, [mats.escutcheon], corner=3.5, bevel=0.8)
    box(name + "_glass", x, y, w, h, 0.0, 1.9, material)


def glass_plate(name, bounds, material, dome=1.5):
    """Front glass of one screen: a slightly domed sheet of the screen's outline, so it mirrors
    the softbox as a gradient."""
    x, y, w, h = bounds["x"], bounds["y"], bounds["w"], bounds["h"]
    cx, cy, a, b = x + w / 2, y + h / 2, w / 2, h / 2
    loops = []
    rings = 12
    for i in range(rings, 0, -1):
        t = i / rings
        loops.append(superellipse(cx, cy, a * t, b * t, 6, 30.0 + dome * (1.0 - t * t), points=240))
    return loft(name, loops, [material], [0] * (len(loops) - 1), cap=True)
