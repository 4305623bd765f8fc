"""Where the plates, titles and captions of the unit go, derived from the control positions.
Plain Python: the print layer and the 3-D scene share these rectangles."""

from design import (ASSET_CAPTIONS, CAPTION_SIZE, EFFECT_GROUPS, LAYER_TITLES, MASTER_GROUPS, union)

CAP_HEIGHT = 0.711  # Roboto's capital height, in em
TITLE_SIZE = 10.5   # section titles
GROUP_SIZE = 8.8    # sub-section titles
PLATE_PAD = 8.0
NAME_PLATE_TOP = 30.0
ROW_TOLERANCE = 30.0  # groups whose tops differ by less share a title line
MIN_CAPTION_SIZE = 7.4
LINE_SPACING = 0.95  # baseline to baseline of a two-line caption, in em
CAPTION_GAP = 2.5   # between a control and the caption under it
READOUT_CAPTION_GAP = 5.0     # between the read-out's window and its caption above it
READOUT_CAPTION_INDENT = 2.0  # the caption starts a little inside the window's left edge


def text_width(text, size, bold=False):
    """Width in panel pixels of printed capitals, as the print layer sets them."""
    from printing import measure
    return measure(text, size, bold)


def pad(box, left, top, right, bottom):
    return (box[0] - left, box[1] - top, box[2] + right, box[3] + bottom)


