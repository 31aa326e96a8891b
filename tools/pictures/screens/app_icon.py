"""The application icon, a steel wristwatch: the window's sizes into
assets/pictures, the desktop's larger ones into assets/icons."""

import numpy as np

from drawing import Canvas
from shapes import cov, sd_box, sd_circle, sd_segment
from stage import ICONS_OUT, grid, save, vgrad


def watch_icon_16():
    """16 px is drawn on the pixel grid: one-pixel hands at twelve and
    three read instantly, marks and gloss would only blur."""
    X, Y = grid(16, 16)
    c = Canvas(16, 16)
    cx = cy = 7.5                      # centre of pixel (7, 7)
    band = sd_box(X, Y, 4, -2, 11, 18, 0.5)
    u = np.clip((X - 4) / 7, 0, 1)
    far = np.clip((np.abs(Y - cy) - 5) / 4, 0, 1)
    sh = (0.6 + 0.4 * np.sin(np.pi * u)) * (1 - 0.3 * far)
    c.over(np.stack([160 * sh + 10, 164 * sh + 10, 170 * sh + 12], -1),
           cov(band))
    c.over((40, 42, 46), cov(band) * ((X < 5) | (X > 10)), 0.35)
    c.over((150, 154, 160), cov(sd_box(X, Y, 13.5, 6, 15.5, 9, 0.5)))
    case = sd_circle(X, Y, cx, cy, 6.6)
    t = np.clip(((X - cx) + (Y - cy)) / 14 * 0.5 + 0.5, 0, 1)
    a, b = np.array([235, 238, 242.0]), np.array([80, 84, 92.0])
    c.over((30, 32, 36), cov(case))
    c.over(a + (b - a) * t[..., None], cov(case + 0.8))
    c.over((14, 16, 20), cov(sd_circle(X, Y, cx, cy, 4.8)))
    c.over((44, 50, 60), cov(sd_circle(X, Y, cx - 1.2, cy - 1.5, 2.5), 2.5),
           0.6)
    hand = (245, 246, 248)
    c.over(hand, cov(sd_box(X, Y, 7, 3.5, 8, 8)))     # minute, to twelve
    c.over(hand, cov(sd_box(X, Y, 7, 7, 10, 8)))      # hour, to three
    return c.image()


