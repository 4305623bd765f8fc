"""Renders the panel pictures: blender -b -P render.py -- --layout L --out DIR [options] [NAME ...]

Every picture is a region of one scene under one light rig, seen by one orthographic camera:
the background with everything at rest and the lamps dark; each film-strip frame the same region
with the control moved; each lamp picture the same region with that lamp lit; glass plates alone
on a transparent film. Without names, all pictures of the layout are rendered.

--patch X0,Y0,X1,Y1 (panel pixels, repeatable) re-renders only those regions of the background and
eases them into the committed one; the named pictures are then cut from the patched background.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bpy  # noqa: E402
import numpy as np  # noqa: E402

import design as design_module  # noqa: E402
import imaging  # noqa: E402
import rig  # noqa: E402
from design import BROWSER_FACE  # noqa: E402
from layout_plan import Plan  # noqa: E402
from scene import Unit  # noqa: E402

EDGE_BLEND = 3.0  # panel pixels over which a crop eases into the background
SAMPLES = {"background": 160, "strip": 128, "master": 192, "led": 192, "glass": 96}


def arguments():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    p = argparse.ArgumentParser(prog="render.py")
    p.add_argument("--layout", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--version", default="0.1.0")
    p.add_argument("--threads", type=int, default=10)
    p.add_argument("--quality", type=float, default=1.0, help="scales every sample count")
    p.add_argument("--patch", action="append", default=[], type=panel_box,
                   help="a region of the background to re-render: x0,y0,x1,y1 in panel pixels")
    p.add_argument("names", nargs="*")
    return p.parse_args(argv)


def panel_box(text):
    box = tuple(float(v) for v in text.split(","))
    if len(box) != 4 or box[0] >= box[2] or box[1] >= box[3]:
        raise argparse.ArgumentTypeError("a patch is x0,y0,x1,y1 with x0 < x1 and y0 < y1")
    return box


class Camera:
    """Renders regions of the frame (image pixels, top-left origin) and returns their passes
    as linear float arrays, top row first."""

    def __init__(self, panel, workdir, quality):
        self.scale = panel["imageScale"]
        self.width = int(panel["width"] * self.scale)
        self.height = int(panel["height"] * self.scale)
        self.workdir = workdir
        self.quality = quality

    def region(self, box, passes, samples, transparent=False):
        x0, y0, x1, y1 = box
        scene = bpy.context.scene
        r = scene.render
        r.use_border = True
        r.use_crop_to_border = True
        # A quarter pixel inside each edge, so the border lands on exactly these pixels.
        r.border_min_x = (x0 + 0.25) / self.width
        r.border_max_x = (x1 + 0.25) / self.width
        r.border_min_y = (self.height - y1 + 0.25) / self.height
        r.border_max_y = (self.height - y0 + 0.25) / self.height
        r.film_transparent = transparent
        scene.cycles.samples = max(8, int(samples * self.quality))

        scene.use_nodes = True
        tree = scene.node_tree
        tree.nodes.clear()
        layers = tree.nodes.new("CompositorNodeRLayers")
        out = tree.nodes.new("CompositorNodeOutputFile")
        out.base_path = self.workdir
        out.format.file_format = "OPEN_EXR"
        out.format.color_depth = "32"
        out.format.exr_codec = "ZIP"
        out.file_slots.clear()
        for name in passes:
            out.file_slots.new(name + "_")
            socket = layers.outputs["Image" if name == "Combined" else "Combined_" + name]
            tree.links.new(socket, out.inputs[name + "_"])
        composite = tree.nodes.new("CompositorNodeComposite")
        tree.links.new(layers.outputs["Image"], composite.inputs["Image"])
        r.filepath = os.path.join(self.workdir, "last")
        bpy.ops.render.render(write_still=False)

        frame = scene.frame_current
        result = {}
        for name in passes:
            path = os.path.join(self.workdir, f"{name}_{frame:04d}.exr")
            image = bpy.data.images.load(path)
            w, h = image.size
            pixels = np.empty(w * h * 4, dtype=np.float32)
            image.pixels.foreach_get(pixels)
            bpy.data.images.remove(image)
            os.remove(path)
            if (w, h) != (x1 - x0, y1 - y0):
                raise RuntimeError(f"region {box} rendered as {w} x {h}")
            region = pixels.reshape(h, w, 4)[::-1].copy()
            region[..., :3] *= imaging.vignette(box, self.width, self.height)[..., None]
            result[name] = region
        return result


def asset_box(asset, scale):
    b = asset["bounds"]
    return (int(round(b["x"] * scale)), int(round(b["y"] * scale)),
            int(round((b["x"] + b["w"]) * scale)), int(round((b["y"] + b["h"]) * scale)))


class Pictures:
    def __init__(self, unit, camera, out):
        self.unit, self.camera, self.out = unit, camera, out
        self.d = unit.d
        self.scale = camera.scale
        self.background = None

    def path(self, name, kind):
        return os.path.join(self.out, name + (".jpg" if kind == "jpeg" else ".png"))

    def render_background(self):
        self.unit.set_rest()
        box = (0, 0, self.camera.width, self.camera.height)
        passes = self.camera.region(box, [rig.STUDIO], SAMPLES["background"])
        self.background = passes[rig.STUDIO][..., :3]
        imaging.save_jpeg(imaging.to_srgb8(self.background), self.path("background", "jpeg"))

    def patch_background(self, panel_boxes):
        """Regions of the background rendered anew and eased into the committed one at their edges."""
        self.load_background()
        self.unit.set_rest()
        for b in panel_boxes:
            box = tuple(int(round(v * self.scale)) for v in b)
            passes = self.camera.region(box, [rig.STUDIO], SAMPLES["background"])
            self.background[box[1]:box[3], box[0]:box[2]] = self.blend_in(passes[rig.STUDIO][..., :3], box)
        imaging.save_jpeg(imaging.to_srgb8(self.background), self.path("background", "jpeg"))

    def load_background(self):
        path = self.path("background", "jpeg")
        if not os.path.exists(path):
            sys.exit("the other pictures are cut from the background: render it first")
        from PIL import Image
        self.background = imaging.to_linear(np.asarray(Image.open(path).convert("RGB")))

    def render_strip(self, asset):
        """Frames of a control, row by row into the grid of the placement row."""
        name, frames, columns = asset["name"], asset["frames"], asset["columns"]
        box = asset_box(asset, self.scale)
        w, h = box[2] - box[0], box[3] - box[1]
        rows = (frames + columns - 1) // columns
        sheet = np.zeros((rows * h, columns * w, 3), dtype=np.float32)
        samples = SAMPLES["master" if frames > 8 else "strip"]
        for f in range(frames):
            self.set_frame(name, f, frames)
            passes = self.camera.region(box, [rig.STUDIO], samples)
            r, c = divmod(f, columns)
            sheet[r * h:(r + 1) * h, c * w:(c + 1) * w] = self.blend_in(passes[rig.STUDIO][..., :3], box)
        self.unit.set_rest()
        imaging.save_jpeg(imaging.to_srgb8(sheet), self.path(name, "jpeg"))

    def blend_in(self, region, box):
        """A rendered region eased into the background over its outer pixels, so that its
        edge is the background's own (the two renders differ only by sampling noise there)."""
        base = self.background[box[1]:box[3], box[0]:box[2]]
        window = imaging.border_window(*region.shape[:2], EDGE_BLEND * self.scale)[..., None]
        return base + (region - base) * window

    def set_frame(self, name, frame, frames):
        u = self.unit
        if name == "master":
            u.set_master(frame, frames)
        elif name == "mode":
            u.set_mode(frame)
        elif name in u.toggles:
            u.set_toggle(name, frame == 1)
        elif name == "lever":
            u.set_lever(frame == 1)
        elif name in u.caps:
            u.set_button(name, frame == 1)
        elif name == BROWSER_FACE:
            u.set_blank_face(True)
        else:
            raise KeyError(name)

    def render_lamps(self, assets):
        """Lamp pictures that overlap are rendered together, each lamp in its own light group."""
        boxes = [asset_box(a, self.scale) for a in assets]
        union = (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))
        suffixes = [a["name"][4:] for a in assets]
        passes = self.camera.region(union, [rig.STUDIO] + ["lamp_" + s for s in suffixes], SAMPLES["led"])
        for a, b, s in zip(assets, boxes, suffixes):
            ys = slice(b[1] - union[1], b[3] - union[1])
            xs = slice(b[0] - union[0], b[2] - union[0])
            base = self.background[b[1]:b[3], b[0]:b[2]]
            light = passes["lamp_" + s][ys, xs, :3]
            lens = self.d.lamp(s)
            rgba = imaging.lamp_picture(base, light, lens["lens"] * self.scale)
            imaging.save_png(rgba, self.path(a["name"], "png"))

    def render_glass(self, asset):
        self.unit.show_glass([asset["name"]])
        box = asset_box(asset, self.scale)
        passes = self.camera.region(box, ["Combined"], SAMPLES["glass"], transparent=True)
        self.unit.show_glass([])
        imaging.save_png(imaging.glass_picture(passes["Combined"]), self.path(asset["name"], "png"))


