"""What the unit shows where: captions, sections, lamps and knob dressing, derived from the
exported layout. Plain Python; both the print layer and the 3-D scene read it."""

import json
import math

# Caption under each drawn knob, by parameter.
KNOB_CAPTIONS = {
    "tune": "TUNE", "penv": "PITCH ENV", "decay": "DECAY", "drive": "OVERDRIVE", "color": "COLOR",
    "phase": "PHASE", "vol": "VOLUME", "pan": "PAN",
    "od_drive": "DRIVE", "od_tone": "TONE", "od_mix": "MIX",
    "rb_decay": "DECAY", "rb_lowpass": "LOW PASS", "rb_duck": "REVERB DUCK", "rb_amount": "RUMBLE AMOUNT",
    "bc_crush": "CRUSH", "bc_rate": "SAMPLE RATE", "bc_cutoff": "CUTOFF", "bc_reso": "RESONANCE",
    "st_width": "WIDENER", "st_time": "TIME", "st_feedback": "FEEDBACK", "st_wet": "WET",
    "eq_low": "LOW", "eq_lowmid": "LOW-MID", "eq_highmid": "HIGH-MID", "eq_high": "HIGH",
    "cp_thresh": "THRESH", "cp_ratio": "RATIO", "cp_attack": "ATTACK", "cp_release": "RELEASE",
    "cp_makeup": "MAKEUP",
    "lm_ceiling": "CEILING", "lm_release": "RELEASE", "lm_drive": "DRIVE",
}

# Caption under each film-strip control, by asset.
ASSET_CAPTIONS = {
    "mute1": "MUTE", "mute2": "MUTE", "mute3": "MUTE", "solo1": "SOLO", "solo2": "SOLO", "solo3": "SOLO",
    "odclip": "CLIPPING", "dirtclip": "SOFT CLIP", "limclip": "SOFT CLIP", "mode": "MODE",
    "master": "MASTER OUTPUT", "ab_a": "A", "ab_b": "B",
}

# The A/B keys under SAVE and LOAD: push buttons that belong to no parameter, the one that plays lit.
AB_KEYS = ("ab_a", "ab_b")
# The main screen with an unprinted face, which the preset browser lists on.
BROWSER_FACE = "browser_face"

MODE_POSITIONS = ["TUBE", "DIODE", "GERMANIUM", "FUZZ"]
MODE_LABEL_REACH = 16.0  # how far the position labels stand out left of the selector's picture
MODE_ANGLES = [-75.0, -25.0, 25.0, 75.0]  # degrees clockwise from straight up, positions 0 … 3

LAYER_TITLES = ["LAYER 1: SUB / BODY", "LAYER 2: PUNCH / MID", "LAYER 3: TOP / CLICK"]

# Sub-sections of the two lower sections: title and the members (parameter prefixes or assets).
EFFECT_GROUPS = [
    ("OVERDRIVE & FUZZ", ["od_", "mode", "odclip", "led_odled"]),
    ("RUMBLE GENERATOR", ["rb_"]),
    ("BITCRUSHER / DIRT", ["bc_", "dirtclip", "led_dirtled"]),
    ("STEREO / CHORUS / DELAY", ["st_"]),
]
MASTER_GROUPS = [
    ("MULTIBAND EQ", ["eq_", "screen:eq"]),
    ("CLIP / OVERLOAD", ["master", "led_ring"]),
    ("COMPRESSOR", ["cp_"]),
    ("LIMITER / FINALIZER", ["lm_", "limclip", "led_limled"]),
]

# Lamps: lens radius, bezel radius (panel pixels), lit colour (linear RGB), lens colour when dark.
RED = (1.0, 0.018, 0.006)
AMBER = (1.0, 0.2, 0.012)
BLUE = (0.10, 0.39, 1.0)
LAMP_STYLES = {
    "lamp": (13.0, 19.0, RED),
    "clip": (4.2, 6.4, RED),
    "odled": (3.6, 5.6, AMBER), "dirtled": (3.6, 5.6, AMBER), "limled": (3.6, 5.6, AMBER),
    "summed": (4.6, 6.8, BLUE),
    "ring": (3.1, 4.6, None),  # colour by position on the ring
}

SCREEN_BEZEL = 8.0  # how far a screen's bezel reaches beyond its bounds
CAPTION_SIZE = 8.6  # em height of control captions, panel pixels
TICK_GAP = 2.2      # between a knob's skirt and its printed scale
TICK_LENGTH = 3.6
POINTER_SWEEP = 2.36  # radians either side of straight up, as the panel draws the pointer


