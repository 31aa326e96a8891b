"""The stage every screen picture is drawn for: its size, the fonts, where
pictures are written, and the scale being drawn (1, then FINE for the finer
copies under assets/pictures/3x/).
"""

import os

import numpy as np
from PIL import ImageFont

from shapes import cov

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
OUT = os.path.join(REPO, "assets", "pictures")
ICONS_OUT = os.path.join(REPO, "assets", "icons")

LIB = "/usr/share/fonts/truetype/liberation2"
SANS_BOLD = os.path.join(LIB, "LiberationSans-Bold.ttf")
SERIF = os.path.join(LIB, "LiberationSerif-Regular.ttf")

W, H = 519, 263           # the window stage
TEXTURE_SEED = 20240611   # shared so every screen shows the same metal

FRAME = (184, 184, 184)   # light engraved panel line

FINE = 3                  # device pixels per stage pixel of the finer pictures
S = 1                     # the scale being drawn: 1, then FINE
# Drawing code reads S as stage.S when it runs; a name imported from here
# would keep the scale it had at import.


def font(path, size):
    return ImageFont.truetype(path, size)


def save(img, name, folder=None):
    if folder is None:
        folder = OUT if S == 1 else os.path.join(OUT, "%dx" % S)
    path = os.path.join(folder, name)
    img = img.convert("RGBA")       # one pixel format for every picture
    img.save(path, optimize=True)
    print("wrote", os.path.relpath(path, REPO), img.size, img.mode)


def set_scale(s):
    """Draw everything that follows at s device pixels per stage pixel."""
    global S
    S = s


# Coordinates: stage pixels, sampled at the centres of the device pixels.

def grid(w, h, scale=1.0):
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    return (xs + 0.5) * scale, (ys + 0.5) * scale


def sgrid(w, h):
    """Stage coordinates of the pixel centres of a w x h stage area drawn at S."""
    return grid(w * S, h * S, 1.0 / S)


def scov(d, soft=1.0):
    """Coverage of a shape given in stage pixels, antialiased over one device
    pixel at S."""
    return cov(d * S, soft * S) if S != 1 else cov(d, soft)


def nearest(a):
    """A picture drawn on the stage's pixel grid, each pixel S times larger."""
    if S == 1:
        return a
    return np.repeat(np.repeat(a, S, axis=0), S, axis=1)


def vgrad(h, w, top, bottom, y0=0, y1=None, scale=1):
    """Vertical colour ramp, rows y0..y1 going top -> bottom; h, w, y0 and y1
    in stage pixels, the ramp drawn at `scale`."""
    if y1 is None:
        y1 = h - 1
    rows = np.arange(h) if scale == 1 else (np.arange(h * scale) + 0.5) / scale - 0.5
    w = w * scale
    t = np.clip((rows - y0) / max(y1 - y0, 1), 0, 1)[:, None, None]
    top, bottom = np.array(top, float), np.array(bottom, float)
    return np.broadcast_to(top + (bottom - top) * t, (len(rows), w, 3)).copy()
