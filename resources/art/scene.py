"""The whole unit, built from the exported layout: plates, screens, meters, knobs, switches,
buttons, lamps and screws, with the print and faces drawn by printing.py."""

import math
import os
import random

import bpy

import parts
import printing
import rig
from design import AB_KEYS, MODE_ANGLES, SCREEN_BEZEL
from nodes import srgb
from rig import LAMPS, STUDIO, Materials

# Barrel curvature of each screen's traces, so the printed grid bends like them.
SCREEN_CURVATURE = {"main": 0.10, "scope1": 0.12, "scope2": 0.12, "scope3": 0.12, "eq": 0.08}
SCREEN_GLOW = 0.65        # emission of the screen faces
VU_GLOW = 0.55            # backlight of the meter faces
EQ_LABEL_ROW = 0.84       # the EQ display's frequency labels, clear of the bezel's shade at the bottom
BUTTON_GLOW = 1.6         # emission of a lit push-button cap
LAMP_STRENGTH = 3.5       # emission of a lit lens
LAMP_LIGHT = 3.6          # watts of the light above a lamp, per square pixel of lens radius
REFLECTOR_STRENGTH = 5.0  # what the screen glass mirrors
BELOW_PANEL = -60.0       # where a part that is not shown waits
TOGGLE_TILT = 34.0        # degrees of a toggle's bat from upright
LEVER_TILT = 38.0
MASTER_SWEEP = 150.0      # degrees either side of straight up: about seven to about five o'clock
BUTTON_PREFIXES = ("mute", "solo")  # two-state buttons that are push buttons; the lever is "lever"
MUTE_BLUE, SOLO_AMBER = 0x3D8BFF, 0xFFB030