class Plan:
    def __init__(self, design):
        self.d = design
        self.captions = []   # (text, x, top, size, anchor 'm' centre or 'l' left, ink 'light'/'blue')
        self.titles = []     # section and group titles, same shape
        self.plates = []     # (name, box)
        self.dividers = []   # engraved lines: ((x0, y0), (x1, y1))
        self._controls()
        self._layers()
        lower = [self._lower("effects", "ANALOG EFFECT SECTION / GRIT & DIRT", EFFECT_GROUPS),
                 self._lower("mastering", "MASTERING SECTION / FINALIZER", MASTER_GROUPS)]
        # The two lower plates share their top and bottom edges.
        top = min(self.plates[p][1][1] for p, _ in lower)
        bottom = max(self.plates[p][1][3] for p, _ in lower)
        for p, t in lower:
            name, box = self.plates[p]
            self.plates[p] = (name, (box[0], top, box[2], bottom))
            text, x, _, size, anchor, ink, bold = self.titles[t]
            self.titles[t] = (text, x, top + 5.0, size, anchor, ink, bold)
        self._top()

    def caption(self, text, x, top, size=CAPTION_SIZE, anchor="m", ink="light", bold=False, room=None):
        """room: the width a centred caption may take before it shrinks, then breaks in two lines."""
        if room is not None and text_width(text, size) > room:
            size = max(MIN_CAPTION_SIZE, size * room / text_width(text, size))
            if text_width(text, size) > room and " " in text:
                first, second = text.split(" ", 1)
                size = CAPTION_SIZE
                self.captions.append((first, x, top, size, anchor, ink, bold))
                self.captions.append((second, x, top + size * LINE_SPACING, size, anchor, ink, bold))
                return
            if text_width(text, size) > room:
                raise ValueError(f"the caption {text} does not fit between its neighbours: shorten it")
        self.captions.append((text, x, top, size, anchor, ink, bold))

    def _room(self, knob):
        """Distance to the nearest knob beside this one, less a gap between the captions."""
        beside = [abs(k["x"] - knob["x"]) for k in self.d.knobs
                  if k is not knob and abs(k["y"] - knob["y"]) < 4.0]
        return min(beside) - 5.0 if beside else None

    def _controls(self):
        d = self.d
        for k in d.knobs:
            self.caption(k["caption"], k["x"], d.caption_top(k), room=self._room(k))
        for name, text in ASSET_CAPTIONS.items():
            b = d.asset_bounds(name)
            top = b["y"] + b["h"] + CAPTION_GAP
            if name == "master":
                ring = [l for l in d.lamps if l["suffix"].startswith("ring")]
                top = max(top, max(l["y"] + l["bezel"] for l in ring) + CAPTION_GAP)
            self.caption(text, b["x"] + b["w"] / 2, top)
        for lamp in d.lamps:
            if lamp["suffix"].startswith("clip"):
                self.caption("CLIP", lamp["x"], lamp["y"] + lamp["bezel"] + CAPTION_GAP)
        big = d.lamp("lamp")
        # The big lamp and the read-out beside it both show the limiter load.
        self.caption("LIMITING", big["x"], big["y"] - big["bezel"] - 5.0 - CAPTION_SIZE * CAP_HEIGHT, bold=True)
        readout = d.screens["loadReadout"]
        self.caption("LIMITER LOAD", readout["x"] + READOUT_CAPTION_INDENT,
                     readout["y"] - READOUT_CAPTION_GAP - CAPTION_SIZE * CAP_HEIGHT, anchor="l", bold=True)
        summed = d.lamp("summed")
        self.caption("ALL 3 LAYERS SUMMED", summed["x"], summed["y"] + summed["bezel"] + CAPTION_GAP)
        lever = d.asset_bounds("lever")
        x = lever["x"] + lever["w"] + 8.0
        mid = lever["y"] + lever["h"] / 2
        self.caption("FIXED NOTE TRIGGER: C1", x, mid - 10.0, size=9.6, anchor="l", bold=True)
        self.caption("(UP = ALL KEYS LOCKED)", x, mid + 3.0, anchor="l", ink="blue")
        vu = [v["bounds"] for v in d.layout["vus"]]
        left, right = min(b["x"] for b in vu), max(b["x"] + b["w"] for b in vu)
        bottom = max(b["y"] + b["h"] for b in vu)
        self.caption("MAIN LEVEL", (left + right) / 2, bottom + 9.0, size=9.6, bold=True)

    def _layers(self):
        d = self.d
        for i, title in enumerate(LAYER_TITLES, start=1):
            members = [f"l{i}_", f"mute{i}", f"solo{i}", f"led_clip{i}", f"screen:scope{i}"]
            box = union(d.member_boxes(members))
            box = pad(box, PLATE_PAD, PLATE_PAD + TITLE_SIZE + 6.0, PLATE_PAD, PLATE_PAD + CAPTION_SIZE + 2.0)
            self.plates.append((f"layer{i}", box))
            self.titles.append((title, box[0] + PLATE_PAD, box[1] + 6.0, TITLE_SIZE, "l", "light", True))

    def _lower(self, name, title, groups):
        d = self.d
        boxes = [union(d.member_boxes(m)) for _, m in groups]
        # Titles of groups that share a row sit on one line, above the highest of them.
        rows = []
        for i, b in enumerate(boxes):
            row = next((r for r in rows if abs(boxes[r[0]][1] - b[1]) < ROW_TOLERANCE), None)
            if row is None:
                rows.append([i])
            else:
                row.append(i)
        group_top = {}
        for row in rows:
            top = min(boxes[i][1] for i in row) - GROUP_SIZE * CAP_HEIGHT - 5.0
            for i in row:
                group_top[i] = top
        for i, (group_title, _) in enumerate(groups):
            self.titles.append((group_title, boxes[i][0], group_top[i], GROUP_SIZE, "l", "blue", True))
        whole = union(boxes)
        top = min(group_top.values())
        plate = (whole[0] - PLATE_PAD, top - TITLE_SIZE - 9.0, whole[2] + PLATE_PAD,
                 whole[3] + CAPTION_SIZE + PLATE_PAD)
        title_index = len(self.titles)
        self.titles.append((title, plate[0] + PLATE_PAD, plate[1] + 5.0, TITLE_SIZE, "l", "light", True))
        # Engraved lines between groups: halfway across the gap to the next group of the row.
        for row in rows:
            row = sorted(row, key=lambda i: boxes[i][0])
            for a, b in zip(row, row[1:]):
                x = (boxes[a][2] + boxes[b][0]) / 2
                self.dividers.append(((x, group_top[a] - 2.0), (x, max(boxes[a][3], boxes[b][3]) + CAPTION_SIZE)))
        if len(rows) > 1:
            first, second = rows[0], rows[1]
            above = [i for i in first if boxes[i][2] > min(boxes[j][0] for j in second)] or first
            y = (max(boxes[i][3] for i in above) + CAPTION_SIZE * 2.0 + group_top[second[0]]) / 2 - 1.0
            x0 = max(plate[0] + 3.0, min(boxes[j][0] for j in second) - 10.0)
            self.dividers.append(((x0, y), (plate[2] - 3.0, y)))
        self.plates.append((name, plate))
        return len(self.plates) - 1, title_index

    def _top(self):
        # The name plate spans the preset window's width, between the top margin and the window.
        preset = self.d.screens["preset"]
        self.name_plate = (preset["x"] - 6.0, NAME_PLATE_TOP, preset["x"] + preset["w"] + 6.0, preset["y"] - 10.0)
