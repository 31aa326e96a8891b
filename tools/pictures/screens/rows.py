"""The project list's row bands (light, selected, dark) and the colon marks
of its time columns."""

import numpy as np
from PIL import Image

import stage
from drawing import to_u8
from stage import nearest, save, vgrad


def band(width, gaps, top, bottom, edge=0.0):
    S = stage.S
    rgb = vgrad(11, width, top, bottom, scale=S)
    a = np.full((11 * S, width * S), 255, np.uint8)
    for g in gaps:
        a[:, g * S:(g + 1) * S] = 0
        rgb[:, g * S:(g + 1) * S] = 0
        # shade the neighbours so each gap reads as a bevelled cut
        for n, k in ((g - 1, 1 - edge), (g + 1, 1 - edge * 0.6)):
            if 0 <= n < width and n not in gaps:
                rgb[:, n * S:(n + 1) * S] *= k
    out = np.dstack([to_u8(rgb), a])
    return Image.fromarray(out, "RGBA")


def make_bands():
    S = stage.S
    small, large = (192, 285, 342), (204, 297, 354)
    for suffix, w, g in (("", 399, small), ("_large", 411, large)):
        save(band(w, g, (200, 200, 200), (236, 236, 236)),
             "light_panel%s.png" % suffix)
        save(band(w, g, (185, 198, 214), (211, 221, 233), edge=0.12),
             "selected_panel%s.png" % suffix)
        dark = np.zeros((11 * S, w * S, 4), np.uint8)
        dark[..., 3] = 255
        save(Image.fromarray(dark, "RGBA"), "dark_panel%s.png" % suffix)


def make_colons():
    a = np.zeros((11, 206, 4), np.uint8)
    for x in (69, 114, 126, 171, 183):
        for y in (4, 7):
            a[y, x] = (0, 0, 0, 255)
            a[y, x + 1] = (0, 0, 0, 78)
    save(Image.fromarray(nearest(a), "RGBA"), "colons.png")
