"""Application icons from the panel pictures: python3 icons.py LAYOUT.json IMAGES_DIR OUT_DIR

A square of the photographed unit around the master knob, composed as the editor draws it (the
knob turned up, its LED ring lit to the same point), scaled to every hicolor size as NxN.png.
"""

import json
import os
import sys

from PIL import Image

SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
LEVEL = 0.7         # how far the knob is turned and the ring lit, 0 … 1
RING_MARGIN = 13.0  # panel pixels between the outermost ring LED's centre and the icon's edge


def frame(strip, asset, index):
    rows = (asset["frames"] + asset["columns"] - 1) // asset["columns"]
    w, h = strip.width // asset["columns"], strip.height // rows
    x, y = (index % asset["columns"]) * w, (index // asset["columns"]) * h
    return strip.crop((x, y, x + w, y + h))


def centre(bounds):
    return bounds["x"] + bounds["w"] / 2, bounds["y"] + bounds["h"] / 2


def main(layout_path, images, out):
    layout = json.load(open(layout_path))
    scale = layout["panel"]["imageScale"]
    assets = {a["name"]: a for a in layout["assets"]}
    master = assets["master"]
    ring = sorted(n for n in assets if n.startswith("led_ring"))

    def picture(name, ext):
        return Image.open(os.path.join(images, name + ext)).convert("RGBA")

    def at(bounds):
        return round(bounds["x"] * scale), round(bounds["y"] * scale)

    unit = picture("background", ".jpg")
    knob = frame(picture("master", ".jpg"), master, round(LEVEL * (master["frames"] - 1)))
    unit.alpha_composite(knob, at(master["bounds"]))
    for name in ring[:round(LEVEL * len(ring))]:
        unit.alpha_composite(picture(name, ".png"), at(assets[name]["bounds"]))

    cx, cy = centre(master["bounds"])
    half = max(max(abs(x - cx), abs(y - cy)) for x, y in (centre(assets[n]["bounds"]) for n in ring))
    half += RING_MARGIN
    box = tuple(round(v * scale) for v in (cx - half, cy - half, cx + half, cy + half))
    square = unit.crop(box).convert("RGB")

    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        square.resize((size, size), Image.LANCZOS).save(os.path.join(out, f"{size}x{size}.png"), optimize=True)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
