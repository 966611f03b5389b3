#!/usr/bin/python3
"""Starts the real quiltor executable under Xvfb in a fresh program folder, waits for
its main window, takes a screenshot, closes it through the window's close request
(WM_DELETE_WINDOW, what the close button sends) and checks what it left behind.
Exits 77 (skipped) when no X server can be started here."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


try:
    from Xlib import X, Xatom, display, protocol
except ImportError:
    skip("python3-xlib is not installed")

if shutil.which("Xvfb") is None:
    skip("Xvfb is not installed")

quiltor = sys.argv[1]


def write_png(path, width, height, bgrx):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        line = bgrx[y * width * 4:(y + 1) * width * 4]
        for x in range(width):
            b, g, r = line[4 * x], line[4 * x + 1], line[4 * x + 2]
            rows += bytes((r, g, b))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        f.write(chunk(b"IEND", b""))


def find_window(d, needle):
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
    work = tempfile.mkdtemp(prefix="quiltor-smoke-")
    program = os.path.join(work, "program")
    os.makedirs(program)
    exe = os.path.join(program, "quiltor")
    shutil.copy2(quiltor, exe)

    # A free display number.
    number = next(n for n in range(90, 200) if not os.path.exists("/tmp/.X11-unix/X%d" % n)
                  and not os.path.exists("/tmp/.X%d-lock" % n))
    xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    app = None
    try:
        d = None
        for _ in range(100):
            if xvfb.poll() is not None:
                skip("Xvfb could not start")
            try:
                d = display.Display(":%d" % number)
                break
            except Exception:
                time.sleep(0.1)
        if d is None:
            skip("Xvfb did not accept connections")

        env = dict(os.environ, DISPLAY=":%d" % number, QT_QPA_PLATFORM="xcb")
        app = subprocess.Popen([exe], cwd=work, env=env)
        window = None
        deadline = time.time() + 30
        while time.time() < deadline and window is None:
            if app.poll() is not None:
                print("FAIL: quiltor ended early with code %d" % app.returncode)
                return 1
            window = find_window(d, "Configurator VA42893")
            if window is None:
                time.sleep(0.2)
        if window is None:
            print("FAIL: the main window did not appear within 30 s")
            return 1
        time.sleep(1.0)   # let it paint

        geo = window.get_geometry()
        root = d.screen().root
        pos = window.translate_coords(root, 0, 0)
        img = root.get_image(-pos.x, -pos.y, geo.width, geo.height, X.ZPixmap, 0xFFFFFFFF)
        shots = os.environ.get("QUILTOR_SCREENSHOT_DIR") or work
        os.makedirs(shots, exist_ok=True)
        shot = os.path.join(shots, "smoke-main-window.png")
        write_png(shot, geo.width, geo.height, img.data)
        print("screenshot: %s (%dx%d)" % (shot, geo.width, geo.height))

        # What the close button sends.
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        d.flush()
        try:
            code = app.wait(timeout=30)
        except subprocess.TimeoutExpired:
            print("FAIL: quiltor did not end after the close request")
            return 1
        if code != 0:
            print("FAIL: quiltor ended with code %d" % code)
            return 1

        missing = [n for n in ("MASTER", "PROJECTS", "LANGUAGE") if not os.path.isdir(os.path.join(program, n))]
        if missing:
            print("FAIL: folders not created: " + ", ".join(missing))
            return 1
        settings = os.path.join(program, "Quiltor.xml")
        if not os.path.isfile(settings):
            print("FAIL: Quiltor.xml was not written at close")
            return 1
        text = open(settings, encoding="utf-8").read()
        if "<ipaddress>192.168.2.205</ipaddress>" not in text:
            print("FAIL: Quiltor.xml lacks the default address:\n" + text)
            return 1
        print("smoke test passed")
        return 0
    finally:
        if app is not None and app.poll() is None:
            app.kill()
        xvfb.terminate()
        try:
            xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