def main():
    args = arguments()
    layout = design_module.load(args.layout)
    known = [i["name"] for i in layout["images"]]
    wanted = args.names or ([] if args.patch else known)
    unknown = [n for n in wanted if n not in known]
    if unknown:
        sys.exit("unknown picture: " + ", ".join(unknown))
    others = [n for n in wanted if n != "background"]
    if args.patch and "background" in wanted:
        sys.exit("a patch is part of the background: name the background or patch it, not both")
    if args.patch and others:
        # As for the background: the patch and the crops cut from it take two processes.
        render(args, layout, [], patches=args.patch)
        rest = [a for a in sys.argv[sys.argv.index("--") + 1:] if a not in args.names]
        rest = [a for i, a in enumerate(rest) if a != "--patch" and (i == 0 or rest[i - 1] != "--patch")]
        subprocess.run([bpy.app.binary_path, "-b", "--factory-startup", "--python-exit-code", "1", "-P",
                        os.path.abspath(__file__), "--"] + rest + others, check=True)
    elif args.patch:
        render(args, layout, [], patches=args.patch)
    elif "background" in wanted and others:
        # Cycles reads the light groups once per session: the background (one group for all
        # lamps) and the crops (a group per lamp) are rendered by two processes.
        render(args, layout, ["background"])
        rest = [a for a in sys.argv[sys.argv.index("--") + 1:] if a not in args.names] + others
        subprocess.run([bpy.app.binary_path, "-b", "--factory-startup", "--python-exit-code", "1", "-P",
                        os.path.abspath(__file__), "--"] + rest, check=True)
    else:
        render(args, layout, wanted)


