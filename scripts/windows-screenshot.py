#!/usr/bin/python3
"""Waits for a window whose title contains NEEDLE on $DISPLAY and saves a picture of it as PNG.
Usage: windows-screenshot.py OUT.png NEEDLE [TIMEOUT_SECONDS]. Exits 1 when no such window shows up."""
import os
import sys
import time

from Xlib import X, display  # noqa: E402

# The window search and the PNG writer are the smoke test's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "smoke"))
from smoke_xvfb import find_window, write_png  # noqa: E402

out, needle = sys.argv[1], sys.argv[2]
timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 60


def main():
    d = display.Display()
    deadline = time.time() + timeout
    window = None
    while time.time() < deadline and window is None:
        window = find_window(d, needle)
        if window is None:
            time.sleep(0.5)
    if window is None:
        return 1
    time.sleep(3)  # let it paint
    geo = window.get_geometry()
    root = d.screen().root
    pos = window.translate_coords(root, 0, 0)
    img = root.get_image(-pos.x, -pos.y, geo.width, geo.height, X.ZPixmap, 0xFFFFFFFF)
    write_png(out, geo.width, geo.height, img.data)
    print("%s: %dx%d" % (out, geo.width, geo.height))
    return 0


if __name__ == "__main__":
    sys.exit(main())
