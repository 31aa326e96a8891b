"""Brushed steel: the texture behind every screen and the popups' plate."""

import numpy as np

import stage
from drawing import Edges, box_blur
from stage import H, TEXTURE_SEED, grid, nearest, sgrid


def streak_layer(rng, X, Y, angle, across_step, along_radius, at=None):
    """Noise stretched along one direction: long thin brush strokes. The noise
    is laid out over the stage pixels X, Y and sampled at `at` (finer stage
    coordinates), so every scale shows the same strokes."""
    ca, sa = np.cos(angle), np.sin(angle)
    U = X * ca + Y * sa           # along the stroke
    V = -X * sa + Y * ca          # across the stroke
    u0, v0 = U.min() - 2, V.min() - 2
    nu = int(U.max() - u0) + 4
    nv = int((V.max() - v0) / across_step) + 4
    g = rng.standard_normal((nv, nu + 2 * along_radius))
    g = box_blur(g, along_radius, 1, Edges.WRAP)[:, along_radius:along_radius + nu]
    g /= g.std()
    if at is not None:
        U = at[0] * ca + at[1] * sa
        V = -at[0] * sa + at[1] * ca
    fu = U - u0
    fv = (V - v0) / across_step
    iu, iv = np.floor(fu).astype(int), np.floor(fv).astype(int)
    tu, tv = fu - iu, fv - iv
    g00, g01 = g[iv, iu], g[iv, iu + 1]
    g10, g11 = g[iv + 1, iu], g[iv + 1, iu + 1]
    return ((g00 * (1 - tu) + g01 * tu) * (1 - tv)
            + (g10 * (1 - tu) + g11 * tu) * tv)


def brushed(w, h, seed, base=62.0, contrast=1.0):
    """Dark brushed steel, strokes running up to the right (~28 degrees)."""
    S = stage.S
    rng = np.random.default_rng(seed)
    X1, Y1 = grid(w, h)           # the stage pixels the noise is laid out on
    at = None if S == 1 else sgrid(w, h)
    ang = np.radians(-28)
    fine = streak_layer(rng, X1, Y1, ang, 1.0, 18, at)
    mid = streak_layer(rng, X1, Y1, ang, 2.3, 45, at)
    wide = streak_layer(rng, X1, Y1, ang, 7.0, 90, at)
    grain = nearest(rng.standard_normal((h, w)))
    # a few brighter scratches: sparse, long, one pixel across
    scr = streak_layer(rng, X1, Y1, ang, 1.0, 60, at)
    X, Y = (X1, Y1) if at is None else at
    scr = np.clip(scr - 1.9, 0, None) * 6.0
    v = (base + contrast * (2.6 * fine + 1.6 * mid + 1.4 * wide
                            + 0.7 * grain + scr))
    # broad soft sheen from the upper left, like light on a satin plate
    nx, ny = X / w, Y / h
    sheen = np.exp(-(((nx - 0.28) / 0.55) ** 2 + ((ny - 0.05) / 0.75) ** 2))
    v += contrast * (5.0 * sheen - 2.0)
    # slight cool tint keeps the grey from looking muddy
    return np.dstack([v - 0.6, v, v + 1.2])


def texture(w=520, h=H):
    return brushed(w, h, TEXTURE_SEED)
