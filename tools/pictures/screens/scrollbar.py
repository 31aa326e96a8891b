"""The project list's scrollbar: arrow buttons and the thumb's three pieces."""

import numpy as np
from PIL import Image

from drawing import to_u8
from stage import nearest, save, vgrad


def scroll_button(up):
    rgb = vgrad(11, 11, (36, 36, 36), (18, 18, 18))
    rgb[0, :] = (92, 92, 92)        # top edge catches the light
    rgb[:, 0] = (78, 78, 78)
    rgb[10, :] = (52, 52, 52)
    rgb[:, 10] = (58, 58, 58)
    rgb[0, 0] = (100, 100, 100)
    rgb[1, 1:10] = rgb[1, 1:10] * 0.5 + np.array([60.0] * 3) * 0.5
    rows = [(4, 5, 5), (5, 4, 6), (6, 3, 7)]   # apex, middle, base
    for y, xa, xb in rows:
        yy = y if up else 10 - y
        rgb[yy, xa:xb + 1] = 255
    return Image.fromarray(to_u8(nearest(rgb)), "RGB").convert("RGBA")


def make_scroll():
    save(scroll_button(True), "scroll_up.png")
    save(scroll_button(False), "scroll_down.png")
    up = np.array([[150] * 11, [16] * 11], float)
    up[0, 0] = up[0, 10] = 110
    mid = np.array([[43] * 11], float)
    mid[0, 0] = mid[0, 10] = 70
    dn = np.array([[20] * 11, [10] * 11], float)
    dn[0, 0] = dn[0, 10] = 40
    for arr, name in ((up, "scroller_upper.png"),
                      (mid, "scroller_intermed.png"),
                      (dn, "scroller_downer.png")):
        rgb = nearest(np.repeat(arr[..., None], 3, axis=2))
        save(Image.fromarray(to_u8(rgb), "RGB").convert("RGBA"), name)
