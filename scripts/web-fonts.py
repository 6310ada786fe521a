#!/usr/bin/env python3
"""Packs the fonts the browser build carries.

DejaVu Sans (regular and bold) is copied whole. From WenQuanYi Micro Hei only the CJK glyphs the game
can show are kept: every Chinese, Japanese and Korean character found in the catalogue and in the
game's sources, plus the CJK punctuation blocks. The whole face is about 5 MB; the cut one a few
hundred KB.

usage: web-fonts.py ROOT OUT_DIR   (ROOT: the source tree)
"""
import os
import shutil
import sys

from fontTools import subset

DEJAVU = "/usr/share/fonts/truetype/dejavu"
WQY = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def is_cjk(cp):
    return (0x2E80 <= cp <= 0x9FFF or 0xAC00 <= cp <= 0xD7AF or 0x1100 <= cp <= 0x11FF or
            0x3130 <= cp <= 0x318F or 0xF900 <= cp <= 0xFAFF or 0xFF00 <= cp <= 0xFFEF)


def used_cjk(root):
    found = set()
    folders = [os.path.join(root, "resources"), os.path.join(root, "src")]
    for folder in folders:
        for base, _, files in os.walk(folder):
            for name in files:
                if not name.endswith((".tsv", ".json", ".cpp", ".h")):
                    continue
                with open(os.path.join(base, name), encoding="utf-8", errors="ignore") as f:
                    found.update(cp for cp in map(ord, f.read()) if is_cjk(cp))
    # The punctuation a translation may use, so a new line in the catalogue rarely needs a new cut.
    found.update(range(0x3000, 0x3040))
    found.update(range(0xFF01, 0xFF5F))
    return found


def main():
    root, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for face in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf"):
        shutil.copyfile(os.path.join(DEJAVU, face), os.path.join(out, face))
    codepoints = sorted(used_cjk(root))
    options = subset.Options()
    options.font_number = 0
    options.hinting = False
    options.layout_features = []
    options.notdef_outline = True
    font = subset.load_font(WQY, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codepoints)
    subsetter.subset(font)
    target = os.path.join(out, "wqy-microhei-subset.ttf")
    subset.save_font(font, target, options)
    print(f"web-fonts: {len(codepoints)} CJK code points, {os.path.getsize(target) // 1024} KB")


if __name__ == "__main__":
    main()