def watch_icon(size):
    """Steel wristwatch, front view, drawn in a 256-unit design space and
    rasterised analytically at the target size. Smaller sizes drop detail
    and thicken strokes so they stay readable."""
    if size <= 16:
        return watch_icon_16()
    s = size / 256.0
    X, Y = grid(size, size, 1.0 / s)       # design units
    px = 1.0 / s                           # one pixel in design units

    def C(d):                              # coverage from design-unit sdf
        return cov(d * s)

    medium = size <= 32
    c = Canvas(size, size)
    cx, cy = 128.0, 128.0
    R = 90.0 if medium else 86.0

    # bracelet: runs off the top and bottom edges, narrowing slightly and
    # darkening as it curves away around the wrist
    bw = 46.0 if medium else 44.0
    far = np.clip((np.abs(Y - cy) - R * 0.6) / (128 - R * 0.6), 0, 1)
    half = bw - 5.0 * far
    band = np.maximum(np.abs(X - cx) - half, np.abs(Y - cy) - 150)
    bm = C(band)
    u = np.clip((X - cx) / (2 * half) + 0.5, 0, 1)
    shade = (0.55 + 0.45 * np.sin(np.pi * u) ** 0.7) * (1 - 0.32 * far)
    brgb = np.stack([150 * shade + 20, 154 * shade + 20, 160 * shade + 22],
                    -1)
    third = half * 0.36
    centre = np.abs(X - cx) < third
    brgb[centre] = brgb[centre] * 1.12
    sep = np.abs(np.abs(X - cx) - third)
    brgb *= (1 - 0.45 * cov(sep - 0.9 * max(px, 1.2))[..., None])
    pitch = 26.0 if not medium else 30.0
    ph = np.mod(Y - cy, pitch)
    # each link a little lighter at its upper edge, like a rounded bar
    brgb *= (1.08 - 0.16 * (ph / pitch))[..., None]
    seam = cov(np.minimum(ph, pitch - ph) - max(px * 0.9, 1.5))
    lit = cov(np.abs(ph - max(px * 2.2, 3.5)) - max(px * 0.6, 1.0))
    brgb = brgb * (1 - 0.55 * seam[..., None])
    brgb = brgb + (255 - brgb) * (0.3 * lit[..., None])
    # darker outline along the band sides for contrast on light desktops
    edge = C(np.abs(band + 0.5 * max(px, 2.0)) - 0.5 * max(px, 2.0))
    c.over(brgb, bm)
    c.over((38, 40, 44), edge * bm, 0.8)

    # soft shadow of the case on the bracelet
    sh = np.clip(1 - (np.hypot(X - cx, Y - cy - 5) - R) / 14.0, 0, 1)
    c.over((0, 0, 0), sh * bm, 0.45)

    # crown at three o'clock
    crown = sd_box(X, Y, cx + R - 6, cy - 13, cx + R + 14, cy + 13, 4)
    crgb = vgrad(size, size, (225, 228, 232), (110, 114, 120),
                 int((cy - 13) * s), int((cy + 13) * s))
    c.over((40, 42, 46), C(crown - 1.5 * px))
    c.over(crgb, C(crown))
    if size >= 48:
        for k in range(-3, 4):
            ridge = sd_box(X, Y, cx + R + 2, cy + k * 6 - 1, cx + R + 13,
                           cy + k * 6 + 1, 0.5)
            c.over((70, 74, 80), C(ridge), 0.7)

    # case: polished steel lit from the upper left
    case = sd_circle(X, Y, cx, cy, R)
    t = np.clip(((X - cx) + (Y - cy)) / (2 * R) * 0.5 + 0.5, 0, 1)
    steel_a = np.array([236, 239, 242], float)
    steel_b = np.array([86, 90, 97], float)
    caseg = steel_a + (steel_b - steel_a) * t[..., None]
    c.over((30, 32, 36), C(case - max(1.4 * px, 1.5)))      # outer dark rim
    c.over(caseg, C(case))

    ring = R - 12
    dial_r = R - 19 if not medium else R - 20
    # bezel bevel: reversed gradient reads as a raised ring
    bez = sd_circle(X, Y, cx, cy, ring)
    beg = steel_b + (steel_a - steel_b) * t[..., None]
    c.over(beg * 0.95 + 10, C(bez))
    c.over((200, 204, 210), C(np.abs(bez) - 0.6 * max(px, 1.0)), 0.5)

    # dial: deep blue-black with a faint radial sheen
    dial = sd_circle(X, Y, cx, cy, dial_r)
    rr = np.clip(np.hypot(X - cx + 20, Y - cy + 25) / (dial_r * 1.6), 0, 1)
    dcol = np.array([44, 50, 60], float) * (1 - rr[..., None]) + \
        np.array([12, 14, 18], float) * rr[..., None]
    c.over((6, 7, 9), C(dial - max(px, 2.0)))
    c.over(dcol, C(dial))

    mark = (232, 235, 238)
    for h in range(12):
        a = np.radians(h * 30)
        major = h % 3 == 0
        if medium and not major:
            continue
        r1 = dial_r - (5 if not medium else 7)
        r0 = r1 - (14 if major else 8)
        wdt = (4.0 if major else 2.0) if not medium else 6.0
        sx, sy = np.sin(a), -np.cos(a)
        if h == 0 and not medium:
            for off in (-5.0, 5.0):     # double baton at twelve
                ox, oy = -sy * off, sx * off
                m = sd_segment(X, Y, cx + sx * r0 + ox, cy + sy * r0 + oy,
                               cx + sx * r1 + ox, cy + sy * r1 + oy, wdt / 2)
                c.over(mark, C(m))
            continue
        m = sd_segment(X, Y, cx + sx * r0, cy + sy * r0,
                       cx + sx * r1, cy + sy * r1, wdt / 2)
        c.over(mark, C(m), 0.8 if medium else 1.0)
    if not medium:
        for mnt in range(60):           # minute track dots
            if mnt % 5 == 0:
                continue
            a = np.radians(mnt * 6)
            r1 = dial_r - 7
            m = sd_circle(X, Y, cx + np.sin(a) * r1, cy - np.cos(a) * r1,
                          0.9)
            c.over((150, 156, 164), C(m), 1.0 if size > 48 else 0.5)

    # hands at ten past ten: the classic readable pose
    def hand(angle_deg, length, r0, r1, col, tail=0.0, shadow=True):
        a = np.radians(angle_deg)
        sx, sy = np.sin(a), -np.cos(a)
        ax, ay = cx - sx * tail, cy - sy * tail
        bx, by = cx + sx * length, cy + sy * length
        d = sd_segment(X, Y, ax, ay, bx, by, r0, r1)
        if shadow:
            ds = sd_segment(X, Y, ax + 3, ay + 4, bx + 3, by + 4, r0, r1)
            c.over((0, 0, 0), C(ds - 1.5 * px), 0.45)
        c.over(col, C(d))

    white = (240, 242, 245)
    if medium:
        hand(-60, dial_r * 0.55, 7.5, 5.5, white)
        hand(60, dial_r * 0.86, 5.0, 3.6, white)
        c.over((200, 204, 210), C(sd_circle(X, Y, cx, cy, 6.0)))
    else:
        hand(-62, dial_r * 0.52, 6.0, 4.0, white)
        hand(60, dial_r * 0.80, 4.5, 2.6, white)
        # luminous inlay on the hands
        hand(-62, dial_r * 0.46, 2.2, 1.6, (170, 220, 200), shadow=False)
        hand(60, dial_r * 0.74, 1.6, 1.0, (170, 220, 200), shadow=False)
        thin = 1.0 if size > 48 else 1.4
        hand(200, dial_r * 0.86, thin, thin * 0.8, (235, 80, 50), tail=16,
             shadow=False)
        c.over((200, 204, 210), C(sd_circle(X, Y, cx, cy, 7.0)))
        c.over((90, 94, 100), C(sd_circle(X, Y, cx, cy, 2.8)))

    # crystal: a faint curved reflection across the upper left of the dial
    refl = np.maximum(sd_circle(X, Y, cx, cy, dial_r - 3),
                      -sd_circle(X, Y, cx + 28, cy + 36, dial_r + 6))
    k = C(refl) * np.clip(1 - (Y - (cy - dial_r)) / (dial_r * 1.2), 0, 1)
    c.over((255, 255, 255), k, 0.16)
    return c.image()


def make_icons():
    # The sizes the window shows are embedded; the larger ones only the desktop's
    # launcher and menus use, so they are installed from assets/icons instead.
    for size in (16, 32, 48, 256):
        save(watch_icon(size), "app_icon_%d.png" % size)
    for size in (64, 128, 512):
        save(watch_icon(size), "app_icon_%d.png" % size, ICONS_OUT)
