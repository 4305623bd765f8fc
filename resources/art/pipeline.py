"""The art steps: python3 pipeline.py --build DIR [--patch X0,Y0,X1,Y1 ...] [NAME ...]
                                              [--contact-sheet | --icons]

Exports the panel layout from the build, renders the pictures with Blender into a staging folder,
replaces the committed ones in resources/images when every requested one is done, records the hash
of the layout they were rendered from, and cuts the application icons from them. --contact-sheet
lays the committed pictures out in BUILD/art/contact-sheet.png; --icons only cuts the icons.
TALMO_ART_THREADS (default: the processors this process may use) and TALMO_ART_QUALITY (a factor
on every sample count, default 1) steer the render.
"""

import argparse
import glob
import hashlib
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
IMAGES = os.path.join(SOURCE, "resources", "images")
ICONS = os.path.join(SOURCE, "resources", "icons")
sys.path.insert(0, HERE)

import contact_sheet  # noqa: E402
import icons  # noqa: E402

HASH_FILE = os.path.join(HERE, "layout.sha256")


def arguments(argv):
    p = argparse.ArgumentParser(prog="scripts/talmo art")
    p.add_argument("--build", required=True, help="the build folder that holds the layout export")
    mode = p.add_mutually_exclusive_group()
    mode.add_argument("--contact-sheet", action="store_true", help="lay out the committed pictures")
    mode.add_argument("--icons", action="store_true", help="cut the application icons from the committed pictures")
    p.add_argument("--patch", action="append", default=[], metavar="X0,Y0,X1,Y1",
                   help="re-render only this region of the background (panel pixels), then the named pictures")
    p.add_argument("names", nargs="*", help="the pictures to render; all of them when none is named")
    args = p.parse_args(argv)
    if (args.contact_sheet or args.icons) and (args.names or args.patch):
        p.error("--contact-sheet and --icons take no pictures and no patches")
    return args


def export_layout(build, out):
    """The layout as the current code has it, written by the build's layout export."""
    quiet = {"stdout": subprocess.DEVNULL}
    subprocess.run(["cmake", "-S", SOURCE, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"], check=True,
                   **quiet)
    subprocess.run(["cmake", "--build", build, "--target", "talmo-layout-export"], check=True)
    path = os.path.join(out, "layout.json")
    with open(path, "w") as f:
        subprocess.run([os.path.join(build, "tools", "talmo-layout-export")], stdout=f, check=True)
    return path


def layout_hash(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        found = re.search(r"^project\(TALMO VERSION ([0-9.]*)", f.read(), re.MULTILINE)
    return found.group(1) if found else ""


def replaced(names, patches):
    """Which staged pictures replace the committed ones (None: all of them) and whether the layout's
    hash is recorded: a whole render and a patch stand for the current layout, named pictures alone
    do not."""
    if patches:
        return ["background"] + names, True
    if not names:
        return None, True
    return names, False


def render(layout, stage, names, patches):
    """Renders into the staging folder, seeded with the committed background that the crops are cut to."""
    shutil.rmtree(stage, ignore_errors=True)
    os.makedirs(stage)
    background = os.path.join(IMAGES, "background.jpg")
    if os.path.exists(background):
        shutil.copy(background, stage)
    threads = os.environ.get("TALMO_ART_THREADS") or str(len(os.sched_getaffinity(0)))
    command = ["blender", "-b", "--factory-startup", "--python-exit-code", "1", "-P", os.path.join(HERE, "render.py"),
               "--", "--layout", layout, "--out", stage, "--version", project_version(),
               "--threads", threads, "--quality", os.environ.get("TALMO_ART_QUALITY") or "1"]
    for box in patches:
        command += ["--patch", box]
    subprocess.run(command + names, check=True)


def staged_files(stage, wanted):
    """The staged files of the wanted pictures (None: every staged file); each one must be there."""
    if wanted is None:
        return [os.path.join(stage, name) for name in sorted(os.listdir(stage))]
    files = []
    for name in wanted:
        found = glob.glob(os.path.join(glob.escape(stage), name + ".*"))
        if not found:
            sys.exit(f"the render left no picture {name} in {stage}")
        files += found
    return files


def recorded_hash():
    if not os.path.exists(HASH_FILE):
        return ""
    with open(HASH_FILE) as f:
        return f.read().strip()


def main(argv):
    args = arguments(argv)
    build = os.path.abspath(args.build)
    out = os.path.join(build, "art")
    os.makedirs(out, exist_ok=True)
    layout = export_layout(build, out)
    if args.contact_sheet:
        contact_sheet.main(layout, IMAGES, os.path.join(out, "contact-sheet.png"))
        return
    if not args.icons:
        stage = os.path.join(out, "images")
        render(layout, stage, args.names, args.patch)
        wanted, record = replaced(args.names, args.patch)
        for path in staged_files(stage, wanted):
            shutil.copy(path, IMAGES)
        current = layout_hash(layout)
        if record:
            with open(HASH_FILE, "w") as f:
                f.write(current + "\n")
        elif recorded_hash() != current:
            print("The layout changed since the other pictures were rendered: run scripts/talmo art without names.",
                  file=sys.stderr)
    icons.main(layout, IMAGES, ICONS)


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except subprocess.CalledProcessError as failed:
        sys.exit(failed.returncode)
