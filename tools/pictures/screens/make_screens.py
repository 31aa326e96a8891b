#!/usr/bin/python3
"""Draw Horavel's screen pictures: brushed-metal backgrounds, list row bands,
scrollbar pieces, popup pictures and the application icon (the window's sizes
here, the desktop's larger ones in assets/icons).

Run from the repository root:
    /usr/bin/python3 tools/pictures/screens/make_screens.py

Every stage picture is written twice: at the stage's pixels into
assets/pictures/, and three times finer (the same drawing, with edges, lines
and text at the finer resolution) into assets/pictures/3x/ for screens with
more device pixels per stage pixel.

Everything is computed here (numpy + Pillow); the only outside inputs are the
free fonts installed with the system (Liberation, OFL). Fixed seeds keep the
output byte-for-byte repeatable.
"""

import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from drawing import Canvas, Edges, box_blur, to_u8  # noqa: E402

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


def font(path, size):
    return ImageFont.truetype(path, size)


def save(img, name, folder=None):
    if folder is None:
        folder = OUT if S == 1 else os.path.join(OUT, "%dx" % S)
    path = os.path.join(folder, name)
    img = img.convert("RGBA")       # one pixel format for every picture
    img.save(path, optimize=True)
    print("wrote", os.path.relpath(path, REPO), img.size, img.mode)


# ---------------------------------------------------------------- shapes ---
# Shapes are signed distance fields in pixel units; coverage = clamp(0.5 - d)
# gives a clean one-pixel antialiased edge without supersampling.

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


# ------------------------------------------------------- brushed metal ---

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


# ------------------------------------------------------------- screens ---

# Lines and areas given in stage pixels (inclusive), each S device pixels wide.

def darken(rgb, x0, y0, x1, y1, k):
    rgb[y0 * S:(y1 + 1) * S, x0 * S:(x1 + 1) * S] *= k


def hline(rgb, x0, x1, y, col, a=1.0):
    seg = rgb[y, x0:x1 + 1] if S == 1 else rgb[y * S:(y + 1) * S, x0 * S:(x1 + 1) * S]
    seg[:] = seg * (1 - a) + np.array(col, float) * a


def vline(rgb, x, y0, y1, col, a=1.0):
    seg = rgb[y0:y1 + 1, x] if S == 1 else rgb[y0 * S:(y1 + 1) * S, x * S:(x + 1) * S]
    seg[:] = seg * (1 - a) + np.array(col, float) * a


def panel(rgb, x0, y0, x1, y1, inner=0.86):
    """Engraved frame: light line on the given edges, a dark line just
    inside (top/left deeper) and a faint dark line just outside top/left,
    so the frame reads as cut into the metal."""
    darken(rgb, x0 + 1, y0 + 1, x1 - 1, y1 - 1, inner)
    hline(rgb, x0 - 1, x1, y0 - 1, (0, 0, 0), 0.35)
    vline(rgb, x0 - 1, y0 - 1, y1, (0, 0, 0), 0.35)
    hline(rgb, x0, x1, y0, FRAME)
    hline(rgb, x0, x1, y1, FRAME)
    vline(rgb, x0, y0, y1, FRAME)
    vline(rgb, x1, y0, y1, FRAME)
    hline(rgb, x0 + 1, x1 - 1, y0 + 1, (0, 0, 0), 0.55)
    vline(rgb, x0 + 1, y0 + 2, y1 - 1, (0, 0, 0), 0.55)
    hline(rgb, x0 + 2, x1 - 1, y1 - 1, (0, 0, 0), 0.25)
    vline(rgb, x1 - 1, y0 + 2, y1 - 2, (0, 0, 0), 0.25)


def title_bar(img, x0, x1, titles):
    """Glossy black strip y 12..22 carrying the column titles."""
    rgb = np.asarray(img, dtype=np.float64).copy()
    y0, y1 = 12, 22
    rows = {12: 74, 13: 52, 14: 42, 15: 34, 16: 27, 17: 10,
            18: 4, 19: 3, 20: 4, 21: 6, 22: 9}
    for y in range(y0, y1 + 1):
        rgb[y * S:(y + 1) * S, x0 * S:(x1 + 1) * S] = rows[y]
    # ends fall off slightly so the bar looks rounded, not cut
    rgb[y0 * S:(y1 + 1) * S, x0 * S:(x0 + 1) * S] *= 0.55
    rgb[y0 * S:(y1 + 1) * S, x1 * S:(x1 + 1) * S] *= 0.55
    img = Image.fromarray(to_u8(rgb), "RGB")
    d = ImageDraw.Draw(img)
    f = font(SANS_BOLD, 10 * S)
    for x, text in titles:
        d.text((x * S, 21 * S), text, font=f, fill=(255, 255, 255), anchor="ls")
    return img


