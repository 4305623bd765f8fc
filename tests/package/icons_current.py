"""The committed application icons are what the art step cuts from the committed panel pictures, so a
new render of the pictures cannot leave old icons behind: icons_current.py LAYOUT_EXPORT SOURCE_DIR"""

import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops


def main(layout_export, source):
    sys.dont_write_bytecode = True  # nothing written into the source tree
    sys.path.insert(0, os.path.join(source, "resources", "art"))
    import icons

    committed = os.path.join(source, "resources", "icons")
    failures = []
    with tempfile.TemporaryDirectory() as work:
        layout = os.path.join(work, "layout.json")
        with open(layout, "w") as f:
            subprocess.run([layout_export], stdout=f, check=True)
        made = os.path.join(work, "icons")
        icons.main(layout, os.path.join(source, "resources", "images"), made)
        if sorted(os.listdir(made)) != sorted(os.listdir(committed)):
            failures.append(f"resources/icons holds {sorted(os.listdir(committed))}, "
                            f"the art step makes {sorted(os.listdir(made))}")
        for name in sorted(set(os.listdir(made)) & set(os.listdir(committed))):
            fresh = Image.open(os.path.join(made, name)).convert("RGB")
            kept = Image.open(os.path.join(committed, name)).convert("RGB")
            if fresh.size != kept.size or ImageChops.difference(fresh, kept).getbbox() is not None:
                failures.append(f"resources/icons/{name} is not what the art step makes")
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit("Make them again with scripts/talmo art --icons.")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
