#!/usr/bin/env python3
"""Lays out the browser build's site: the page and its script, the web app manifest, the icons
(drawn here, like the game's other images) and the offline worker with the list of files to keep.

usage: web-site.py WEB_SOURCES SITE_DIR   (the linker has already put zorvex.js/.wasm/.data there)
"""
import hashlib
import json
import math
import os
import shutil
import struct
import sys
import zlib

GAME_FILES = ["zorvex.js", "zorvex.wasm", "zorvex.data", "zorvex.worker.js"]


def png(width, height, pixel):
    """A PNG of width x height whose colour at (x, y) is pixel(x, y) -> (r, g, b, a) in 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def icon_pixel(size, maskable):
    """The game's badge: a night road running to the horizon under a sunset, a car's tail lights."""
    def pixel(x, y):
        u, v = (x + 0.5) / size, (y + 0.5) / size
        # Maskable icons are cut to any shape from the middle 80%: keep the picture there.
        inset = 0.1 if maskable else 0.0
        horizon = 0.52
        if v < horizon:
            c = mix((24, 20, 70), (255, 122, 24), (v / horizon) ** 1.6)
            sun = math.hypot(u - 0.5, (v - horizon) * 1.4)
            if sun < 0.2:
                c = mix((255, 210, 60), c, (sun / 0.2) ** 4)
        else:
            c = mix((14, 18, 34), (30, 36, 60), (v - horizon) / (1 - horizon))
            half = 0.03 + (v - horizon) / (1 - horizon) * (0.46 - inset)
            d = abs(u - 0.5)
            if d < half:
                c = (52, 56, 72)
                if d > half * 0.93:
                    c = (235, 235, 240)
                depth = (v - horizon) / (1 - horizon)
                if d < half * 0.03 + 0.004 and math.sin(1 / max(depth, 0.02) * 3.0) > 0:
                    c = (255, 210, 60)
            # The car: a dark body with two red lights, low in the middle.
            cx, cy, w, h = 0.5, 0.8 - inset * 0.5, 0.2, 0.1
            if abs(u - cx) < w / 2 and abs(v - cy) < h / 2:
                c = (20, 22, 30)
                if abs(v - cy) < h * 0.18 and w * 0.28 < abs(u - cx) < w * 0.45:
                    c = (255, 40, 50)
        alpha = 255
        if not maskable:
            # Rounded corners for launchers that show the picture as it is.
            r = 0.18
            qx, qy = max(abs(u - 0.5) - (0.5 - r), 0), max(abs(v - 0.5) - (0.5 - r), 0)
            edge = (math.hypot(qx, qy) - r) * size
            alpha = int(255 * max(0.0, min(1.0, 0.5 - edge)))
        return bytes((int(c[0]), int(c[1]), int(c[2]), alpha))
    return pixel


def main():
    web, site = sys.argv[1], sys.argv[2]
    os.makedirs(site, exist_ok=True)
    for name in ("index.html", "page.js"):
        shutil.copyfile(os.path.join(web, name), os.path.join(site, name))
    icons = []
    for size, maskable in ((192, False), (512, False), (512, True)):
        name = f"icon-{size}{'-maskable' if maskable else ''}.png"
        path = os.path.join(site, name)
        if not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(png(size, size, icon_pixel(size, maskable)))
        icons.append({"src": name, "sizes": f"{size}x{size}", "type": "image/png",
                      "purpose": "maskable" if maskable else "any"})
    manifest = {
        "name": "Zorvex", "short_name": "Zorvex",
        "description": "An endless highway racer: steer through traffic, chain near misses, boost with nitrous.",
        "start_url": "./", "scope": "./", "display": "fullscreen", "orientation": "landscape",
        "background_color": "#0b1020", "theme_color": "#0b1020", "icons": icons,
    }
    with open(os.path.join(site, "manifest.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=1)
    files = ["./", "index.html", "page.js", "manifest.webmanifest"] + [i["src"] for i in icons]
    files += [f for f in GAME_FILES if os.path.exists(os.path.join(site, f))]
    digest = hashlib.sha256()
    for f in files[1:]:
        with open(os.path.join(site, f), "rb") as fh:
            digest.update(hashlib.sha256(fh.read()).digest())
    with open(os.path.join(web, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(files))
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
