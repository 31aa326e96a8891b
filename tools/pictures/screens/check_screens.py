#!/usr/bin/python3
"""Check the pictures written by make_screens.py: sizes, opacity, the exact
transparent columns of the row bands, the colon marks and the popup veil.
The app places these pictures pixel for pixel, so these facts must hold.

Run from the repository root:
    /usr/bin/python3 tools/pictures/screens/check_screens.py
"""

import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "..", "assets",
                                    "pictures"))
ICONS_OUT = os.path.normpath(os.path.join(OUT, "..", "icons"))
# The desktop's larger icon sizes, which live apart from the embedded pictures.
DESKTOP_ICONS = {"app_icon_64.png": (64, 64), "app_icon_128.png": (128, 128),
                 "app_icon_512.png": (512, 512)}

SIZES = {
    "bg_startup.png": (520, 263),
    "bg_projects_large.png": (519, 263),
    "bg_projects.png": (519, 263),
    "bg_tracking.png": (519, 263),
    "light_panel.png": (399, 11),
    "light_panel_large.png": (411, 11),
    "selected_panel.png": (399, 11),
    "selected_panel_large.png": (411, 11),
    "dark_panel.png": (399, 11),
    "dark_panel_large.png": (411, 11),
    "colons.png": (206, 11),
    "scroll_up.png": (11, 11),
    "scroll_down.png": (11, 11),
    "scroller_upper.png": (11, 2),
    "scroller_intermed.png": (11, 1),
    "scroller_downer.png": (11, 2),
    "popup_new_task_bg.png": (519, 263),
    "popup_delete_bg.png": (519, 263),
    "popup_create_lit.png": (124, 24),
    "popup_create_face.png": (124, 24),
    "popup_yes_lit.png": (124, 24),
    "popup_yes_face.png": (124, 24),
    "popup_cancel_lit.png": (122, 24),
    "popup_cancel_face.png": (122, 24),
    "popup_no_lit.png": (122, 24),
    "popup_no_face.png": (122, 24),
    "app_icon_16.png": (16, 16),
    "app_icon_32.png": (32, 32),
    "app_icon_48.png": (48, 48),
    "app_icon_256.png": (256, 256),
    **DESKTOP_ICONS,
}

OPAQUE = ["bg_startup.png", "bg_projects_large.png", "bg_projects.png",
          "bg_tracking.png", "dark_panel.png", "dark_panel_large.png",
          "scroll_up.png", "scroll_down.png", "scroller_upper.png",
          "scroller_intermed.png", "scroller_downer.png"]

GAPS = {"light_panel.png": (192, 285, 342),
        "selected_panel.png": (192, 285, 342),
        "light_panel_large.png": (204, 297, 354),
        "selected_panel_large.png": (204, 297, 354)}

failures = []


def check(cond, msg):
    if not cond:
        failures.append(msg)
    return cond


def where(name):
    return os.path.join(ICONS_OUT if name in DESKTOP_ICONS else OUT, name)


def load(name):
    im = Image.open(where(name))
    check(im.mode == "RGBA", "%s: mode %s, expected RGBA" % (name, im.mode))
    return np.asarray(im.convert("RGBA")).astype(int)


def main():
    px = {}
    for name, size in SIZES.items():
        path = where(name)
        if not check(os.path.exists(path), "%s: missing" % name):
            continue
        im = Image.open(path)
        check(im.size == size, "%s: size %s, expected %s" % (name, im.size,
                                                            size))
        px[name] = load(name)

    for name in OPAQUE:
        if name in px:
            check((px[name][..., 3] == 255).all(),
                  "%s: not fully opaque" % name)

    for name in ("dark_panel.png", "dark_panel_large.png"):
        if name in px:
            check((px[name][..., :3] == 0).all(), "%s: not black" % name)

    for name, gaps in GAPS.items():
        if name not in px:
            continue
        a = px[name][..., 3]
        for x in range(a.shape[1]):
            if x in gaps:
                check((a[:, x] == 0).all(),
                      "%s: column %d not fully transparent" % (name, x))
            else:
                check((a[:, x] == 255).all(),
                      "%s: column %d not fully opaque" % (name, x))

    if "colons.png" in px:
        c = px["colons.png"]
        want = {}
        for x in (69, 114, 126, 171, 183):
            for y in (4, 7):
                want[(x, y)] = 255
                want[(x + 1, y)] = 78
        ys, xs = np.nonzero(c[..., 3])
        got = {(int(x), int(y)): int(c[y, x, 3]) for y, x in zip(ys, xs)}
        check(got == want, "colons.png: marks differ: extra %s missing %s" % (
            sorted(set(got) - set(want)), sorted(set(want) - set(got))))
        for (x, y) in want:
            check((c[y, x, :3] == 0).all(), "colons.png: (%d,%d) not black"
                  % (x, y))

    boxes = {"popup_new_task_bg.png": (60, 36, 458, 226),
             "popup_delete_bg.png": (59, 35, 460, 228)}
    for name, (x0, y0, x1, y1) in boxes.items():
        if name not in px:
            continue
        p = px[name]
        for (x, y) in ((0, 0), (518, 0), (0, 262), (518, 262)):
            check(p[y, x, 3] == 52 and (p[y, x, :3] == 0).all(),
                  "%s: corner (%d,%d) is %s, expected black alpha 52"
                  % (name, x, y, tuple(p[y, x])))
        check((p[y0:y1 + 1, x0:x1 + 1, 3] == 255).all(),
              "%s: box not opaque" % name)

    for name, (w, h) in SIZES.items():
        if name.startswith("popup_") and name.endswith(("_lit.png",
                                                        "_face.png")):
            p = px.get(name)
            if p is None:
                continue
            check(p[0, 0, 3] == 0 and p[0, w - 1, 3] == 0
                  and p[h - 1, 0, 3] == 0 and p[h - 1, w - 1, 3] == 0,
                  "%s: corners should be transparent" % name)
            check((p[:, h // 2:w - h // 2, 3] == 255).all(),
                  "%s: capsule middle not opaque" % name)

    for n in (16, 32, 48, 64, 128, 256, 512):
        name = "app_icon_%d.png" % n
        if name in px:
            a = px[name][..., 3]
            check(a[0, 0] == 0 and a[n - 1, n - 1] == 0,
                  "%s: corners should be transparent" % name)
            check(a[n // 2, n // 2] == 255, "%s: centre not opaque" % name)

    if failures:
        for f in failures:
            print("FAIL", f)
        print("%d problem(s)" % len(failures))
        return 1
    print("OK: %d pictures checked" % len(px))
    return 0


if __name__ == "__main__":
    sys.exit(main())
