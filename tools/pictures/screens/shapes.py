"""Signed distance fields of the shapes the screen pictures are built from.

Distances are in the units of the X, Y grids passed in (stage pixels, or an
icon's design units); coverage = clamp(0.5 - d) gives a clean one-pixel
antialiased edge without supersampling.
"""

import numpy as np


def sd_circle(X, Y, cx, cy, r):
    return np.hypot(X - cx, Y - cy) - r


def sd_box(X, Y, x0, y0, x1, y1, r=0.0):
    """Rounded box given by its outer edges (continuous coordinates)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hw, hh = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx, qy = np.abs(X - cx) - hw, np.abs(Y - cy) - hh
    out = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    return out + np.minimum(np.maximum(qx, qy), 0) - r


def sd_segment(X, Y, ax, ay, bx, by, r0, r1=None):
    """Capsule from a to b; radius may taper from r0 (at a) to r1 (at b)."""
    if r1 is None:
        r1 = r0
    px, py = X - ax, Y - ay
    dx, dy = bx - ax, by - ay
    t = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0, 1)
    return np.hypot(px - dx * t, py - dy * t) - (r0 + (r1 - r0) * t)


def cov(d, soft=1.0):
    return np.clip(0.5 - d / soft, 0.0, 1.0)
