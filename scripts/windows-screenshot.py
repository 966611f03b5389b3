#!/usr/bin/python3
"""Waits for a window whose title contains NEEDLE on $DISPLAY and saves a picture of it as PNG.
Usage: windows-screenshot.py OUT.png NEEDLE [TIMEOUT_SECONDS]. Exits 1 when no such window shows up."""
import os
import sys
import time

from Xlib import X, display  # noqa: E402

out, needle = sys.argv[1], sys.argv[2]
timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 60


def find_window(d):
    pending = [d.screen().root]
    while pending:
        w = pending.pop()
        try:
            name = w.get_full_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"))
            title = name.value.decode("utf-8", "replace") if name else (w.get_wm_name() or "")
            if needle in title and w.get_attributes().map_state == X.IsViewable:
                return w
            pending.extend(w.query_tree().children)
        except Exception:
            continue
    return None


def main():
    d = display.Display()
    deadline = time.time() + timeout
    window = None
    while time.time() < deadline and window is None:
        window = find_window(d)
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


def write_png(path, width, height, bgrx):
    import struct
    import zlib
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        line = bgrx[y * width * 4:(y + 1) * width * 4]
        for x in range(width):
            rows += bytes((line[4 * x + 2], line[4 * x + 1], line[4 * x]))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    sys.exit(main())
