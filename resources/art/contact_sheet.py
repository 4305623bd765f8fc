"""Contact sheet of the panel pictures: python3 contact_sheet.py LAYOUT.json IMAGES_DIR OUT.png

Top: the panel as the editor composes it (background, glass, every control in its second state
and every lamp lit), at 1x. Below: every film-strip at 1x with its frames, then every lamp and
glass picture over the background region it belongs to and alone on a checkerboard.
"""

import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Medium.ttf"
MARGIN = 16
LABEL = 18


def cell(image, asset, frame):
    rows = (asset["frames"] + asset["columns"] - 1) // asset["columns"]
    w, h = image.width // asset["columns"], image.height // rows
    x, y = (frame % asset["columns"]) * w, (frame // asset["columns"]) * h
    return image.crop((x, y, x + w, y + h))


def checker(size, step=8):
    img = Image.new("RGB", size, (70, 70, 70))
    d = ImageDraw.Draw(img)
    for y in range(0, size[1], step):
        for x in range((y // step) % 2 * step, size[0], 2 * step):
            d.rectangle([x, y, x + step - 1, y + step - 1], fill=(110, 110, 110))
    return img


def main(layout_path, images, out):
    layout = json.load(open(layout_path))
    scale = layout["panel"]["imageScale"]
    pics = {}
    for r in layout["images"]:
        path = os.path.join(images, r["name"] + (".jpg" if r["kind"] == "jpeg" else ".png"))
        pics[r["name"]] = Image.open(path).convert("RGBA")
    assets = {a["name"]: a for a in layout["assets"]}

    def box(a):
        b = a["bounds"]
        return (round(b["x"] * scale), round(b["y"] * scale))

    panel = pics["background"].copy()
    for name, a in assets.items():
        if not a["glass"] and not name.startswith("led_"):
            panel.alpha_composite(cell(pics[name], a, min(1, a["frames"] - 1)), box(a))
    for name, a in assets.items():
        if a["glass"]:
            panel.alpha_composite(pics[name], box(a))
    for name, a in assets.items():
        if name.startswith("led_"):
            panel.alpha_composite(pics[name], box(a))
    panel = panel.resize((panel.width // scale, panel.height // scale), Image.LANCZOS)

    font = ImageFont.truetype(FONT, 14)
    strips = [n for n, a in assets.items() if not a["glass"] and not n.startswith("led_")]
    singles = [n for n in assets if n.startswith("led_") or assets[n]["glass"]]
    width = panel.width + 2 * MARGIN
    blocks = []  # (y, image, label)
    y = MARGIN + panel.height + MARGIN
    x = MARGIN
    row_h = 0
    for name in strips:
        img = pics[name]
        if img.width > width - 2 * MARGIN:
            img = img.resize((width - 2 * MARGIN, round(img.height * (width - 2 * MARGIN) / img.width)), Image.LANCZOS)
        if x + img.width > width - MARGIN:
            x, y, row_h = MARGIN, y + row_h + LABEL + MARGIN, 0
        blocks.append(((x, y), img, name))
        x += img.width + MARGIN
        row_h = max(row_h, img.height)
    x, y, row_h = MARGIN, y + row_h + LABEL + MARGIN, 0
    for name in singles:
        a = assets[name]
        bx, by = box(a)
        alone = pics[name]
        over = pics["background"].crop((bx, by, bx + alone.width, by + alone.height))
        over.alpha_composite(alone)
        back = checker(alone.size).convert("RGBA")
        back.alpha_composite(alone)
        pair = Image.new("RGBA", (alone.width * 2 + 4, alone.height), (0, 0, 0, 0))
        pair.paste(over, (0, 0))
        pair.paste(back, (alone.width + 4, 0))
        if pair.width > width - 2 * MARGIN:
            pair = pair.resize((width - 2 * MARGIN, round(pair.height * (width - 2 * MARGIN) / pair.width)))
        if x + pair.width > width - MARGIN:
            x, y, row_h = MARGIN, y + row_h + LABEL + MARGIN, 0
        blocks.append(((x, y), pair, name))
        x += pair.width + MARGIN
        row_h = max(row_h, pair.height)
    height = y + row_h + LABEL + MARGIN
    sheet = Image.new("RGBA", (width, height), (24, 24, 26, 255))
    sheet.paste(panel, (MARGIN, MARGIN))
    draw = ImageDraw.Draw(sheet)
    for (bx, by), img, name in blocks:
        sheet.paste(img, (bx, by), img)
        draw.text((bx, by + img.height + 2), name, font=font, fill=(200, 200, 200, 255))
    sheet.convert("RGB").save(out)
    print(out)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