def render(args, layout, wanted, patches=()):
    d = design_module.Design(layout)
    plan = Plan(d)
    os.makedirs(args.out, exist_ok=True)
    workdir = tempfile.mkdtemp(prefix="talmo-art-")
    rig.setup_render(d.panel, SAMPLES["background"], args.threads)
    rig.add_camera(d.panel)
    rig.add_lights(d.panel)
    unit = Unit(d, plan, args.version, workdir)
    if wanted == ["background"] or patches:
        rig.add_lightgroups([rig.STUDIO, rig.LAMPS])
        unit.lamp_groups([])
    else:
        everyone = [l["suffix"] for l in d.lamps]
        rig.add_lightgroups([rig.STUDIO, rig.LAMPS] + ["lamp_" + s for s in everyone])
        unit.lamp_groups(everyone)
    camera = Camera(d.panel, workdir, args.quality)
    pictures = Pictures(unit, camera, args.out)

    assets = {a["name"]: a for a in layout["assets"]}
    lamps = [n for n in wanted if n.startswith("led_")]
    started = time.time()

    def report(name, t0):
        print(f"talmo-art: {name} in {time.time() - t0:.1f} s", flush=True)

    if wanted == ["background"]:
        pictures.render_background()
        report("background", started)
        return
    if patches:
        pictures.patch_background(patches)
        report("background patches " + " ".join(",".join(f"{v:g}" for v in b) for b in patches), started)
        return
    # The other pictures are eased into the committed background at their edges.
    pictures.load_background()
    for name in wanted:
        if name.startswith("led_"):
            continue
        t0 = time.time()
        if assets[name]["glass"]:
            pictures.render_glass(assets[name])
        else:
            pictures.render_strip(assets[name])
        report(name, t0)
    ring = [assets[n] for n in lamps if n.startswith("led_ring")]
    if ring:
        t0 = time.time()
        pictures.render_lamps(ring)
        report("led_ring00 … led_ring20", t0)
    for name in lamps:
        if not name.startswith("led_ring"):
            t0 = time.time()
            pictures.render_lamps([assets[name]])
            report(name, t0)
    print(f"talmo-art: {len(wanted)} pictures in {time.time() - started:.0f} s", flush=True)


if __name__ == "__main__":
    main()