def watch_silhouette(w, h):
    """Large soft wristwatch shape used as a faint shadow on the start
    screen: round case, bracelet leaving the frame, crown, dial ring."""
    X, Y = sgrid(w, h)
    cx, cy, r = 300.0, 131.0, 92.0
    band = sd_box(X, Y, cx - 56, -40, cx + 56, h + 40, 10)
    case = sd_circle(X, Y, cx, cy, r)
    crown = sd_box(X, Y, cx + r - 6, cy - 13, cx + r + 16, cy + 13, 4)
    body = np.minimum(np.minimum(band, case), crown)
    m = scov(body)
    dial = scov(sd_circle(X, Y, cx, cy, r - 20))
    ring = scov(np.abs(sd_circle(X, Y, cx, cy, r - 10)) - 1.5)
    links = np.zeros_like(m)
    outside = np.clip(np.abs(Y - cy) - r + 8, 0, None) > 0
    for k in range(-8, 9):
        yy = cy + np.sign(k) * (r + 4) + k * 22
        links = np.maximum(links, scov(np.abs(Y - yy) - 1.0))
    links *= outside * scov(band)
    lum = 0.75 * m + 0.30 * dial - 0.35 * ring - 0.25 * links
    li = Image.fromarray(to_u8(np.clip(lum, 0, 1) * 255), "L")
    li = li.filter(ImageFilter.GaussianBlur(3.0 * S))
    return np.asarray(li, float) / 255.0


