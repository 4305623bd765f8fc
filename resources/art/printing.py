"""Flat artwork drawn with Pillow: the silk-screen print of the panel and the faces of the
screens, meters and preset window. The 3-D scene maps these onto its surfaces."""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

from design import MODE_ANGLES, MODE_POSITIONS, POINTER_SWEEP
from layout_plan import CAP_HEIGHT

FONT_DIR = "/usr/share/fonts/truetype/roboto/unhinted/"
MEDIUM = FONT_DIR + "RobotoCondensed-Medium.ttf"
BOLD = FONT_DIR + "RobotoCondensed-Bold.ttf"
TRACKING = 0.06  # letter spacing of printed capitals, in em


def measure(text, size, bold=False, tracking=TRACKING, scale=4):
    font = ImageFont.truetype(BOLD if bold else MEDIUM, round(size * scale))
    return (sum(font.getlength(ch) for ch in text) + tracking * size * scale * (len(text) - 1)) / scale


class Canvas:
    """Drawing in panel pixels on an image `scale` times larger, one 8-bit layer per ink."""

    def __init__(self, width, height, scale, inks=("light", "blue", "engraved")):
        self.scale = scale
        self.size = (int(round(width * scale)), int(round(height * scale)))
        self.layers = {ink: Image.new("L", self.size, 0) for ink in inks}
        self.draws = {ink: ImageDraw.Draw(img) for ink, img in self.layers.items()}
        self.fonts = {}

    def font(self, size, bold):
        key = (round(size * self.scale), bold)
        if key not in self.fonts:
            self.fonts[key] = ImageFont.truetype(BOLD if bold else MEDIUM, key[0])
        return self.fonts[key]

    def text(self, text, x, top, size, anchor="m", ink="light", bold=False, value=255, tracking=TRACKING):
        """Capitals whose cap height starts at `top`; anchor 'm' centres on x, 'l' starts at x,
        'r' ends at x."""
        font = self.font(size, bold)
        s = self.scale
        gap = tracking * size * s
        widths = [font.getlength(ch) for ch in text]
        total = sum(widths) + gap * (len(text) - 1)
        left = x * s - {"m": total / 2, "l": 0.0, "r": total}[anchor]
        baseline = (top + size * CAP_HEIGHT) * s
        draw = self.draws[ink]
        for ch, w in zip(text, widths):
            draw.text((left, baseline), ch, font=font, fill=value, anchor="ls")
            left += w + gap
        return total / s

    def line(self, p0, p1, width, ink="light", value=255):
        s = self.scale
        self.draws[ink].line([(p0[0] * s, p0[1] * s), (p1[0] * s, p1[1] * s)], fill=value, width=max(1, round(width * s)))

    def polyline(self, points, width, ink="light", value=255):
        s = self.scale
        self.draws[ink].line([(x * s, y * s) for x, y in points], fill=value, width=max(1, round(width * s)), joint="curve")

    def polygon(self, points, ink="light", value=255):
        s = self.scale
        self.draws[ink].polygon([(x * s, y * s) for x, y in points], fill=value)

    def circle(self, x, y, r, ink="light", value=255):
        s = self.scale
        self.draws[ink].ellipse([(x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s], fill=value)

    def rounded_outline(self, box, radius, width, ink="light", value=255):
        s = self.scale
        self.draws[ink].rounded_rectangle([c * s for c in box], radius=radius * s, outline=value,
                                          width=max(1, round(width * s)))

    def merged(self, inks=("light", "blue", "engraved")):
        return Image.merge("RGB", [self.layers[i] for i in inks])


#==============================================================================
# The panel print


def knob_scale(canvas, knob, ticks=11):
    inner = knob["skirt"] + 2.2
    for i in range(ticks):
        a = -POINTER_SWEEP + 2 * POINTER_SWEEP * i / (ticks - 1)
        major = i in (0, ticks // 2, ticks - 1)
        outer = knob["ticks"] + (0.8 if major else 0.0)
        d = (math.sin(a), -math.cos(a))
        canvas.line((knob["x"] + d[0] * inner, knob["y"] + d[1] * inner),
                    (knob["x"] + d[0] * outer, knob["y"] + d[1] * outer), 0.9 if major else 0.7,
                    value=235 if major else 200)


def mode_scale(canvas, design):
    b = design.asset_bounds("mode")
    cx, cy = b["x"] + b["w"] / 2, b["y"] + b["h"] / 2
    for angle, label in zip(MODE_ANGLES, MODE_POSITIONS):
        a = math.radians(angle)
        d = (math.sin(a), -math.cos(a))
        canvas.line((cx + d[0] * 21.5, cy + d[1] * 21.5), (cx + d[0] * 25.0, cy + d[1] * 25.0), 0.9)
        r = 28.0
        tx, ty = cx + d[0] * r, cy + d[1] * r
        anchor = "r" if angle < -10 else ("l" if angle > 10 else "m")
        canvas.text(label, tx, ty - 3.4 - (1.5 if abs(angle) < 40 else 0.0), 7.6, anchor=anchor)


def panel_print(design, plan, version, path, scale=4):
    p = design.panel
    canvas = Canvas(p["width"], p["height"], scale)
    for k in design.knobs:
        if k["ticks"]:
            knob_scale(canvas, k)
    mode_scale(canvas, design)
    for text, x, top, size, anchor, ink, bold in plan.captions + plan.titles:
        canvas.text(text, x, top, size, anchor=anchor, ink=ink, bold=bold)
    for p0, p1 in plan.dividers:
        canvas.line(p0, p1, 0.8, ink="engraved", value=200)
    name = plan.name_plate
    width = canvas.text("TALMO", name[0] + 14.0, name[1] + 12.0, 40.0, anchor="l", ink="engraved", bold=True,
                        tracking=0.1)
    canvas.text("KICK DRUM SYNTHESIZER", name[0] + 22.0 + width, name[1] + 15.0, 11.0, anchor="l",
                ink="engraved", bold=True, tracking=0.12)
    canvas.text("VERSION " + version, name[0] + 22.0 + width, name[1] + 33.0, 8.6, anchor="l",
                ink="engraved", value=210)
    canvas.merged().save(path)


#==============================================================================
# Faces behind glass


def bend(u, v, curvature, w, h):
    """The screens' barrel mapping from (u, v) in −1 … 1 to pixels of a w × h face."""
    d = 1 + curvature * (u * u + v * v)
    return ((u * d + 1) * w / 2, (v * d + 1) * h / 2)


PHOSPHOR_DARK = (7, 12, 20)
GRID = (52, 104, 170)
LEGEND = (120, 170, 230)  # printed legends behind glass: the screens' labels, the preset window's
LABEL_SIZE = 7.4          # em height of a screen's scale labels, panel pixels


def screen_face(bounds, curvature, verticals, horizontals, path, scale=4, majors=(), labels=()):
    """An empty screen: near-black glass with a faint blue grid bent like the traces. labels: (text, u, v,
    'l' or 'r' for the side of the point the text stands on)."""
    w, h = bounds["w"], bounds["h"]
    size = (int(w * scale), int(h * scale))
    img = Image.new("RGB", size, PHOSPHOR_DARK)
    # A faint glow in the middle of the tube.
    glow = Image.new("L", size, 0)
    ImageDraw.Draw(glow).ellipse([size[0] * 0.1, size[1] * 0.05, size[0] * 0.9, size[1] * 0.95], fill=255)
    glow = glow.filter(ImageFilter.GaussianBlur(size[1] * 0.25))
    img = Image.composite(Image.new("RGB", size, (12, 22, 36)), img, glow)
    grid = Image.new("RGB", size, (0, 0, 0))
    draw = ImageDraw.Draw(grid)

    def line(points, major):
        colour = tuple(int(c * (1.0 if major else 0.55)) for c in GRID)
        draw.line([(x * scale, y * scale) for x, y in points], fill=colour,
                  width=max(1, round((0.9 if major else 0.6) * scale)), joint="curve")

    steps = 60
    for u in verticals:
        line([bend(u, -1.2 + 2.4 * i / steps, curvature, w, h) for i in range(steps + 1)], u in majors)
    for v in horizontals:
        line([bend(-1.2 + 2.4 * i / steps, v, curvature, w, h) for i in range(steps + 1)], v in majors)
    grid = grid.filter(ImageFilter.GaussianBlur(0.35 * scale))
    img = ImageChops.add(img, grid)
    # Scale labels in the legend blue, sharp and above the grid, so that they read through the glass.
    font = ImageFont.truetype(BOLD, round(LABEL_SIZE * scale))
    draw = ImageDraw.Draw(img)
    for text, u, v, side in labels:
        x, y = bend(u, v, curvature, w, h)
        gap = 1.5 if side == "l" else -1.5
        draw.text(((x + gap) * scale, (y - 1.5) * scale), text, font=font, fill=LEGEND, anchor=side + "s")
    img.save(path)


def vu_angle(v):
    """Needle angle in degrees from straight up for a VU reading, as the needle is drawn."""
    if v < -20:
        return -48.0
    return 100.0 * ((min(v, 5.0) + 20.0) / 25.0) ** 1.55 - 48.0


def vu_face(vu, path, channel, scale=8):
    """Backlit meter face: ivory card, scale −20 … +3 around the needle's pivot, red zone."""
    b = vu["bounds"]
    w, h = b["w"], b["h"]
    px, py = vu["pivotX"], vu["pivotY"]
    arc_r, tick, numerals = vu["scaleRadius"], vu["tickLength"], vu["numeralRadiusOverScale"]
    size = (int(w * scale), int(h * scale))
    card = Image.new("RGB", size, (236, 222, 186))
    shade = Image.new("L", size, 0)
    ImageDraw.Draw(shade).ellipse([-0.2 * size[0], 0.15 * size[1], 1.2 * size[0], 1.9 * size[1]], fill=255)
    shade = shade.filter(ImageFilter.GaussianBlur(size[1] * 0.3))
    card = Image.composite(Image.new("RGB", size, (246, 236, 204)), card, shade)
    draw = ImageDraw.Draw(card)
    ink, red = (28, 24, 20), (196, 30, 22)
    s = scale

    def polar(angle, r):
        a = math.radians(angle)
        return ((px + r * math.sin(a)) * s, (py - r * math.cos(a)) * s)

    # Red zone: a band along the arc from 0 to +3.
    band = [polar(vu_angle(0) + (vu_angle(3) - vu_angle(0)) * i / 40, arc_r + 1.0) for i in range(41)]
    band += [polar(vu_angle(3) - (vu_angle(3) - vu_angle(0)) * i / 40, arc_r + 5.5) for i in range(41)]
    draw.polygon(band, fill=red)
    draw.line([polar(vu_angle(-20) + (vu_angle(0) - vu_angle(-20)) * i / 80, arc_r) for i in range(81)],
              fill=ink, width=round(0.8 * s), joint="curve")
    draw.line([polar(vu_angle(0) + (vu_angle(3) - vu_angle(0)) * i / 20, arc_r) for i in range(21)],
              fill=red, width=round(0.8 * s), joint="curve")
    font = ImageFont.truetype(BOLD, round(8.2 * s))
    small = ImageFont.truetype(MEDIUM, round(6.4 * s))
    for v in (-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3):
        colour = red if v > 0 else ink
        a = vu_angle(v)
        draw.line([polar(a, arc_r), polar(a, arc_r + tick)], fill=colour, width=round(1.0 * s))
        label = str(abs(v))
        x, y = polar(a, arc_r + numerals)
        draw.text((x, y), label, font=font if v in (-20, -10, 0, 3) else small, fill=colour, anchor="mm")
    for v in (-15, -8.5, -6, -4, -2.5, -1.5, -0.5, 0.5, 1.5, 2.5):
        colour = red if v > 0 else ink
        a = vu_angle(v)
        draw.line([polar(a, arc_r), polar(a, arc_r + 3.5)], fill=colour, width=round(0.6 * s))
    x, y = polar(vu_angle(-20) - 4.0, arc_r + numerals)
    draw.text((x, y), "−", font=font, fill=ink, anchor="mm")
    x, y = polar(vu_angle(3) + 5.0, arc_r + numerals)
    draw.text((x, y), "+", font=font, fill=red, anchor="mm")
    draw.text((px * s, (py - arc_r * 0.6) * s), "VU", font=ImageFont.truetype(BOLD, round(15 * s)), fill=ink,
              anchor="mm")
    x, y = polar((vu_angle(0) + vu_angle(3)) / 2 + 2.0, arc_r - 9.0)
    draw.text((x, y), "OVERDRIVE", font=ImageFont.truetype(BOLD, round(5.4 * s)), fill=red, anchor="mm")
    draw.text(((px - 60.0) * s, (h - 8.0) * s), channel, font=small, fill=ink, anchor="mm")
    # Pivot housing: the dark cap around the needle's pivot, its top showing above the bottom edge.
    r = vu["capRadius"]
    draw.ellipse([(px - r) * s, (py - r) * s, (px + r) * s, (py + r) * s], fill=(40, 36, 32))
    card.save(path)


def preset_face(design, path, scale=4):
    """The preset window: unlit dot matrix for two lines, arrows, and the menu legends."""
    b = design.screens["preset"]
    ox, oy = b["x"], b["y"]
    size = (int(b["w"] * scale), int(b["h"] * scale))
    img = Image.new("RGB", size, (6, 9, 14))
    draw = ImageDraw.Draw(img)
    s = scale
    pitch, side, char_pitch, left = 1.7725, 1.418, 10.424, 4.0
    for top, chars in ((8.6, 29), (33.9, 33)):
        for c in range(chars):
            for col in range(5):
                for row in range(7):
                    x = left + c * char_pitch + col * pitch
                    y = top + row * pitch
                    draw.rectangle([x * s, y * s, (x + side) * s, (y + side) * s], fill=(11, 16, 25))
    legend = LEGEND
    dim = (60, 96, 140)
    spots = {h["role"]: h["legend"] for h in design.layout["hotSpots"]}
    for role, direction in (("previous", -1), ("next", 1)):
        r = spots[role]
        cx, cy = r["x"] - ox + r["w"] / 2, r["y"] - oy + r["h"] / 2
        tri = [(cx - 3.5 * direction, cy - 4.0), (cx - 3.5 * direction, cy + 4.0), (cx + 3.5 * direction, cy)]
        draw.polygon([(x * s, y * s) for x, y in tri], fill=legend)
    font = ImageFont.truetype(BOLD, round(8.4 * s))
    for role, text in (("factory", "100 FACTORY PRESETS"), ("user", "USER BANKS"), ("save", "SAVE"), ("load", "LOAD")):
        r = spots[role]
        x0, y0 = r["x"] - ox, r["y"] - oy
        draw.rounded_rectangle([(x0 + 0.5) * s, (y0 + 0.5) * s, (x0 + r["w"] - 0.5) * s, (y0 + r["h"] - 0.5) * s],
                               radius=3 * s, outline=dim, width=round(0.7 * s))
        draw.text(((x0 + r["w"] / 2) * s, (y0 + r["h"] / 2) * s), text, font=font, fill=legend, anchor="mm")
    f, u = spots["factory"], spots["user"]
    x = (f["x"] + f["w"] + u["x"]) / 2 - ox
    draw.line([(x * s, (f["y"] - oy + 4) * s), (x * s, (f["y"] - oy + f["h"] - 4) * s)], fill=dim, width=round(0.8 * s))
    img.save(path)