def load(path):
    with open(path) as f:
        return json.load(f)


def ring_colour(index, count=21):
    """Blue up to two thirds, amber, then red for the last two."""
    if index >= count - 2:
        return RED
    if index >= count - 6:
        return AMBER
    return BLUE


def lamp_style(suffix):
    for prefix, style in LAMP_STYLES.items():
        if suffix.startswith(prefix):
            lens, bezel, colour = style
            if colour is None:
                colour = ring_colour(int(suffix[len(prefix):]))
            return lens, bezel, colour
    raise KeyError(suffix)


class Design:
    """The layout plus the derived dressing: every number here comes from the layout or
    from the named constants above."""

    def __init__(self, layout):
        self.layout = layout
        self.panel = layout["panel"]
        self.assets = {a["name"]: a for a in layout["assets"]}
        self.screens = {s["name"]: s["bounds"] for s in layout["screens"]}
        lift = self.panel["knobLift"]
        self.knobs = []
        for c in layout["controls"]:
            if c["kind"] == "knob":
                self.knobs.append({"param": c["param"], "x": c["cx"], "y": c["cy"] - lift, "r": c["radius"],
                                   "caption": caption_for(c["param"])})
        for k in self.knobs:
            k["skirt"] = skirt_radius(k["r"])
        for k in self.knobs:
            k["ticks"] = self._tick_radius(k)
        self.lamps = []
        for name, a in self.assets.items():
            if name.startswith("led_"):
                b = a["bounds"]
                suffix = name[4:]
                lens, bezel, colour = lamp_style(suffix)
                self.lamps.append({"name": name, "suffix": suffix, "x": b["x"] + b["w"] / 2,
                                   "y": b["y"] + b["h"] / 2, "lens": lens, "bezel": bezel, "colour": colour})

    def _tick_radius(self, knob):
        """Outer radius of the printed scale, or None where a neighbour leaves no room."""
        outer = knob["skirt"] + TICK_GAP + TICK_LENGTH
        for other in self.knobs:
            if other is knob:
                continue
            d = math.hypot(other["x"] - knob["x"], other["y"] - knob["y"])
            # Scales may touch side by side: their outermost ticks stop short of the sides.
            if d < outer + other["skirt"] + TICK_GAP + TICK_LENGTH - 1.0:
                return None
        return outer

    def asset_bounds(self, name):
        return self.assets[name]["bounds"]

    def lamp(self, suffix):
        return next(l for l in self.lamps if l["suffix"] == suffix)

    def knob(self, param):
        return next(k for k in self.knobs if k["param"] == param)

    def caption_top(self, knob):
        """Where the caption under a knob starts: below its skirt and the ends of its scale."""
        reach = knob["skirt"]
        if knob["ticks"]:
            reach = max(reach, knob["ticks"] * math.cos(math.pi - POINTER_SWEEP))
        return knob["y"] + reach + 2.5

    def member_boxes(self, members):
        """Panel rectangles (x0, y0, x1, y1) of everything a group lists."""
        boxes = []
        for k in self.knobs:
            if any(k["param"].startswith(m) for m in members):
                reach = k["ticks"] or k["skirt"]
                boxes.append((k["x"] - reach, k["y"] - reach, k["x"] + reach, k["y"] + reach))
        for name, a in self.assets.items():
            if any(name == m or (m.startswith("led_") and name.startswith(m)) for m in members):
                b = a["bounds"]
                if name.startswith("led_"):
                    lamp = self.lamp(name[4:])
                    r = lamp["bezel"]
                    boxes.append((lamp["x"] - r, lamp["y"] - r, lamp["x"] + r, lamp["y"] + r))
                elif name == "mode":
                    # Its position labels reach out beside the knob.
                    boxes.append((b["x"] - MODE_LABEL_REACH, b["y"], b["x"] + b["w"], b["y"] + b["h"]))
                else:
                    boxes.append((b["x"], b["y"], b["x"] + b["w"], b["y"] + b["h"]))
        for m in members:
            if m.startswith("screen:"):
                b = self.screens[m[7:]]
                e = SCREEN_BEZEL
                boxes.append((b["x"] - e, b["y"] - e, b["x"] + b["w"] + e, b["y"] + b["h"] + e))
        return boxes


def caption_for(param):
    if param in KNOB_CAPTIONS:
        return KNOB_CAPTIONS[param]
    return KNOB_CAPTIONS[param.split("_", 1)[1]]


def skirt_radius(r):
    """The knob's widest radius: its skirt, a little wider than the cap of radius r."""
    return r * 1.14


def union(boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))