def make_startup(tex):
    rgb = tex.copy()
    h, w = rgb.shape[:2]
    sil = watch_silhouette(w // S, h // S)
    rgb *= (1 - 0.16 * sil)[..., None]
    # soft vignette pulls the eye to the middle
    w, h = w // S, h // S
    X, Y = sgrid(w, h)
    vg = ((X / w - 0.5) / 0.75) ** 2 + ((Y / h - 0.5) / 0.8) ** 2
    rgb *= (1 - 0.18 * np.clip(vg, 0, 1))[..., None]
    save(Image.fromarray(to_u8(rgb), "RGB"), "bg_startup.png")


def make_projects(tex, large):
    rgb = tex[:, :W * S].copy()
    panel(rgb, 10, 10, 88, 252)
    if large:
        panel(rgb, 94, 10, 508, 252)
        bar_x1 = 506
        titles = [(99, "Task"), (313, "Started"), (404, "Total"),
                  (461, "Paused")]
        name = "bg_projects_large.png"
    else:
        panel(rgb, 94, 10, 508, 252)
        # scrollbar groove: deep, with the divider sharing x 496
        darken(rgb, 497, 11, 507, 251, 0.42)
        hline(rgb, 497, 507, 11, (0, 0, 0), 0.5)
        vline(rgb, 497, 11, 251, (0, 0, 0), 0.4)
        vline(rgb, 496, 10, 252, FRAME)
        vline(rgb, 495, 11, 251, (0, 0, 0), 0.25)
        bar_x1 = 494
        titles = [(99, "Task"), (301, "Started"), (392, "Total"),
                  (449, "Paused")]
        name = "bg_projects.png"
    img = Image.fromarray(to_u8(rgb), "RGB")
    img = title_bar(img, 96, bar_x1, titles)
    save(img, name)


def make_tracking(tex):
    rgb = tex[:, :W * S].copy()
    for y0, y1 in ((10, 62), (68, 196), (202, 252)):
        panel(rgb, 10, y0, 508, y1)
    save(Image.fromarray(to_u8(rgb), "RGB"), "bg_tracking.png")


# ------------------------------------------------------------ row bands ---

def band(width, gaps, top, bottom, edge=0.0):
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


# ------------------------------------------------------------ scrollbar ---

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


# --------------------------------------------------------------- popups ---

VEIL = 52
BTN_Y = 176
BUTTONS = {"first": (102, 124), "second": (292, 122)}


def tracked_text(draw, cx, baseline, text, f, fill, spacing=1):
    """Capitals with a little extra letter spacing, centred on cx."""
    adv = [f.getlength(c) for c in text]
    spacing *= S
    total = sum(adv) + spacing * (len(text) - 1)
    x = cx * S - total / 2
    for c, a in zip(text, adv):
        draw.text((round(x), baseline * S), c, font=f, fill=fill, anchor="ls")
        x += a + spacing


def capsule_rgba(w, h, top, bottom, caption, ink, gloss=0.35, rim=None,
                 glow=None):
    """A fully rounded bar with a glossy upper half and a centred caption.
    Returns (RGBA image, coverage); transparent outside the capsule."""
    X, Y = sgrid(w, h)
    d = sd_box(X, Y, 0, 0, w, h, h / 2)
    m = scov(d)
    rgb = vgrad(h, w, top, bottom, scale=S)
    # glass highlight: a lighter lens on the upper half
    hl = scov(sd_box(X, Y, 5, 1.5, w - 5, h * 0.5, h * 0.25), 1.5)
    t = np.clip(1 - (Y - 1.5) / (h * 0.5), 0, 1)
    rgb += (255 - rgb) * (gloss * hl * t)[..., None]
    if glow is not None:
        # inner halo near the rim
        k = np.clip(1 + d / 3.0, 0, 1) ** 2
        rgb = rgb * (1 - k[..., None] * 0.6) + np.array(glow, float) * (
            k[..., None] * 0.6)
    if rim is not None:
        k = scov(np.abs(d + 0.5) - 0.5)
        rgb = rgb * (1 - k[..., None] * 0.5) + np.array(rim, float) * (
            k[..., None] * 0.5)
    img = Image.fromarray(to_u8(rgb), "RGB")
    dr = ImageDraw.Draw(img)
    f = font(SANS_BOLD, 11 * S)
    tracked_text(dr, w / 2, 16, caption, f, ink, spacing=1)
    arr = np.asarray(img, float)
    out = np.dstack([to_u8(arr), to_u8(m * 255)])
    out[m <= 0] = 0
    return Image.fromarray(out, "RGBA"), m


def plain_capsule(caption, w):
    return capsule_rgba(w, 24, (189, 189, 189), (142, 142, 142), caption,
                        (0, 0, 0), gloss=0.35, rim=(96, 96, 96))


def lit_capsule(caption, w):
    return capsule_rgba(w, 24, (255, 255, 255), (214, 216, 220), caption,
                        (0, 0, 0), gloss=0.5, glow=(255, 246, 214))


def face_capsule(caption, w):
    return capsule_rgba(w, 24, (196, 232, 255), (92, 176, 250), caption,
                        (6, 30, 62), gloss=0.45, rim=(150, 214, 255))


def popup(box, title_lines, captions, field=False):
    x0, y0, x1, y1 = box
    c = Canvas(W * S, H * S, (0, 0, 0, VEIL))
    X, Y = sgrid(W, H)
    # drop shadow: blurred box offset downwards, black, into the veil
    sh = Image.fromarray(to_u8(scov(sd_box(X, Y, x0 - 1, y0 + 1, x1 + 2,
                                           y1 + 4, 4)) * 255), "L")
    sh = np.asarray(sh.filter(ImageFilter.GaussianBlur(4.0 * S)), float) / 255
    c.over((0, 0, 0), sh, 0.6)
    # the box: dark brushed steel with a gentle gradient
    bw, bh = x1 - x0 + 1, y1 - y0 + 1
    metal = brushed(bw, bh, TEXTURE_SEED + 7, base=47, contrast=0.5)
    if S == 1:
        t = np.linspace(0, 1, bh)[:, None, None]
    else:
        t = np.clip(((np.arange(bh * S) + 0.5) / S - 0.5) / (bh - 1), 0, 1)[:, None, None]
    metal = metal * (1.08 - 0.22 * t)
    rgb = np.zeros((H * S, W * S, 3))

    def px(ya, yb, xa, xb):
        """Stage pixels ya..yb-1 by xa..xb-1 of an S-times-finer array."""
        return np.s_[ya * S:yb * S, xa * S:xb * S]

    rgb[px(y0, y1 + 1, x0, x1 + 1)] = metal
    # border: light 1px line, brighter on top, plus an inner highlight row
    rgb[px(y0, y0 + 1, x0, x1 + 1)] = (132, 132, 132)
    rgb[px(y1, y1 + 1, x0, x1 + 1)] = (88, 88, 88)
    rgb[px(y0, y1 + 1, x0, x0 + 1)] = (110, 110, 110)
    rgb[px(y0, y1 + 1, x1, x1 + 1)] = (100, 100, 100)
    rgb[px(y0 + 1, y0 + 2, x0 + 1, x1)] = rgb[px(y0 + 1, y0 + 2, x0 + 1, x1)] * 0.6 + 90 * 0.4
    boxm = np.zeros((H * S, W * S))
    boxm[px(y0, y1 + 1, x0, x1 + 1)] = 1
    c.over(rgb, boxm)

    img = c.image()
    d = ImageDraw.Draw(img)
    cx = (x0 + x1 + 1) / 2.0
    if len(title_lines) == 1:
        f = font(SERIF, 22 * S)
        d.text((round(cx * S), 71 * S), title_lines[0], font=f,
               fill=(255, 255, 255, 255), anchor="ms")
        # fine engraved rule under the title
        rule_y = 84
        if S == 1:
            for x in range(x0 + 40, x1 - 39):
                fade = min(1.0, (x - x0 - 40) / 60.0, (x1 - 40 - x) / 60.0)
                a = 0.5 * max(fade, 0)
                p = img.getpixel((x, rule_y))
                q = img.getpixel((x, rule_y + 1))
                img.putpixel((x, rule_y), tuple(
                    int(round(v * (1 - a))) for v in p[:3]) + (255,))
                img.putpixel((x, rule_y + 1), tuple(
                    int(round(v * (1 - a) + 150 * a)) for v in q[:3]) + (255,))
        else:
            # the same rule, its fade along device pixels
            arr = np.asarray(img, float).copy()
            xs = (np.arange((x0 + 40) * S, (x1 - 39) * S) + 0.5) / S - 0.5
            fade = np.minimum(1.0, np.minimum((xs - x0 - 40) / 60.0,
                                              (x1 - 40 - xs) / 60.0))
            a = (0.5 * np.maximum(fade, 0))[None, :, None]
            cols = np.s_[(x0 + 40) * S:(x1 - 39) * S]
            top = np.s_[rule_y * S:(rule_y + 1) * S]
            low = np.s_[(rule_y + 1) * S:(rule_y + 2) * S]
            arr[top, cols, :3] = arr[top, cols, :3] * (1 - a)
            arr[low, cols, :3] = arr[low, cols, :3] * (1 - a) + 150 * a
            arr[top, cols, 3] = 255
            arr[low, cols, 3] = 255
            img = Image.fromarray(to_u8(arr), "RGBA")
            d = ImageDraw.Draw(img)
    else:
        f = font(SERIF, 19 * S)
        for i, line in enumerate(title_lines):
            d.text((round(cx * S), (85 + i * 23) * S), line, font=f,
                   fill=(255, 255, 255, 255), anchor="ms")
    if field:
        d.rectangle([158 * S, 112 * S, 359 * S + S - 1, 126 * S + S - 1],
                    outline=(192, 192, 192, 255), fill=(21, 21, 21, 255),
                    width=S)
        # inner top shadow makes the field look sunken
        if S == 1:
            d.line([159, 113, 358, 113], fill=(8, 8, 8, 255))
        else:
            d.rectangle([159 * S, 113 * S, 359 * S - 1, 114 * S - 1],
                        fill=(8, 8, 8, 255))
    # capsules, each with a 1px darker lip below/right (one px larger)
    c2 = Canvas(W * S, H * S)
    arr = np.asarray(img, float)
    c2.rgb = arr[..., :3] * (arr[..., 3:] / 255)
    c2.a = arr[..., 3] / 255
    for (bx, bw_), cap in zip(BUTTONS.values(), captions):
        lip = scov(sd_box(X, Y, bx + 1, BTN_Y + 1, bx + bw_ + 1, BTN_Y + 25,
                          12))
        c2.over((12, 12, 12), lip, 0.85)
        face, m = plain_capsule(cap, bw_)
        fa = np.asarray(face, float)
        col = np.zeros((H * S, W * S, 3))
        cm = np.zeros((H * S, W * S))
        col[px(BTN_Y, BTN_Y + 24, bx, bx + bw_)] = fa[..., :3]
        cm[px(BTN_Y, BTN_Y + 24, bx, bx + bw_)] = fa[..., 3] / 255
        c2.over(col, cm)
    return c2.image()


def make_popups():
    save(popup((60, 36, 458, 226), ["New Task"], ["CREATE", "CANCEL"],
               field=True), "popup_new_task_bg.png")
    save(popup((59, 35, 460, 228),
               ["Are you sure you want to delete", "the selected items ?"],
               ["YES", "NO"]), "popup_delete_bg.png")
    for key, cap in (("first", "CREATE"), ("second", "CANCEL"),
                     ("first", "YES"), ("second", "NO")):
        w = BUTTONS[key][1]
        save(lit_capsule(cap, w)[0], "popup_%s_lit.png" % cap.lower())
        save(face_capsule(cap, w)[0], "popup_%s_face.png" % cap.lower())


# ----------------------------------------------------------------- icon ---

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


def main():
    global S
    os.makedirs(os.path.join(OUT, "%dx" % FINE), exist_ok=True)
    os.makedirs(ICONS_OUT, exist_ok=True)
    for S in (1, FINE):
        tex = texture()
        make_startup(tex)
        make_projects(tex, large=True)
        make_projects(tex, large=False)
        make_tracking(tex)
        make_bands()
        make_colons()
        make_scroll()
        make_popups()
    S = 1
    make_icons()   # the window's icon sizes are pictures of their own
    return 0


if __name__ == "__main__":
    sys.exit(main())