class Unit:
    """The built scene and the handles the pictures turn: knob pivots, switch bats, button
    caps and the lamps' light groups."""

    def __init__(self, design, plan, version, workdir):
        self.d, self.plan = design, plan
        panel = design.panel
        print_path = os.path.join(workdir, "print.png")
        printing.panel_print(design, plan, version, print_path)
        self.mats = self._materials(panel, print_path, workdir)
        m = self.mats

        parts.faceplate(panel, m)
        for name, rect in plan.plates:
            parts.section_plate("plate_" + name, rect, m)
        parts.name_plate(plan.name_plate, m)
        self._screens(workdir)
        self._meters(workdir)
        parts.window("readout", design.screens["loadReadout"], m, m.window_glass)

        for k in design.knobs:
            self.grounded(k["x"], k["y"], lambda: parts.drawn_knob(k, m))
        master = design.asset_bounds("master")
        self.master = self.grounded_asset("master", lambda: parts.master_knob(
            master, master["w"] * panel["stripKnobRadiusOfWidth"], m))
        mode = design.asset_bounds("mode")
        self.mode = self.grounded_asset("mode", lambda: parts.mode_knob(
            mode, mode["w"] * panel["stripKnobRadiusOfWidth"], m))
        switches = [c["asset"] for c in design.layout["controls"] if c["kind"] == "stateButton"]
        buttons = [n for n in switches if n.startswith(BUTTON_PREFIXES)]
        self.toggles = {n: self.grounded_asset(n, lambda: parts.toggle_switch(design.asset_bounds(n), m))
                        for n in switches if n not in buttons and n != "lever"}
        self.lever = self.grounded_asset("lever", lambda: parts.lever(design.asset_bounds("lever"), m))
        self.caps, self.cap_height = {}, {}
        for n in buttons + list(AB_KEYS):
            blue = not n.startswith("solo")  # mute and the A/B keys light blue, solo amber
            colour = srgb(MUTE_BLUE) if blue else srgb(SOLO_AMBER)
            off = (0.035, 0.038, 0.042) if blue else (0.042, 0.038, 0.032)
            self.caps[n] = self.grounded_asset(n, lambda: parts.push_button(
                design.asset_bounds(n), m, m.cap("cap_" + n, colour, off, 0.0),
                m.cap("cap_lit_" + n, colour, off, BUTTON_GLOW), square=n not in AB_KEYS))
            self.cap_height[n] = self.caps[n][0].location.z
        self.lamps = {}
        for l in design.lamps:
            lens_mat = m.lamp_lens("lens_" + l["suffix"], tuple(0.08 + 0.25 * c for c in l["colour"]), l["colour"],
                                   LAMP_STRENGTH)
            lens, light = self.grounded(l["x"], l["y"], lambda: parts.lamp(l, m, lens_mat))
            light.data.energy = LAMP_LIGHT * l["lens"] ** 2
            self.lamps[l["suffix"]] = (lens, light)
        self._screws(panel)
        # Glowing faces and lit caps light the studio picture; only the lamps have groups of their own.
        for obj in bpy.context.scene.objects:
            if obj.type == "MESH" and not obj.lightgroup:
                obj.lightgroup = STUDIO
        self.reflector = rig.add_reflector(panel, m.reflector("reflector", REFLECTOR_STRENGTH))
        self.glass = {}
        for a in design.layout["assets"]:
            if a["glass"]:
                self.glass[a["name"]] = parts.glass_plate(a["name"], a["bounds"], m.glass)
        self.show_glass([])
        self.set_rest()

    def ground(self, x, y):
        """Height of the surface at panel point (x, y): a section plate, the name plate or the
        faceplate."""
        x0, y0, x1, y1 = self.plan.name_plate
        if x0 <= x <= x1 and y0 <= y <= y1:
            return parts.NAME_PLATE_HEIGHT
        for _, (x0, y0, x1, y1) in self.plan.plates:
            if x0 <= x <= x1 and y0 <= y <= y1:
                return parts.SECTION_PLATE_HEIGHT
        return 0.0

    def grounded(self, x, y, build):
        """Builds a part on the surface under (x, y): its new top-level objects are raised."""
        before = set(bpy.context.scene.objects)
        result = build()
        lift = self.ground(x, y)
        for obj in set(bpy.context.scene.objects) - before:
            if obj.parent is None:
                obj.location.z += lift
        return result

    def grounded_asset(self, name, build):
        b = self.d.asset_bounds(name)
        return self.grounded(b["x"] + b["w"] / 2, b["y"] + b["h"] / 2, build)

    def _materials(self, panel, print_path, workdir):
        m = Materials(panel, print_path)
        m.faceplate = m.anodised("faceplate", srgb(0x5A5E63), roughness=0.36)
        m.section = m.anodised("section", srgb(0x2A2D31), roughness=0.3)
        m.name_plate = m.anodised("name_plate", srgb(0xB9BCBF), roughness=0.26)
        m.screw = m.metal("screw", (0.62, 0.62, 0.64), 0.28)
        m.recess = m.plastic("recess", (0.004, 0.004, 0.004), 0.8, specular=0.1)
        m.chrome = m.metal("chrome", (0.9, 0.9, 0.92), 0.08)
        m.nickel = m.metal("nickel", (0.5, 0.49, 0.47), 0.3)
        m.knob_skirt = m.plastic("knob_skirt", (0.012, 0.012, 0.013), 0.32, knurl=48, clearcoat=0.2)
        m.knob_side = m.plastic("knob_side", (0.016, 0.016, 0.017), 0.4, knurl=36)
        m.knob_ring = m.metal("knob_ring", (0.7, 0.71, 0.73), 0.22)
        m.knob_top = m.plastic("knob_top", (0.018, 0.018, 0.02), 0.7, specular=0.15)
        m.master_skirt = m.plastic("master_skirt", (0.012, 0.012, 0.013), 0.3, knurl=96, clearcoat=0.2)
        m.master_side = m.anodised("master_side", (0.5, 0.51, 0.52), roughness=0.32, printed=False)
        m.master_face = m.concentric_metal("master_face", (0.52, 0.53, 0.54), 0.3)
        m.pointer_paint = m.plastic("pointer_paint", srgb(0xF2EEE4), 0.5)
        m.escutcheon = m.plastic("escutcheon", (0.02, 0.02, 0.022), 0.45, specular=0.35)
        m.lever_paddle = m.metal("lever_paddle", (0.85, 0.85, 0.87), 0.14)
        m.bezel = m.plastic("bezel", (0.018, 0.018, 0.02), 0.35, specular=0.4)
        m.window_glass = m.plastic("window_glass", (0.003, 0.004, 0.007), 0.25, specular=0.12)
        m.glass = m.glass("glass")
        return m

    def _screens(self, workdir):
        d = self.d
        grids = {
            "main": ([-1 + 2 * i / 10 for i in range(11)], [-1 + 2 * i / 6 for i in range(7)], (0.0,), ()),
            "scope1": ([-1 + 2 * i / 6 for i in range(7)], [-1 + 2 * i / 6 for i in range(7)], (0.0,), ()),
            "eq": self._eq_grid(),
        }
        grids["scope2"] = grids["scope3"] = grids["scope1"]
        for name, curvature in SCREEN_CURVATURE.items():
            path = os.path.join(workdir, f"face_{name}.png")
            verticals, horizontals, majors, labels = grids[name]
            printing.screen_face(d.screens[name], curvature, verticals, horizontals, path, majors=majors, labels=labels)
            face = self.mats.face("face_" + name, path, SCREEN_GLOW, 0.05, 0.6, 0.02)
            b = d.screens[name]
            self.grounded(b["x"] + b["w"] / 2, b["y"] + b["h"] / 2,
                          lambda: parts.screen(name, b, self.mats, face, pad=SCREEN_BEZEL - 1.0))
        # The main screen's face again without its grid, for the browser's picture; at rest it waits below the
        # panel.
        path = os.path.join(workdir, "face_main_blank.png")
        printing.screen_face(d.screens["main"], SCREEN_CURVATURE["main"], [], [], path)
        blank = self.mats.face("face_main_blank", path, SCREEN_GLOW, 0.05, 0.6, 0.02)
        b = d.screens["main"]
        self.blank_face = self.grounded(b["x"] + b["w"] / 2, b["y"] + b["h"] / 2,
                                        lambda: parts.screen_face("main_blank_face", b, blank))
        self.face_height = self.blank_face.location.z
        self.grid_face = bpy.data.objects["main_face"]
        path = os.path.join(workdir, "face_preset.png")
        printing.preset_face(d, path)
        parts.screen("preset", d.screens["preset"], self.mats, self.mats.face("face_preset", path, SCREEN_GLOW, 0.05, 0.6, 0.02),
                     pad=SCREEN_BEZEL - 1.0)

    @staticmethod
    def _eq_grid():
        """Frequency lines on the EQ display's log axis (20 Hz … 20 kHz) and gain lines at
        0, ±6 and ±12 dB, where the display maps them."""
        def u(hz):
            return 2.0 * math.log10(hz / 20.0) / 3.0 - 1.0

        def v(db):
            return 2.0 * (0.5 - 0.42 * db / 15.0) - 1.0

        freqs = [50, 100, 200, 500, 1000, 2000, 5000, 10000]
        verticals = [u(f) for f in freqs]
        horizontals = [v(db) for db in (-12, -6, 0, 6, 12)]
        majors = (u(100), u(1000), u(10000), v(0))
        # Right of their lines, but the last one left of it: the bend takes the right of it under the bezel.
        labels = [("100", u(100), EQ_LABEL_ROW, "l"), ("1K", u(1000), EQ_LABEL_ROW, "l"),
                  ("10K", u(10000), EQ_LABEL_ROW, "r")]
        return verticals, horizontals, majors, labels

    def _meters(self, workdir):
        for i, vu in enumerate(self.d.layout["vus"]):
            path = os.path.join(workdir, f"face_vu{i + 1}.png")
            printing.vu_face(vu, path, "LR"[i] if i < 2 else "")
            parts.vu_meter(f"vu{i + 1}", vu["bounds"], self.mats, self.mats.face(f"face_vu{i + 1}", path, VU_GLOW, 0.35, 0.7, 0.1))

    def _screws(self, panel):
        rng = random.Random(11)
        w, h = panel["width"], panel["height"]
        inset, radius = panel["cornerScrewInset"], panel["cornerScrewRadius"]
        for x, y in ((inset, inset), (w - inset, inset), (inset, h - inset), (w - inset, h - inset)):
            parts.screw(x, y, radius, self.mats, rng.uniform(0, math.pi))
        for name, (x0, y0, x1, y1) in self.plan.plates + [("name", self.plan.name_plate)]:
            for x, y in ((x0 + 5.0, y0 + 5.0), (x1 - 5.0, y0 + 5.0), (x0 + 5.0, y1 - 5.0), (x1 - 5.0, y1 - 5.0)):
                parts.screw(x, y, 2.6, self.mats, rng.uniform(0, math.pi), z=self.ground(x, y))

    #==========================================================================
    # States the pictures show

    def set_rest(self):
        """Everything as in the background photograph: knobs at their first frame, switches
        off, lever up, buttons dark."""
        self.set_master(0, 72)
        self.set_mode(0)
        for n in self.toggles:
            self.set_toggle(n, False)
        self.set_lever(False)
        for n in self.caps:
            self.set_button(n, False)
        self.set_blank_face(False)

    def set_master(self, frame, frames):
        angle = -MASTER_SWEEP + 2 * MASTER_SWEEP * frame / (frames - 1)
        self.master.rotation_euler = (0, 0, -math.radians(angle))

    def set_mode(self, position):
        self.mode.rotation_euler = (0, 0, -math.radians(MODE_ANGLES[position]))

    def set_toggle(self, name, on):
        self.toggles[name].rotation_euler = (math.radians(-TOGGLE_TILT if on else TOGGLE_TILT), 0, 0)

    def set_lever(self, down):
        self.lever.rotation_euler = (math.radians(LEVER_TILT if down else -LEVER_TILT), 0, 0)

    def set_button(self, name, lit):
        # Moved, not re-coloured: between crops Cycles updates transforms but keeps materials.
        dark, bright = self.caps[name]
        dark.location.z = BELOW_PANEL if lit else self.cap_height[name]
        bright.location.z = self.cap_height[name] if lit else BELOW_PANEL

    def set_blank_face(self, shown):
        """The main screen with its unprinted face in place of the gridded one."""
        self.blank_face.location.z = self.face_height if shown else BELOW_PANEL
        self.grid_face.location.z = BELOW_PANEL if shown else self.face_height

    def lamp_groups(self, lit):
        """Puts the lamps of `lit` in light groups of their own, all others in LAMPS."""
        for suffix, (lens, light) in self.lamps.items():
            group = "lamp_" + suffix if suffix in lit else LAMPS
            lens.lightgroup = group
            light.lightgroup = group

    def show_glass(self, names):
        """Glass pictures show only their plate, mirroring the reflector card hung over it in
        place of the studio lights; an empty list restores the panel."""
        for obj in bpy.context.scene.objects:
            if obj.type == "MESH":
                obj.hide_render = (obj.name not in names) if names else (obj.name in self.glass)
            elif obj.type == "LIGHT" and obj.lightgroup == STUDIO:
                obj.hide_render = bool(names)
        self.reflector.hide_render = not names
        if names:
            b = self.d.assets[names[0]]["bounds"]
            margin = 0.08
            self.reflector.location = (b["x"] - margin * b["w"], -(b["y"] - margin * b["h"]), 0.0)
            self.reflector.scale = (b["w"] * (1 + 2 * margin), b["h"] * (1 + 2 * margin), 1.0)
